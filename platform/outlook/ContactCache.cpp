#include "platform/outlook/ContactCache_p.h"

#include <QFile>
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
    CachedContact(ContactCache &cache, std::shared_ptr<ContactCache::Entry> entry, QString file)
        : m_cache(cache), m_entry(*entry), m_hold(std::move(entry)), m_file(std::move(file)) {}

    QString typeName() const override { return m_entry.typeName; }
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
        return m_entry.userProperties.value(name.toLower(), vb::Variant::null());
    }
    void save() override { readOnly(); }
    void remove() override { readOnly(); }

private:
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

std::shared_ptr<ContactCache::Entry> ContactCache::current(const QString &file)
{
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) {
        m_entries.remove(file);
        return nullptr;
    }
    const Stamp stamp{quint64(info.st_ino), qint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
    std::shared_ptr<Entry> &entry = m_entries[file];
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
    if (!contact && m_problems && *m_problems)
        (*m_problems)(error + QStringLiteral(" Sie wird übersprungen."));
    return contact;
}

std::unique_ptr<ContactItem> ContactCache::view(const QString &file)
{
    std::shared_ptr<Entry> entry = current(file);
    if (!entry || entry->broken)
        return nullptr;
    return std::make_unique<CachedContact>(*this, std::move(entry), file);
}

} // namespace outlook
