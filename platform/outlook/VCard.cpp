/*
 * Reads and edits vCard content lines while their values stay escaped. Parameter lookups ignore
 * the case of the name. The text and component accessors unescape on read and escape on write.
 * splitVCardValue cuts a raw value only at separators that no backslash protects, so a structured
 * value is split first and each part is unescaped afterwards.
 */
#include "platform/outlook/VCard.h"

namespace outlook {

// Only the first parameter of that name counts; an empty list when there is none.
QStringList VCardProperty::parameter(const QString &name) const
{
    for (const VCardParameter &p : m_parameters) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.values;
    }
    return {};
}

bool VCardProperty::hasParameter(const QString &name) const
{
    for (const VCardParameter &p : m_parameters) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The first parameter of that name keeps its place and spelling and gets the new values; a new
// parameter goes to the end with its name in upper case.
void VCardProperty::setParameter(const QString &name, const QStringList &values)
{
    for (VCardParameter &p : m_parameters) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.values = values;
            return;
        }
    }
    m_parameters.append({name.toUpper(), values});
}

// Adds to the first parameter of that name; when there is none, a new one holds just this value.
void VCardProperty::addParameterValue(const QString &name, const QString &value)
{
    for (VCardParameter &p : m_parameters) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.values.append(value);
            return;
        }
    }
    m_parameters.append({name.toUpper(), {value}});
}

void VCardProperty::removeParameter(const QString &name)
{
    // Removes every parameter of that name, not only the first.
    m_parameters.removeIf([&](const VCardParameter &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
}

// For example, TYPE="WORK,voice" together with TYPE=cell gives work, voice, cell; empty pieces
// such as those in ",," are skipped.
QStringList VCardProperty::types() const
{
    QStringList result;
    for (const QString &value : parameter(QStringLiteral("TYPE"))) {
        // Some writers put several types into one quoted value.
        for (const QString &part : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            result.append(part.trimmed().toLower());
    }
    return result;
}

// A property typed both work and home reports work.
QString VCardProperty::location() const
{
    const QStringList all = types();
    if (all.contains(QLatin1String("work")))
        return QStringLiteral("work");
    if (all.contains(QLatin1String("home")))
        return QStringLiteral("home");
    return QString();
}

QString VCardProperty::text() const
{
    return unescapeVCardText(m_value);
}

void VCardProperty::setText(const QString &text)
{
    m_value = escapeVCardText(text);
}

QStringList VCardProperty::components() const
{
    QStringList result;
    // Splits before unescaping, so an escaped semicolon stays inside its component: the raw value
    // a\;b;c gives "a;b" and "c".
    for (const QString &part : splitVCardValue(m_value, QLatin1Char(';')))
        result.append(unescapeVCardText(part));
    return result;
}

void VCardProperty::setComponents(const QStringList &components)
{
    QStringList escaped;
    escaped.reserve(components.size());
    for (const QString &c : components)
        escaped.append(escapeVCardText(c));
    // Escaping each component first keeps a semicolon inside it from being taken as a separator;
    // an empty list gives an empty value.
    m_value = escaped.join(QLatin1Char(';'));
}

int VCard::indexOf(const QString &name, int from) const
{
    // Names compare without regard to case; a from at or past the end gives -1.
    for (int i = from; i < m_properties.size(); ++i) {
        if (m_properties.at(i).name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString VCard::text(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QString() : m_properties.at(i).text();
}

QString escapeVCardText(const QString &text)
{
    QString result;
    result.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': result += QLatin1String("\\\\"); break;
        case ',': result += QLatin1String("\\,"); break;
        case ';': result += QLatin1String("\\;"); break;
        // A CR LF pair and a lone CR each become one \n escape, so line ends from any platform are
        // written the same way.
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result += QLatin1String("\\n");
            break;
        case '\n': result += QLatin1String("\\n"); break;
        default: result += c;
        }
    }
    return result;
}

QString unescapeVCardText(const QString &text)
{
    // Returns a text without backslashes unchanged, skipping the copy.
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash as the very last character has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            result += c;
            continue;
        }
        const QChar next = text.at(++i);
        if (next == QLatin1Char('n') || next == QLatin1Char('N'))
            result += QLatin1Char('\n');
        else
            result += next;   // \\ \, \; and any other escaped character stand for themselves
    }
    return result;
}

QStringList splitVCardValue(const QString &rawValue, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < rawValue.size(); ++i) {
        const QChar c = rawValue.at(i);
        // A backslash and the character after it are copied as a pair, so an escaped separator
        // never splits: x\,y,z split at ',' gives "x\,y" and "z".
        if (c == QLatin1Char('\\') && i + 1 < rawValue.size()) {
            current += c;
            current += rawValue.at(++i);
        } else if (c == separator) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is always appended, so "" gives one empty part and "a;" gives "a" and "".
    parts.append(current);
    return parts;
}

} // namespace outlook
