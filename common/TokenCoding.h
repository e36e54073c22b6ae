#pragma once

#include <QString>

// Coding of texts for the project file and the session store, and clean names.
//
// EscapeText and UmlautPlaceholders write their result into the caller's variable and also
// return it. Coding and decoding are exact inverses; texts coded by earlier versions
// decode as they always did.

// encode = true: quotes, apostrophe, backslash, line breaks, "%" and "=" become bracket
// tokens ("[GF]", "[HK]", "[BS]", "[CRLF]", "[CR]", "[LF]", "[PR]", "[EQ]").
// encode = false: back again; "[LT]" of older files reads as a blank.
QString EscapeText(QString &text, bool encode);
QString EscapeText(const QString &text, bool encode);

// ä Ä ö Ö ü Ü <-> "@ae@" "@Ae@" "@oe@" "@Oe@" "@ue@" "@Ue@".
QString UmlautPlaceholders(QString &text, bool encode);
QString UmlautPlaceholders(const QString &text, bool encode);

// For names: umlauts and ß spelled with plain letters ("AE" for Ä), blanks to "_", "%20" removed.
QString UmlautsToAscii(QString &text);
QString UmlautsToAscii(const QString &text);

// A name of ASCII letters, digits and "_" only; one trailing "_" is dropped.
QString SafeName(const QString &text);
