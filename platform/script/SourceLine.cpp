#include "platform/script/SourceLine.h"

namespace script {

QString sourceLine(const QString &code, int line)
{
    if (line < 1)
        return QString();
    // CR LF, CR and LF each end a line, as the VBScript lexer counts them.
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

} // namespace script
