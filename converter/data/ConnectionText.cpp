/*
 * Parses, escapes and masks connection strings made of KEY=value pieces separated by semicolons. A
 * value may be wrapped in braces, where "}}" stands for one "}". parse turns the text into Part
 * entries and flattens an EXTENDED PROPERTIES="..." value into parts of its own. find reads the
 * last value of any of several keys, escapeValue and bracedValue produce the braced form that
 * parse reads back, and maskPasswords drops PWD and PASSWORD values while keeping the rest of the
 * text.
 */
#include "converter/data/ConnectionText.h"

#include <QRegularExpression>

namespace converter::ConnectionText {

namespace {

// Reads a braced value starting at text[pos] == '{'; returns the position after the
// closing brace. An unclosed brace takes the rest of the text.
qsizetype readBraced(const QString &text, qsizetype pos, QString *value)
{
    // This skips the opening brace. For example, "{a}}b}" yields the value "a}b" and returns 6,
    // the size of the text.
    ++pos;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('}')) {
            if (pos + 1 < text.size() && text.at(pos + 1) == QLatin1Char('}')) {
                if (value)
                    value->append(c);
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        if (value)
            value->append(c);
        ++pos;
    }
    return pos;
}

const QString extendedProperties = QStringLiteral("EXTENDED PROPERTIES=\"");

} // namespace

// A value with none of ; { } or " is returned as it is, and one with any of them is braced whole,
// so a;b becomes {a;b}.
QString escapeValue(const QString &value)
{
    for (const QChar c : value) {
        if (c == QLatin1Char(';') || c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char('"'))
            return bracedValue(value);
    }
    return value;
}

QString bracedValue(const QString &value)
{
    QString doubled = value;
    // Doubling each closing brace lets readBraced tell it from the end of the value, so a}b
    // becomes {a}}b}.
    doubled.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + doubled + QLatin1Char('}');
}

QList<Part> parse(const QString &text)
{
    QList<Part> parts;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        // The key runs to "=" or to the end of the piece.
        qsizetype keyEnd = pos;
        while (keyEnd < n && text.at(keyEnd) != QLatin1Char('=') && text.at(keyEnd) != QLatin1Char(';'))
            ++keyEnd;
        // For example, "A=1;B={x;y};C" gives A="1" and B="x;y", and C is dropped because it has no
        // "=".
        if (keyEnd >= n || text.at(keyEnd) == QLatin1Char(';')) {
            pos = keyEnd + 1; // a piece without "=" says nothing
            continue;
        }
        Part part;
        part.key = text.mid(pos, keyEnd - pos);
        pos = keyEnd + 1;
        // The key is matched case-insensitively with the quote appended, so "Extended Properties"
        // followed by a quoted value is opened up. That key itself becomes no part.
        if (QString(part.key + QLatin1String("=\"")).compare(extendedProperties, Qt::CaseInsensitive) == 0
            && pos < n && text.at(pos) == QLatin1Char('"')) {
            // The driver text inside the quotes: its parts count as parts of this text.
            ++pos;
            qsizetype end = pos;
            while (end < n) {
                if (text.at(end) == QLatin1Char('{')) {
                    end = readBraced(text, end, nullptr);
                } else if (text.at(end) == QLatin1Char('"')) {
                    if (end + 1 < n && text.at(end + 1) == QLatin1Char('"'))
                        end += 2; // a quote inside the quoted text is doubled
                    else
                        break;
                } else {
                    ++end;
                }
            }
            QString inner = text.mid(pos, end - pos);
            // Doubled quotes inside the quoted text are undoubled before the inner text is parsed
            // as a connection string of its own.
            inner.replace(QLatin1String("\"\""), QLatin1String("\""));
            parts.append(parse(inner));
            pos = end + 1;
            // The scan skips whatever follows the closing quote up to the next ";", and the ++pos
            // after it steps past that ";".
            while (pos < n && text.at(pos) != QLatin1Char(';'))
                ++pos;
            ++pos;
            continue;
        }
        if (pos < n && text.at(pos) == QLatin1Char('{')) {
            pos = readBraced(text, pos, &part.value);
            // Anything between the closing brace and the next ";" belongs to no value.
            while (pos < n && text.at(pos) != QLatin1Char(';'))
                ++pos;
        } else {
            // An unbraced value runs to the next ";" or to the end of the text.
            const qsizetype end = text.indexOf(QLatin1Char(';'), pos);
            const qsizetype stop = end < 0 ? n : end;
            part.value = text.mid(pos, stop - pos);
            pos = stop;
        }
        ++pos;
        parts.append(part);
    }
    return parts;
}

QString find(const QList<Part> &parts, const QStringList &keys)
{
    QString found;
    // The loop goes on over all parts after a hit, so the last part matching any of the keys wins.
    // An empty string means none matched.
    for (const Part &part : parts) {
        for (const QString &key : keys) {
            if (part.key.compare(key, Qt::CaseInsensitive) == 0) {
                found = part.value;
                break;
            }
        }
    }
    return found;
}

QString maskPasswords(const QString &text)
{
    // The key must stand at the start or right after ";" or a quote, so a key such as MYPWD= is
    // not masked.
    static const QRegularExpression passwordKey(QStringLiteral("(^|[;\"])(PWD|PASSWORD)="),
                                                QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype pos = 0;
    auto it = passwordKey.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // globalMatch scans the original text, so a match that starts inside a value already
        // skipped (for example ";PWD=" in a braced password) is ignored.
        if (match.capturedStart() < pos)
            continue; // inside a value already skipped
        const qsizetype valueStart = match.capturedEnd();
        // The key and "=" are kept and the value is left out, so "UID=a;PWD=x;" becomes
        // "UID=a;PWD=;".
        result += text.mid(pos, valueStart - pos);
        qsizetype valueEnd = valueStart;
        if (valueEnd < text.size() && text.at(valueEnd) == QLatin1Char('{')) {
            valueEnd = readBraced(text, valueEnd, nullptr);
        } else {
            while (valueEnd < text.size() && text.at(valueEnd) != QLatin1Char(';')
                   && text.at(valueEnd) != QLatin1Char('"'))
                ++valueEnd;
        }
        pos = valueEnd;
    }
    result += text.mid(pos);
    return result;
}

} // namespace converter::ConnectionText
