#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/outlook/OutlookGlobal.h"

namespace outlook {

// One parameter of a content line: its name in upper case and its values, decoded
// (quotes and caret escapes taken off).
struct DRC_OUTLOOK_EXPORT VCardParameter
{
    QString name;
    QStringList values;
};

// One content line of a vCard, unfolded. The value stays in its escaped form, so that a
// property this system does not interpret is written back exactly as it was read.
class DRC_OUTLOOK_EXPORT VCardProperty
{
public:
    VCardProperty() = default;
    VCardProperty(const QString &name, const QString &rawValue) : m_name(name.toUpper()), m_value(rawValue) {}

    QString group() const { return m_group; }
    void setGroup(const QString &group) { m_group = group; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name.toUpper(); }

    const QList<VCardParameter> &parameters() const { return m_parameters; }
    // The values of a parameter, without regard to the case of its name.
    QStringList parameter(const QString &name) const;
    bool hasParameter(const QString &name) const;
    void setParameter(const QString &name, const QStringList &values);
    void addParameterValue(const QString &name, const QString &value);
    void removeParameter(const QString &name);
    // The TYPE values in lower case.
    QStringList types() const;
    // "work" or "home" as the types say (work first), "" for neither.
    QString location() const;

    QString rawValue() const { return m_value; }
    void setRawValue(const QString &value) { m_value = value; }

    // The value as one text (a single text value).
    QString text() const;
    void setText(const QString &text);
    // The value as the components of a structured value (N, ADR, ORG), each unescaped.
    QStringList components() const;
    void setComponents(const QStringList &components);

private:
    QString m_group;
    QString m_name;
    QList<VCardParameter> m_parameters;
    QString m_value;
};

// One contact: its properties in file order. BEGIN, END and VERSION are not kept as
// properties; the version read is kept for information only, since cards are always
// written as version 4.0.
class DRC_OUTLOOK_EXPORT VCard
{
public:
    QString version() const { return m_version; }
    void setVersion(const QString &version) { m_version = version; }

    QList<VCardProperty> &properties() { return m_properties; }
    const QList<VCardProperty> &properties() const { return m_properties; }
    // The position of the first property of that name, -1 when there is none.
    int indexOf(const QString &name, int from = 0) const;
    // The text of the first property of that name, "" when there is none.
    QString text(const QString &name) const;

private:
    QString m_version;
    QList<VCardProperty> m_properties;
};

// Escaping of text values (backslash, newline, comma and semicolon).
DRC_OUTLOOK_EXPORT QString escapeVCardText(const QString &text);
DRC_OUTLOOK_EXPORT QString unescapeVCardText(const QString &text);
// Splits an escaped value at its unescaped separators; the parts stay escaped.
DRC_OUTLOOK_EXPORT QStringList splitVCardValue(const QString &rawValue, QChar separator);

} // namespace outlook
