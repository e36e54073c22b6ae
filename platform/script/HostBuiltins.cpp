/*
 * Builds one text for each of the two variable and setter pairs. Each text declares the variable
 * and a procedure that assigns its parameter to it. The syntax is JScript's when the language name
 * matches it, else VBScript's.
 */
#include "platform/script/HostBuiltins.h"

namespace script {

QStringList hostBuiltinCode(const QString &language)
{
    const QString crlf = QStringLiteral("\r\n");
    QStringList texts;
    // The match ignores case; any other name, empty included, gets VBScript text.
    const bool jscript = language.compare(QLatin1String("JScript"), Qt::CaseInsensitive) == 0;
    for (const auto &[variable, procedure, parameter] :
         {std::tuple{"IdentKey", "SetIdentKey", "szGUID"}, std::tuple{"RecordCount", "SetRecordCount", "inValue"}}) {
        const QString v = QLatin1String(variable);
        const QString p = QLatin1String(procedure);
        const QString a = QLatin1String(parameter);
        if (jscript) {
            // Example for the first pair: "var IdentKey;", "function SetIdentKey(szGUID)", "{", "
            // IdentKey = szGUID; ", "}", then an empty line.
            texts.append(QLatin1String("var ") + v + QLatin1Char(';') + crlf
                         + QLatin1String("function ") + p + QLatin1Char('(') + a + QLatin1Char(')') + crlf
                         + QLatin1Char('{') + crlf
                         + QLatin1String("     ") + v + QLatin1String(" = ") + a + QLatin1String("; ") + crlf
                         + QLatin1Char('}') + crlf + crlf);
        } else {
            texts.append(QLatin1String("Dim ") + v + crlf
                         + QLatin1String("Sub ") + p + QLatin1Char('(') + a + QLatin1Char(')') + crlf
                         + QLatin1String("     ") + v + QLatin1String(" = ") + a + QLatin1Char(' ') + crlf
                         + QLatin1String("end Sub") + crlf + crlf);
        }
    }
    return texts;
}

} // namespace script
