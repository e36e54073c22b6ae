/*
 * Exposes a shared contact folder to scripts: Name and DefaultItemType are read straight from
 * whichever folder is held now, and setFolder can replace that folder.
 */
#include "converter/data/ContactFolderObject.h"

#include "platform/outlook/ContactFolder.h"

namespace converter {

ContactFolderObject::ContactFolderObject(std::shared_ptr<outlook::ContactFolder> folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{
}

ContactFolderObject::~ContactFolderObject() = default;

QString ContactFolderObject::Name() const
{
    return m_folder->name();
}

int ContactFolderObject::DefaultItemType() const
{
    return m_folder->defaultItemType();
}

} // namespace converter
