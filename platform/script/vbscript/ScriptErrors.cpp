/*
 * Builds the texts and exceptions for VBScript errors. Descriptions come from VB's standard table
 * plus one number of its own. A compile error becomes a ScriptException carrying its number, line,
 * column, the source line and the compile error source text.
 */
#include "platform/script/vbscript/ScriptErrors.h"

#include "platform/script/SourceLine.h"
#include "platform/vb/Error.h"

namespace script::vbs {

QString errorDescription(int number)
{
    // VB's table lacks the one number that only a running script can raise.
    if (number == err::UserInterrupt)
        return QStringLiteral("User interrupt occurred");
    return vb::standardErrorText(number);
}

QString compileErrorSource()
{
    return QStringLiteral("VBScript-Kompilierungsfehler");
}

QString runtimeErrorSource()
{
    return QStringLiteral("VBScript-Laufzeitfehler");
}

void throwCompileError(int number, const QString &code, int line, int column, const QString &description)
{
    ScriptError error;
    error.number = number;
    // An explicit description wins; an empty one falls back to the number's standard text.
    error.description = description.isEmpty() ? errorDescription(number) : description;
    error.source = compileErrorSource();
    error.line = line;
    error.column = column;
    // The text of the line at fault, taken from the whole code.
    error.text = sourceLine(code, line);
    throw ScriptException(std::move(error));
}

} // namespace script::vbs
