/*
 * Maps a folder of the file system to a contact folder. Its subfolders become further VCardFolder
 * objects that share one ContactCache. Its files are listed through that cache and handed to
 * VCardItems. The user-defined property names of its contacts are gathered from the cache's views.
 * New subfolders are made with mkdir once their name has been checked.
 */
#include "platform/outlook/VCardFolder.h"

#include <QDir>
#include <QFileInfo>

#include "platform/outlook/VCardItems.h"
#include "platform/vb/Error.h"

namespace outlook {

QString VCardFolder::name() const
{
    return QFileInfo(m_path).fileName();
}

QList<std::shared_ptr<ContactFolder>> VCardFolder::subfolders(const QString &path, const std::shared_ptr<ContactCache> &cache)
{
    QList<std::shared_ptr<ContactFolder>> result;
    // Only directories are listed, sorted by name; without QDir::Hidden, hidden directories (on
    // Unix those with a leading dot) are left out.
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names)
        result.append(std::make_shared<VCardFolder>(QDir(path).filePath(name), cache));
    return result;
}

QList<std::shared_ptr<ContactFolder>> VCardFolder::folders()
{
    return subfolders(m_path, m_cache);
}

std::shared_ptr<ContactFolder> VCardFolder::addFolder(const QString &name)
{
    const QString trimmed = name.trimmed();
    // Rejects names that would leave this folder or make a hidden one, e.g. ".git" or "a/b". The
    // check uses the trimmed name, but the message quotes the name as given.
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..") || trimmed.startsWith(QLatin1Char('.'))
        || trimmed.contains(QLatin1Char('/')) || trimmed.contains(QChar(0)))
        throw vb::Error(vb::InvalidProcedureCall, QStringLiteral("„%1“ ist kein gültiger Ordnername.").arg(name));
    QDir dir(m_path);
    // Checked before mkdir so that an existing folder gets its own message rather than the failure
    // message.
    if (dir.exists(trimmed))
        throw vb::Error(vb::InvalidProcedureCall, QStringLiteral("Der Ordner „%1“ besteht in „%2“ bereits.").arg(trimmed, this->name()));
    if (!dir.mkdir(trimmed))
        throw vb::Error(vb::PathNotFound, QStringLiteral("Der Ordner „%1“ kann in „%2“ nicht angelegt werden.").arg(trimmed, m_path));
    return std::make_shared<VCardFolder>(dir.filePath(trimmed), m_cache);
}

std::unique_ptr<ContactItems> VCardFolder::items()
{
    return std::make_unique<VCardItems>(m_path, m_cache->files(m_path), m_cache);
}

} // namespace outlook

namespace outlook {

// Names are collected ignoring case, in the order first seen: "Note" from one contact and "note"
// from a later one give only "Note". Files the cache cannot view are passed over.
QStringList VCardFolder::userPropertyNames()
{
    QStringList names;
    for (const QString &file : m_cache->files(m_path)) {
        if (auto contact = m_cache->view(file)) {
            for (const QString &name : contact->userPropertyNames()) {
                if (!names.contains(name, Qt::CaseInsensitive))
                    names.append(name);
            }
        }
    }
    return names;
}

} // namespace outlook
