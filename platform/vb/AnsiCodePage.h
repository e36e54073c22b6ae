#pragma once

#include <QChar>

#include "platform/vb/VbGlobal.h"

namespace vb {

// The ANSI code page of the system's texts, Windows-1252: what Chr and Asc speak and what
// text files of older versions are written in. Its bytes 0x80-0x9F are the only ones that
// differ from Latin-1; the five it leaves unassigned stand for the C1 controls.
DRC_VB_EXPORT QChar charFromAnsi(quint8 code);

// The code of a character; "?" for one that the code page lacks, as the system's
// conversion does.
DRC_VB_EXPORT quint8 ansiFromChar(QChar c);

} // namespace vb
