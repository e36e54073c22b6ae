#include "platform/script/vbscript/ScriptErrors.h"

#include <QHash>

namespace script::vbs {

QString errorDescription(int number)
{
    static const QHash<int, QString> texts = {
        {5, QStringLiteral("Invalid procedure call or argument")},
        {6, QStringLiteral("Overflow")},
        {7, QStringLiteral("Out of memory")},
        {9, QStringLiteral("Subscript out of range")},
        {10, QStringLiteral("This array is fixed or temporarily locked")},
        {11, QStringLiteral("Division by zero")},
        {13, QStringLiteral("Type mismatch")},
        {18, QStringLiteral("User interrupt occurred")},
        {28, QStringLiteral("Out of stack space")},
        {91, QStringLiteral("Object variable not set")},
        {92, QStringLiteral("For loop not initialized")},
        {94, QStringLiteral("Invalid use of Null")},
        {424, QStringLiteral("Object required")},
        {429, QStringLiteral("ActiveX component can't create object")},
        {438, QStringLiteral("Object doesn't support this property or method")},
        {445, QStringLiteral("Object doesn't support this action")},
        {450, QStringLiteral("Wrong number of arguments or invalid property assignment")},
        {451, QStringLiteral("Object not a collection")},
        {500, QStringLiteral("Variable is undefined")},
        {501, QStringLiteral("Illegal assignment")},
        {1002, QStringLiteral("Syntax error")},
        {1003, QStringLiteral("Expected ':'")},
        {1005, QStringLiteral("Expected '('")},
        {1006, QStringLiteral("Expected ')'")},
        {1007, QStringLiteral("Expected ']'")},
        {1010, QStringLiteral("Expected identifier")},
        {1011, QStringLiteral("Expected '='")},
        {1012, QStringLiteral("Expected 'If'")},
        {1013, QStringLiteral("Expected 'To'")},
        {1014, QStringLiteral("Expected 'End'")},
        {1015, QStringLiteral("Expected 'Function'")},
        {1016, QStringLiteral("Expected 'Sub'")},
        {1017, QStringLiteral("Expected 'Then'")},
        {1018, QStringLiteral("Expected 'Wend'")},
        {1019, QStringLiteral("Expected 'Loop'")},
        {1020, QStringLiteral("Expected 'Next'")},
        {1021, QStringLiteral("Expected 'Case'")},
        {1022, QStringLiteral("Expected 'Select'")},
        {1023, QStringLiteral("Expected expression")},
        {1024, QStringLiteral("Expected statement")},
        {1025, QStringLiteral("Expected end of statement")},
        {1026, QStringLiteral("Expected integer constant")},
        {1027, QStringLiteral("Expected 'While' or 'Until'")},
        {1028, QStringLiteral("Expected 'While', 'Until' or end of statement")},
        {1029, QStringLiteral("Expected 'With'")},
        {1031, QStringLiteral("Invalid number")},
        {1032, QStringLiteral("Invalid character")},
        {1033, QStringLiteral("Unterminated string constant")},
        {1039, QStringLiteral("Invalid 'exit' statement")},
        {1040, QStringLiteral("Invalid 'for' loop control variable")},
        {1041, QStringLiteral("Name redefined")},
        {1044, QStringLiteral("Cannot use parentheses when calling a Sub")},
        {1045, QStringLiteral("Expected literal constant")},
        {1046, QStringLiteral("Expected 'In'")},
        {1055, QStringLiteral("Unexpected 'Next'")},
    };
    return texts.value(number);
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
