/*
 * Opens a folder tree of vCard contacts. open cleans the root path, creates it when it is missing
 * and checks that it can be listed before the private constructor builds the store. Every folder
 * the store hands out, through folders or defaultContactsFolder, shares the one ContactCache made
 * in the constructor.
 */
#include "platform/outlook/VCardStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/outlook/VCardFolder.h"
#include "platform/vb/Error.h"

namespace outlook {

namespace {
const QString DefaultContactsFolderName = QStringLiteral("Kontakte");
}

// The cache is made once per store, with the store's problemHandler, and is passed to each folder.
VCardStore::VCardStore(const QString &rootPath)
    : m_root(rootPath), m_cache(std::make_shared<ContactCache>(problemHandler()))
{
}

VCardStore::~VCardStore() = default;

QString VCardStore::defaultRoot()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("contacts"));
}

std::unique_ptr<VCardStore> VCardStore::open(const QString &rootPath)
{
    const QString root = QDir::cleanPath(rootPath);
    // An empty cleaned path and a failed mkpath both give PathNotFound; mkpath also succeeds for a
    // directory that already exists.
    if (root.isEmpty() || !QDir().mkpath(root))
        throw vb::Error(vb::PathNotFound, QStringLiteral("Der Kontaktordner „%1“ kann nicht angelegt werden.").arg(rootPath));
    const QFileInfo info(root);
    // Listing a directory's entries needs execute permission as well as read.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        throw vb::Error(vb::PermissionDenied, QStringLiteral("Der Kontaktordner „%1“ kann nicht gelesen werden.").arg(rootPath));
    return std::unique_ptr<VCardStore>(new VCardStore(root));
}

QList<std::shared_ptr<ContactFolder>> VCardStore::folders()
{
    return VCardFolder::subfolders(m_root, m_cache);
}

std::shared_ptr<ContactFolder> VCardStore::defaultContactsFolder()
{
    const QString path = QDir(m_root).filePath(DefaultContactsFolderName);
    // Created on first use, so the default folder exists even in a new root.
    if (!QDir().mkpath(path))
        throw vb::Error(vb::PathNotFound, QStringLiteral("Der Kontaktordner „%1“ kann nicht angelegt werden.").arg(path));
    return std::make_shared<VCardFolder>(path, m_cache);
}

} // namespace outlook
