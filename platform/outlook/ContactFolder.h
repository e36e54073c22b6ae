#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/outlook/OutlookGlobal.h"

namespace outlook {

class ContactItems;

// The default item type of a folder that holds contacts.
inline constexpr int ContactItemType = 2;

// A folder of the store with its subfolders and items.
class DRC_OUTLOOK_EXPORT ContactFolder
{
public:
    virtual ~ContactFolder();

    virtual QString name() const = 0;
    virtual int defaultItemType() const = 0;
    // The subfolders in name order.
    virtual QList<std::shared_ptr<ContactFolder>> folders() = 0;
    // Creates a subfolder of the same item type; vb::Error when it cannot be made.
    virtual std::shared_ptr<ContactFolder> addFolder(const QString &name) = 0;
    virtual std::unique_ptr<ContactItems> items() = 0;
    // The folder's user-defined fields: the user-defined properties of its items, in the
    // order in which they first appear.
    virtual QStringList userPropertyNames() = 0;
};

} // namespace outlook
