#pragma once

#include <QStringList>

#include "common/Registry.h"
#include "platform/outlook/ContactProperties.h"
#include "platform/vb/Variant.h"

// What the tests of contact folders as a store share.
namespace contacttest {

// The contact columns that a row written into a contact sets: all but the names made from
// others and the time of the last change.
inline QStringList writtenColumns()
{
    static const QStringList readOnly{"CompanyAndFullName", "Email1DisplayName", "Email2DisplayName", "Email3DisplayName",
                                      "FullNameAndCompany", "LastModificationTime", "LastNameAndFirstName"};
    QStringList names;
    for (const QString &name : outlook::standardContactProperties()) {
        if (!readOnly.contains(name))
            names.append(name);
    }
    return names;
}

// Points the converter's settings, kept in registryFolder, at a contacts root of the test.
inline void useContactsRoot(const QString &registryFolder, const QString &root)
{
    common::CRegistry::setStorageFolder(registryFolder);
    common::CRegistry().WriteRegistry(common::CRegistry::HKEY_CURRENT_USER,
                                      QStringLiteral("Software\\Tarvel-Software\\drConvert"),
                                      QStringLiteral("ContactsFolder"), common::CRegistry::REG_SZ, vb::Variant(root));
}

} // namespace contacttest
