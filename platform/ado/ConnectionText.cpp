#include "platform/ado/ConnectionText.h"

#include <QRegularExpression>

namespace ado {

namespace {

// Splits at top-level semicolons; quotes and braces protect their content.
QList<QString> splitParts(const QString &text)
{
    QList<QString> parts;
    QString current;
    QChar quote;
    bool inBraces = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inBraces) {
            current += c;
            if (c == u'}') {
                if (i + 1 < text.size() && text.at(i + 1) == u'}')
                    current += text.at(++i);
                else
                    inBraces = false;
            }
        } else if (!quote.isNull()) {
            current += c;
            if (c == quote) {
                if (i + 1 < text.size() && text.at(i + 1) == quote)
                    current += text.at(++i);
                else
                    quote = QChar();
            }
        } else if (c == u';') {
            parts.append(current);
            current.clear();
        } else {
            // Quotes and braces open only at the start of a value.
            const QString sofar = current.trimmed();
            if ((c == u'"' || c == u'\'' || c == u'{') && sofar.endsWith(u'=')) {
                if (c == u'{')
                    inBraces = true;
                else
                    quote = c;
            }
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

// A value in quotes or braces as the text means it: quotes and braces taken off, the
// doubled closing character inside undone. A value whose closing character stands
// before its end, or is missing, is not one escaped value and stays as written.
QString unescaped(const QString &value)
{
    if (value.size() < 2)
        return value;
    const QChar open = value.front();
    const QChar close = open == u'{' ? QChar(u'}') : open;
    if (open != u'"' && open != u'\'' && open != u'{')
        return value;
    QString inner;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != close) {
            inner += c;
        } else if (i + 1 == value.size()) {
            return inner;
        } else if (value.at(i + 1) == close) {
            inner += close;
            ++i;
        } else {
            return value;
        }
    }
    return value;
}

} // namespace

ConnectionText ConnectionText::parse(const QString &text)
{
    ConnectionText result;
    bool first = true;
    for (const QString &part : splitParts(text)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0) {
            if (first && !part.trimmed().isEmpty())
                result.m_head = part.trimmed();
            first = false;
            continue;
        }
        first = false;
        const QString key = part.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        result.m_parts.append({key, unescaped(part.mid(eq + 1).trimmed())});
    }
    return result;
}

bool ConnectionText::contains(QStringView key) const
{
    for (const auto &[k, v] : m_parts) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ConnectionText::value(QStringView key) const
{
    for (const auto &[k, v] : m_parts) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

QString ConnectionText::value(std::initializer_list<QStringView> keys) const
{
    for (QStringView key : keys) {
        if (contains(key))
            return value(key);
    }
    return QString();
}

QString ConnectionText::unbraced(const QString &value)
{
    const QString v = value.trimmed();
    return v.startsWith(u'{') ? unescaped(v) : v;
}

QString ConnectionText::odbcValue(const QString &value)
{
    static const QRegularExpression special(QStringLiteral("[;{}=\"'\\[\\]()?,*!@]|^\\s|\\s$"));
    if (!value.contains(special))
        return value;
    QString braced = value;
    braced.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + braced + u'}';
}

namespace {

bool isPasswordKey(const QString &key)
{
    return key.endsWith(QLatin1String("PWD"), Qt::CaseInsensitive)
           || key.endsWith(QLatin1String("PASSWORD"), Qt::CaseInsensitive);
}

// A quoted or braced value again in the quotes or braces it came in.
QString requoted(const QString &inner, QChar open)
{
    const QChar close = open == u'{' ? QChar(u'}') : open;
    QString doubled = inner;
    doubled.replace(close, QString(2, close));
    return open + doubled + close;
}

} // namespace

QString ConnectionText::masked(const QString &text)
{
    // Parsed as Open parses it, so that every form of value it accepts (quoted, braced,
    // blanks around "=", a text of parts inside a quoted value) loses its password; the
    // other parts stay exactly as written.
    QStringList out;
    bool afterPassword = false;
    for (const QString &part : splitParts(text)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0) {
            // A piece without "=" right behind a password is the rest of a password that
            // held a ";" unescaped (older files wrote such texts).
            if (!(afterPassword && !part.trimmed().isEmpty()))
                out.append(part);
            continue;
        }
        const QString key = part.left(eq).trimmed();
        afterPassword = isPasswordKey(key);
        if (afterPassword) {
            out.append(part.left(eq + 1));
            continue;
        }
        const QString raw = part.mid(eq + 1);
        const QString value = raw.trimmed();
        const QString inner = unescaped(value);
        if (inner != value && inner.contains(u'=')) {
            const QString maskedInner = masked(inner);
            if (maskedInner != inner) {
                const qsizetype lead = raw.indexOf(value);
                out.append(part.left(eq + 1) + raw.left(lead) + requoted(maskedInner, value.front())
                           + raw.mid(lead + value.size()));
                continue;
            }
        }
        out.append(part);
    }
    return out.join(u';');
}

} // namespace ado
