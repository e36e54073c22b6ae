#pragma once

#include <QString>

class QPlainTextEdit;

namespace converter {

// The multi-line boxes of the dialogs keep the line breaks of the text they were given:
// Qt's text box holds "\n" only, while the project's scripts and statements carry CR LF.
// A box given a text with CR LF (or an empty one) gives CR LF back; a text with plain
// "\n" comes back as it was.
void setBoxText(QPlainTextEdit *box, const QString &text);
QString boxText(const QPlainTextEdit *box);

} // namespace converter
