#pragma once

#include <QString>
#include <memory>

#include "platform/outlook/ContactCache_p.h"
#include "platform/outlook/ContactFolder.h"

namespace outlook {

// A folder of vCard files; its subfolders are folders of the file system. Hidden entries
// (a leading dot) belong to sync tools and are passed over.
class VCardFolder : public ContactFolder
{
public:
    VCardFolder(const QString &path, std::shared_ptr<ContactCache> cache) : m_path(path), m_cache(std::move(cache)) {}

    QString name() const override;
    int defaultItemType() const override { return ContactItemType; }
    QList<std::shared_ptr<ContactFolder>> folders() override;
    std::shared_ptr<ContactFolder> addFolder(const QString &name) override;
    std::unique_ptr<ContactItems> items() override;
    QStringList userPropertyNames() override;

    QString path() const { return m_path; }

    // The subfolders of a folder of the file system.
    static QList<std::shared_ptr<ContactFolder>> subfolders(const QString &path, const std::shared_ptr<ContactCache> &cache);

private:
    QString m_path;
    std::shared_ptr<ContactCache> m_cache;
};

} // namespace outlook
