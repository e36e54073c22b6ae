#include "converter/model/ScriptLiteral.h"

#include <QStringList>

#include "converter/model/ConverterTypes.h"

namespace converter {

namespace {

// VBScript strings hold no line break and no other control character: those join the
// quoted pieces as Chr(n).
QString vbScriptLiteral(const QString &text)
{
    QStringList pieces;
    QString run;
    bool open = false;
    // A run is added only when a character went into it since the last close, so two control
    // characters in a row give no empty "" piece between them.
    auto closeRun = [&] {
        if (open)
            pieces.append(QLatin1Char('"') + run + QLatin1Char('"'));
        run.clear();
        open = false;
    };
    for (const QChar c : text) {
        // Example: a, CR, LF, b gives "a" & Chr(13) & Chr(10) & "b"; a tab stays inside the
        // quotes.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
            closeRun();
            pieces.append(QStringLiteral("Chr(%1)").arg(c.unicode()));
            continue;
        }
        open = true;
        run += c;
        // A quote is doubled inside the run: say "x" becomes "say ""x""".
        if (c == QLatin1Char('"'))
            run += c;
    }
    closeRun();
    // An empty text leaves no piece at all, so it gives the empty literal "".
    return pieces.isEmpty() ? QStringLiteral("\"\"") : pieces.join(QStringLiteral(" & "));
}

QString jScriptLiteral(const QString &text)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': result += QStringLiteral("\\\""); break;
        case '\\': result += QStringLiteral("\\\\"); break;
        case '\r': result += QStringLiteral("\\r"); break;
        case '\n': result += QStringLiteral("\\n"); break;
        case '\t': result += QStringLiteral("\\t"); break;
        default:
            // The other control characters and the two Unicode line ends would end the line.
            if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                result += c;
        }
    }
    return result + QLatin1Char('"');
}

} // namespace

QString scriptStringLiteral(const QString &text, int scriptLanguage)
{
    // Any value other than sclVBScript, 0 included, gives JScript.
    return scriptLanguage == sclVBScript ? vbScriptLiteral(text) : jScriptLiteral(text);
}

} // namespace converter
