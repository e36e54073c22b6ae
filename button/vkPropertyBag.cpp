/*
 * Keeps control properties in a map keyed by the case-folded name, each entry holding the spelling
 * first written and its value. Every read, write and lookup folds the name first, so "Caption" and
 * "CAPTION" reach the same entry, and names() and toVariantMap() list entries in folded-key order.
 */
#include "button/vkPropertyBag.h"

#include <QImage>
#include <QPixmap>

namespace {

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

bool isEmptyValue(const QVariant &value)
{
    // An invalid variant, a null pixmap or a null image counts as empty, and WriteProperty then
    // removes the entry instead of storing it.
    if (!value.isValid())
        return true;
    if (value.metaType() == QMetaType::fromType<QPixmap>())
        return value.value<QPixmap>().isNull();
    if (value.metaType() == QMetaType::fromType<QImage>())
        return value.value<QImage>().isNull();
    return false;
}

} // namespace

vkPropertyBag vkPropertyBag::fromVariantMap(const QVariantMap &values)
{
    vkPropertyBag bag;
    for (auto it = values.begin(); it != values.end(); ++it)
        bag.WriteProperty(it.key(), it.value());
    return bag;
}

QVariant vkPropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    const auto it = m_entries.constFind(folded(name));
    return it == m_entries.constEnd() ? defaultValue : it->value;
}

void vkPropertyBag::WriteProperty(const QString &name, const QVariant &value)
{
    const QString key = folded(name);
    if (isEmptyValue(value)) {
        m_entries.remove(key);
        return;
    }
    // An existing entry keeps its first spelling: writing "CAPTION" after "Caption" changes only
    // the value.
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        m_entries.insert(key, Entry{name, value});
    else
        it->value = value;
}

bool vkPropertyBag::contains(const QString &name) const
{
    return m_entries.contains(folded(name));
}

QStringList vkPropertyBag::names() const
{
    QStringList result;
    for (const Entry &entry : m_entries)
        result.append(entry.name);
    return result;
}

QVariantMap vkPropertyBag::toVariantMap() const
{
    QVariantMap result;
    for (const Entry &entry : m_entries)
        result.insert(entry.name, entry.value);
    return result;
}
