#include "platform/script/vbscript/ScriptErrors.h"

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

QString sourceLine(const QString &code, int line)
{
    // CR LF, CR and LF each end a line, as the lexer counts them.
    int current = 1;
    int start = 0;
    const int size = int(code.size());
    int i = 0;
    for (; i < size && current < line; ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < size && code.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++current;
            start = i + 1;
        }
    }
    if (current < line)
        return QString();
    int end = start;
    while (end < size && code.at(end) != QLatin1Char('\r') && code.at(end) != QLatin1Char('\n'))
        ++end;
    return code.mid(start, end - start);
}

void throwCompileError(int number, const QString &code, int line, int column, const QString &description)
{
    ScriptError error;
    error.number = number;
    error.description = description.isEmpty() ? errorDescription(number) : description;
    error.source = compileErrorSource();
    error.line = line;
    error.column = column;
    error.text = sourceLine(code, line);
    throw ScriptException(std::move(error));
}

} // namespace script::vbs
