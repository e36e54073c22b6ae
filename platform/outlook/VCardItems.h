#pragma once

#include <QStringList>
#include <memory>

#include "platform/outlook/ContactItems.h"
#include "platform/outlook/ContactStore.h"

namespace outlook {

class VCardContact;

// The vCard files of a folder. Only their paths are held; a file is read when the walk
// reaches it, and sorting and filtering read each file once and keep only what they
// need, so a folder of any size is walked in flat memory. A file that is no vCard is
// reported and passed over.
class VCardItems : public ContactItems
{
public:
    VCardItems(const QString &folderPath, QStringList files, std::shared_ptr<ContactStore::ProblemHandler> problems)
        : m_folderPath(folderPath), m_files(std::move(files)), m_problems(std::move(problems)) {}

    int count() override { return int(m_files.size()); }
    void sort(const QString &property, bool descending) override;
    std::unique_ptr<ContactItems> restrict(const QString &filter) override;
    std::unique_ptr<ContactItem> first() override;
    std::unique_ptr<ContactItem> next() override;
    std::unique_ptr<ContactItem> add() override;
    void remove(int index) override;

private:
    // The contact of a file; nullptr (reported) when it cannot be read.
    std::unique_ptr<VCardContact> load(const QString &file) const;
    std::unique_ptr<ContactItem> readFrom(qsizetype index);

    QString m_folderPath;
    QStringList m_files;
    std::shared_ptr<ContactStore::ProblemHandler> m_problems;
    qsizetype m_cursor = -1;
};

} // namespace outlook
