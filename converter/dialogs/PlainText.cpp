/*
 * Keeps, in a dynamic property of each box, the kind of line break its text arrived with, so that
 * boxText can turn Qt's "\n" back into CR LF where needed.
 */
#include "converter/dialogs/PlainText_p.h"

#include <QPlainTextEdit>

namespace converter {

namespace {
const char *const LineBreakProperty = "drcLineBreak";
} // namespace

void setBoxText(QPlainTextEdit *box, const QString &text)
{
    // Plain breaks are recorded only when the text has "\n" but no CR LF: "a\nb" records "\n",
    // while "a\r\nb" and "" record CR LF.
    const bool plainBreaks = text.contains(QLatin1Char('\n')) && !text.contains(QStringLiteral("\r\n"));
    box->setProperty(LineBreakProperty, plainBreaks ? QStringLiteral("\n") : QStringLiteral("\r\n"));
    box->setPlainText(text);
}

QString boxText(const QPlainTextEdit *box)
{
    QString text = box->toPlainText();
    const QVariant lineBreak = box->property(LineBreakProperty);
    // A box that never went through setBoxText has no property and is treated as CR LF.
    if (!lineBreak.isValid() || lineBreak.toString() == QLatin1String("\r\n"))
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace converter
