#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "button/ButtonGlobal.h"

// The stored properties of a control on a form: name -> value. Names are
// compared without regard to case (stored forms hold them in lower case) and
// keep the spelling they were first written with.
class DRC_BUTTON_EXPORT vkPropertyBag
{
public:
    vkPropertyBag() = default;
    static vkPropertyBag fromVariantMap(const QVariantMap &values);

    // The stored value, or defaultValue when the name is missing.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = {}) const;
    // An empty picture, icon or value is left out of the stored data.
    void WriteProperty(const QString &name, const QVariant &value);

    bool contains(const QString &name) const;
    QStringList names() const;
    QVariantMap toVariantMap() const;

private:
    struct Entry
    {
        QString name;
        QVariant value;
    };
    QMap<QString, Entry> m_entries; // by folded name
};
