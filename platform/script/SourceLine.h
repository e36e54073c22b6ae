#pragma once

#include <QString>

namespace script {

// Line `line` (from 1) of an added text, without its line end; CR LF, CR and LF each end a
// line. Empty when the text has fewer lines. Error reports of both languages show it.
QString sourceLine(const QString &code, int line);

} // namespace script
