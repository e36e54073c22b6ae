/*
 * Builds the default start or end script block as CR LF text, and appends it to a script only when
 * the script does not yet mention the function name.
 */
#include "converter/model/DefaultScripts.h"

#include "common/StringHelpers.h"
#include "converter/model/ConverterTypes.h"

namespace converter {

QString defaultScriptBlock(const QString &functionName, int scriptLanguage, bool startScript)
{
    const QString crlf = QStringLiteral("\r\n");
    const bool vbscript = scriptLanguage == sclVBScript;
    const QString comment = vbscript ? QStringLiteral("'") : QStringLiteral("//");
    // Frames the comment box: two of these lines enclose four empty comment lines.
    const QString starLine = comment + QString(67, QLatin1Char('*')) + crlf;

    QString block = starLine;
    for (int i = 0; i < 4; ++i)
        block += comment + crlf;
    block += starLine;
    if (vbscript) {
        block += crlf;
        block += QStringLiteral("Function ") + functionName + QStringLiteral("()") + crlf;
        block += QLatin1Char('\t') + functionName + QStringLiteral(" = True") + crlf;
        block += QStringLiteral("End Function") + crlf;
        block += crlf;
    } else {
        // Only the JScript start block gets a blank line before its function; the VBScript block
        // always has blank lines on both sides of its function.
        if (startScript)
            block += crlf;
        block += QStringLiteral("function ") + functionName + QStringLiteral("()") + crlf;
        block += QStringLiteral("{") + crlf;
        block += QStringLiteral("\treturn true") + crlf;
        block += QStringLiteral("}") + crlf;
    }
    return block;
}

void ensureScriptFunction(QString &script, const QString &functionName, int scriptLanguage, bool startScript)
{
    // A result above 0 counts as the name occurring somewhere in the script, so even a mention of
    // it in a comment means no block is appended.
    if (common::InStrNoCase(functionName, script) > 0)
        return;
    script += QStringLiteral("\r\n") + defaultScriptBlock(functionName, scriptLanguage, startScript);
}

} // namespace converter
