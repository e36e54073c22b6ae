#pragma once

#include <QString>
#include <QStringList>

#include "platform/outlook/OutlookGlobal.h"
#include "platform/vb/Variant.h"

namespace outlook {

// Item type names as the folder reports them.
inline constexpr char ContactItemTypeName[] = "ContactItem";
inline constexpr char DistListItemTypeName[] = "DistListItem";

// One item of a contact folder: a contact, or another kind of item (a distribution list)
// that has no contact properties. Properties are addressed by the names of
// standardContactProperties(); failures raise vb::Error with a German description.
class DRC_OUTLOOK_EXPORT ContactItem
{
public:
    virtual ~ContactItem();

    virtual QString typeName() const = 0;
    // Texts are Strings, Birthday and LastModificationTime Dates, Gender and Importance
    // Longs. A missing birthday is 1 Jan 4501, as contact folders report "no date".
    virtual vb::Variant property(const QString &name) const = 0;
    virtual void setProperty(const QString &name, const vb::Variant &value) = 0;

    // The user-defined properties, in their order.
    virtual QStringList userPropertyNames() const = 0;
    // Null when the item has no such property.
    virtual vb::Variant userProperty(const QString &name) const = 0;

    // Writes the item into its folder (a new item gets a place there first).
    virtual void save() = 0;
    // Deletes the item from its folder.
    virtual void remove() = 0;
};

} // namespace outlook
