#include "platform/outlook/ContactFolder.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ContactItems.h"
#include "platform/outlook/ContactStore.h"

namespace outlook {

// Out of line, so that each interface has one home for its type information.
ContactItem::~ContactItem() = default;
ContactItems::~ContactItems() = default;
ContactFolder::~ContactFolder() = default;
ContactStore::~ContactStore() = default;

} // namespace outlook
