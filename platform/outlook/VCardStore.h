#pragma once

#include <QString>
#include <memory>

#include "platform/outlook/ContactStore.h"
#include "platform/outlook/OutlookGlobal.h"

namespace outlook {

class ContactCache;

// Contacts kept as folders of vCard files, one contact per ".vcf" file, as address-book
// sync tools lay them out. The folders directly below the root stand for message stores;
// the default contacts folder is the one named "Kontakte" there.
class DRC_OUTLOOK_EXPORT VCardStore : public ContactStore
{
public:
    // The root: "contacts" in the user's data folder ($XDG_DATA_HOME).
    static QString defaultRoot();
    // A store over a root, which is created when missing; vb::Error with a German
    // description when it cannot be created or read.
    static std::unique_ptr<VCardStore> open(const QString &rootPath);

    ~VCardStore() override;

    QList<std::shared_ptr<ContactFolder>> folders() override;
    std::shared_ptr<ContactFolder> defaultContactsFolder() override;

    QString rootPath() const { return m_root; }

private:
    explicit VCardStore(const QString &rootPath);

    QString m_root;
    std::shared_ptr<ContactCache> m_cache;
};

} // namespace outlook
