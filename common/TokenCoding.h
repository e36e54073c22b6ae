#pragma once

#include <QString>

#include "common/CommonGlobal.h"

namespace common {

// Coding of texts for the project file and the session store, and clean names.
//
// EscapeText and UmlautPlaceholders write their result into the caller's variable and also
// return it. Coding and decoding are exact inverses; texts coded by earlier versions
// decode as they always did.

// encode = true: quotes, apostrophe, backslash, line breaks, "%" and "=" become bracket
// tokens ("[GF]", "[HK]", "[BS]", "[CRLF]", "[CR]", "[LF]", "[PR]", "[EQ]").
// encode = false: back again; "[LT]" of older files reads as a blank.
DRC_COMMON_EXPORT QString EscapeText(QString &text, bool encode);
DRC_COMMON_EXPORT QString EscapeText(const QString &text, bool encode);

// ä Ä ö Ö ü Ü <-> "@ae@" "@Ae@" "@oe@" "@Oe@" "@ue@" "@Ue@".
DRC_COMMON_EXPORT QString UmlautPlaceholders(QString &text, bool encode);
DRC_COMMON_EXPORT QString UmlautPlaceholders(const QString &text, bool encode);

// For names: umlauts and ß spelled with plain letters ("AE" for Ä), blanks to "_", "%20" removed.
DRC_COMMON_EXPORT QString UmlautsToAscii(QString &text);
DRC_COMMON_EXPORT QString UmlautsToAscii(const QString &text);

// A name of ASCII letters, digits and "_" only; one trailing "_" is dropped, unless it is
// all that is left of a name.
DRC_COMMON_EXPORT QString SafeName(const QString &text);

} // namespace common
