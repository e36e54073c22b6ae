#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ContactStore.h"

namespace outlook {

class VCardContact;

// What sorting and filtering have read of each contact file, kept while the file stays
// unchanged: a run that looks a contact up for every record reads
// each file once, not once per record, and holds only the properties it compared. A file
// that is no vCard is reported once, when it is first read or after it changed.
class ContactCache
{
public:
    explicit ContactCache(std::shared_ptr<ContactStore::ProblemHandler> problems) : m_problems(std::move(problems)) {}

    // The contact files of a folder in name order. While the folder is unchanged, or
    // changed only by this store's own writes, the list is taken as it is, without
    // listing the folder again; each file is still compared with what is known of it.
    QStringList files(const QString &folder);
    // This store wrote or deleted a file.
    void written(const QString &file);

    // The contact of a file; nullptr (reported) when it cannot be read. It tells the cache
    // when it is saved.
    std::unique_ptr<VCardContact> load(const QString &file);
    // A view of a file whose properties come from the cache; nullptr for a file that
    // cannot be read.
    std::unique_ptr<ContactItem> view(const QString &file);

    // What tells one state of a file from another: a file replaced atomically gets a new
    // inode, one changed in place a new time or size.
    struct Stamp
    {
        quint64 inode = 0;
        qint64 size = -1;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };

    struct Entry
    {
        Stamp stamp;
        bool broken = false;
        QString typeName;
        QHash<QString, vb::Variant> properties;       // by lower-case name
        QHash<QString, vb::Variant> userProperties;
        QStringList userPropertyNames;
    };

private:
    struct Listing
    {
        Stamp stamp;
        QStringList files;
        bool valid = false;
    };

    static bool stampOf(const QString &path, Stamp &stamp);
    std::shared_ptr<Entry> current(const QString &file);
    void fill(Entry &entry, const VCardContact &contact);

    std::shared_ptr<ContactStore::ProblemHandler> m_problems;
    QHash<QString, std::shared_ptr<Entry>> m_entries;   // shared: a view keeps its entry
    QHash<QString, Listing> m_listings;                 // by folder
};

} // namespace outlook
