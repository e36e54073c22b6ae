/*
 * Caches what has been read of contact files and of folder listings, each kept only while a stat
 * stamp (inode, size, modification time in nanoseconds) still matches the disk. files() lists a
 * folder again only when its stamp changed, and written() patches a cached listing after this
 * store's own write and adopts the folder's new stamp. current() rebuilds a file's entry when its
 * stamp changed, filling the type name and user properties at once. view() wraps that entry in a
 * read-only CachedContact that reads standard properties lazily through load() and keeps each one
 * in the entry. load() reports unreadable files through the shared problem handler and routes the
 * contact's later writes back into written().
 */
#include "platform/outlook/ContactCache_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

#include "platform/outlook/ContactProperties.h"
#include "platform/outlook/VCardContact.h"
#include "platform/vb/Error.h"

namespace outlook {

namespace {

// A contact as the cache holds it; a property not held yet is read from the file.
class CachedContact : public ContactItem
{
public:
    // m_entry refers into the shared entry, and m_hold keeps it alive after current() replaces or
    // removes the map's pointer.
    CachedContact(ContactCache &cache, std::shared_ptr<ContactCache::Entry> entry, QString file)
        : m_cache(cache), m_entry(*entry), m_hold(std::move(entry)), m_file(std::move(file)) {}

    QString typeName() const override { return m_entry.typeName; }
    // On a miss the whole file is read again through the cache and the value is stored under the
    // lower-case key, so later calls in any case are served from the entry; m_entry is a
    // reference, so this works in a const method.
    vb::Variant property(const QString &name) const override
    {
        const QString key = name.toLower();
        const auto it = m_entry.properties.constFind(key);
        if (it != m_entry.properties.constEnd())
            return *it;
        auto contact = m_cache.load(m_file);
        if (!contact)
            throw vb::Error(vb::FileNotFound, QStringLiteral("Der Kontakt „%1“ kann nicht mehr gelesen werden.").arg(m_file));
        const vb::Variant value = contact->property(name);
        m_entry.properties.insert(key, value);
        return value;
    }
    void setProperty(const QString &, const vb::Variant &) override { readOnly(); }
    QStringList userPropertyNames() const override { return m_entry.userPropertyNames; }
    vb::Variant userProperty(const QString &name) const override
    {
        // User properties were all filled by fill(), so this never reads the file; an unknown name
        // gives null.
        return m_entry.userProperties.value(name.toLower(), vb::Variant::null());
    }
    void save() override { readOnly(); }
    void remove() override { readOnly(); }

private:
    // Every mutator ends here with ActionNotSupported.
    [[noreturn]] static void readOnly()
    {
        throw vb::Error(vb::ActionNotSupported, QStringLiteral("Ein Kontakt der Suche kann nicht geändert werden."));
    }

    ContactCache &m_cache;
    ContactCache::Entry &m_entry;
    std::shared_ptr<ContactCache::Entry> m_hold;
    QString m_file;
};

} // namespace

// Returns false when stat fails, for example for a missing path, and leaves stamp untouched.
bool ContactCache::stampOf(const QString &path, Stamp &stamp)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The nanosecond part tells two writes within one second apart wherever the file system
    // records it.
    stamp = {quint64(info.st_ino), qint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
    return true;
}

QStringList ContactCache::files(const QString &folder)
{
    Stamp stamp;
    // A folder that cannot be stat'ed loses its listing and yields no files.
    if (!stampOf(folder, stamp)) {
        m_listings.remove(folder);
        return {};
    }
    // operator[] creates an invalid listing for a folder seen for the first time, which forces the
    // first read below.
    Listing &listing = m_listings[folder];
    if (!listing.valid || !(listing.stamp == stamp)) {
        listing.stamp = stamp;
        listing.valid = true;
        listing.files.clear();
        const QDir dir(folder);
        // Entries come sorted by name; only non-hidden names ending in .vcf in any case are kept,
        // as full paths.
        for (const QString &file : dir.entryList(QDir::Files, QDir::Name)) {
            if (file.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive) && !file.startsWith(QLatin1Char('.')))
                listing.files.append(dir.filePath(file));
        }
    }
    return listing.files;
}

void ContactCache::written(const QString &file)
{
    // Dropping the entry makes current() read the file again; views already handed out keep their
    // old entry.
    m_entries.remove(file);
    const QString folder = QFileInfo(file).absolutePath();
    // Without a cached listing there is nothing to patch, and the next files() lists the folder
    // anyway.
    auto it = m_listings.find(folder);
    if (it == m_listings.end())
        return;
    // The listing takes the folder's new stamp as this write's own.
    Stamp now;
    if (!stampOf(folder, now)) {
        m_listings.erase(it);
        return;
    }
    const bool exists = QFileInfo::exists(file);
    // Binary search by file name keeps the list sorted; for example, adding b.vcf to [a.vcf,
    // c.vcf] gives at = 1.
    const qsizetype at = std::lower_bound(it->files.begin(), it->files.end(), file,
                                          [](const QString &a, const QString &b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); })
                         - it->files.begin();
    const bool listed = at < it->files.size() && it->files.at(at) == file;
    // A new file is inserted and a deleted one removed; an overwritten file that is already listed
    // leaves the list unchanged.
    if (exists && !listed)
        it->files.insert(at, file);
    else if (!exists && listed)
        it->files.removeAt(at);
    it->stamp = now;
}

std::shared_ptr<ContactCache::Entry> ContactCache::current(const QString &file)
{
    // operator[] inserts an empty slot, which is removed again when stat fails.
    std::shared_ptr<Entry> &entry = m_entries[file];
    Stamp stamp;
    if (!stampOf(file, stamp)) {
        m_entries.remove(file);
        return nullptr;
    }
    // A fresh Entry replaces a stale one instead of being cleared, so views holding the old one
    // are unaffected; an unreadable file becomes a broken entry, so it is reported once per stamp.
    if (!entry || !(entry->stamp == stamp)) {
        entry = std::make_shared<Entry>();
        entry->stamp = stamp;
        if (auto contact = load(file))
            fill(*entry, *contact);
        else
            entry->broken = true;
    }
    return entry;
}

// Standard properties are left empty here; CachedContact::property fills them on demand.
void ContactCache::fill(Entry &entry, const VCardContact &contact)
{
    entry.typeName = contact.typeName();
    entry.userPropertyNames = contact.userPropertyNames();
    for (const QString &name : entry.userPropertyNames)
        entry.userProperties.insert(name.toLower(), contact.userProperty(name));
}

std::unique_ptr<VCardContact> ContactCache::load(const QString &file)
{
    QString error;
    auto contact = VCardContact::load(file, error);
    // Reports only when a handler has been set, adding the German notice that the file is skipped.
    if (!contact && m_problems && *m_problems)
        (*m_problems)(error + QStringLiteral(" Sie wird übersprungen."));
    if (contact)
        contact->setWrittenHandler([this](const QString &path) { written(path); });
    return contact;
}

std::unique_ptr<ContactItem> ContactCache::view(const QString &file)
{
    std::shared_ptr<Entry> entry = current(file);
    // Both missing files and broken entries give nullptr.
    if (!entry || entry->broken)
        return nullptr;
    return std::make_unique<CachedContact>(*this, std::move(entry), file);
}

} // namespace outlook
