#pragma once

#include <QString>
#include <memory>

#include "platform/outlook/OutlookGlobal.h"

namespace outlook {

class ContactItem;

// The items of a folder, as sorted and restricted. The collection is a snapshot of the
// folder's items when it was taken; items are read one at a time while walking it.
class DRC_OUTLOOK_EXPORT ContactItems
{
public:
    virtual ~ContactItems();

    // Every item, contacts and other items alike.
    virtual int count() = 0;
    // Sorts by a property ("[FileAs]" or "FileAs").
    virtual void sort(const QString &property, bool descending) = 0;
    // The items that the filter selects (see ItemFilter); vb::Error for a filter that is
    // not understood.
    virtual std::unique_ptr<ContactItems> restrict(const QString &filter) = 0;
    // Walking: nullptr past the last item.
    virtual std::unique_ptr<ContactItem> first() = 0;
    virtual std::unique_ptr<ContactItem> next() = 0;
    // A new contact of the folder, not yet saved.
    virtual std::unique_ptr<ContactItem> add() = 0;
    // Deletes the item at a position from 1.
    virtual void remove(int index) = 0;
};

} // namespace outlook
