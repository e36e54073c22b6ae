#pragma once

#include <QStringList>
#include <memory>

#include "platform/outlook/ContactCache_p.h"
#include "platform/outlook/ContactItems.h"

namespace outlook {

class VCardContact;

// The vCard files of a folder. Only their paths are held; a file is read when the walk
// reaches it, and sorting and filtering take what they compare from the store's cache, so
// a folder of any size is walked in flat memory. A file that is no vCard is passed over.
class VCardItems : public ContactItems
{
public:
    VCardItems(const QString &folderPath, QStringList files, std::shared_ptr<ContactCache> cache)
        : m_folderPath(folderPath), m_files(std::move(files)), m_cache(std::move(cache)) {}

    int count() override { return int(m_files.size()); }
    void sort(const QString &property, bool descending) override;
    std::unique_ptr<ContactItems> restrict(const QString &filter) override;
    std::unique_ptr<ContactItem> first() override;
    std::unique_ptr<ContactItem> next() override;
    std::unique_ptr<ContactItem> add() override;
    void remove(int index) override;

private:
    std::unique_ptr<ContactItem> readFrom(qsizetype index);

    QString m_folderPath;
    QStringList m_files;
    std::shared_ptr<ContactCache> m_cache;
    qsizetype m_cursor = -1;
};

} // namespace outlook
