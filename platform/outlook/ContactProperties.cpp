/*
 * Holds the fixed list of standard contact property names, which doubles as their column order,
 * together with a case-insensitive lookup from any spelling of a name to its own spelling. Both
 * are function-local statics built on first use, so initialisation is thread-safe under C++11 and
 * the returned reference stays valid until the program ends. The lookup table is built from the
 * list itself, so a name added to the list can be looked up at once.
 */
#include "platform/outlook/ContactProperties.h"

#include <QHash>

namespace outlook {

const QStringList &standardContactProperties()
{
    // The names appear in case-insensitive alphabetical order; because callers take this as the
    // column order, a new name must go where it belongs. For example, FTPSite follows FirstName
    // and ISDNNumber follows Initials.
    static const QStringList names{
        QStringLiteral("AssistantName"), QStringLiteral("AssistantTelephoneNumber"), QStringLiteral("BillingInformation"),
        QStringLiteral("Birthday"), QStringLiteral("Business2TelephoneNumber"), QStringLiteral("BusinessAddress"),
        QStringLiteral("BusinessAddressCity"), QStringLiteral("BusinessAddressCountry"), QStringLiteral("BusinessAddressPostalCode"),
        QStringLiteral("BusinessAddressPostOfficeBox"), QStringLiteral("BusinessAddressState"), QStringLiteral("BusinessAddressStreet"),
        QStringLiteral("BusinessFaxNumber"), QStringLiteral("BusinessHomePage"), QStringLiteral("BusinessTelephoneNumber"),
        QStringLiteral("CallbackTelephoneNumber"), QStringLiteral("CarTelephoneNumber"), QStringLiteral("CompanyAndFullName"),
        QStringLiteral("CompanyMainTelephoneNumber"), QStringLiteral("CompanyName"), QStringLiteral("ComputerNetworkName"),
        QStringLiteral("CustomerID"), QStringLiteral("Department"), QStringLiteral("Email1Address"),
        QStringLiteral("Email1AddressType"), QStringLiteral("Email1DisplayName"), QStringLiteral("Email2Address"),
        QStringLiteral("Email2AddressType"), QStringLiteral("Email2DisplayName"), QStringLiteral("Email3Address"),
        QStringLiteral("Email3AddressType"), QStringLiteral("Email3DisplayName"), QStringLiteral("FileAs"),
        QStringLiteral("FirstName"), QStringLiteral("FTPSite"), QStringLiteral("FullName"),
        QStringLiteral("FullNameAndCompany"), QStringLiteral("Gender"), QStringLiteral("GovernmentIDNumber"),
        QStringLiteral("Hobby"), QStringLiteral("Home2TelephoneNumber"), QStringLiteral("HomeAddress"),
        QStringLiteral("HomeAddressCity"), QStringLiteral("HomeAddressCountry"), QStringLiteral("HomeAddressPostalCode"),
        QStringLiteral("HomeAddressPostOfficeBox"), QStringLiteral("HomeAddressState"), QStringLiteral("HomeAddressStreet"),
        QStringLiteral("HomeFaxNumber"), QStringLiteral("HomeTelephoneNumber"), QStringLiteral("Importance"),
        QStringLiteral("Initials"), QStringLiteral("ISDNNumber"), QStringLiteral("JobTitle"),
        QStringLiteral("Language"), QStringLiteral("LastModificationTime"), QStringLiteral("LastName"),
        QStringLiteral("LastNameAndFirstName"), QStringLiteral("ManagerName"), QStringLiteral("MiddleName"),
        QStringLiteral("Mileage"), QStringLiteral("MobileTelephoneNumber"), QStringLiteral("NickName"),
        QStringLiteral("OfficeLocation"), QStringLiteral("OrganizationalIDNumber"), QStringLiteral("OtherAddress"),
        QStringLiteral("OtherAddressCity"), QStringLiteral("OtherAddressCountry"), QStringLiteral("OtherAddressPostalCode"),
        QStringLiteral("OtherAddressPostOfficeBox"), QStringLiteral("OtherAddressState"), QStringLiteral("OtherAddressStreet"),
        QStringLiteral("OtherFaxNumber"), QStringLiteral("OtherTelephoneNumber"), QStringLiteral("PersonalHomePage"),
        QStringLiteral("PrimaryTelephoneNumber"), QStringLiteral("Profession"), QStringLiteral("RadioTelephoneNumber"),
        QStringLiteral("Suffix"), QStringLiteral("TelexNumber"), QStringLiteral("Title"),
        QStringLiteral("TTYTDDTelephoneNumber"), QStringLiteral("User1"), QStringLiteral("User2"),
        QStringLiteral("User3"), QStringLiteral("User4"), QStringLiteral("WebPage"),
        QStringLiteral("YomiCompanyName"), QStringLiteral("YomiFirstName"), QStringLiteral("YomiLastName")};
    return names;
}

QString standardContactProperty(const QString &name)
{
    // Keys are the lower-case names; no two names in the list differ only by case, so no key is
    // overwritten.
    static const QHash<QString, QString> byLowerName = [] {
        QHash<QString, QString> map;
        for (const QString &n : standardContactProperties())
            map.insert(n.toLower(), n);
        return map;
    }();
    // Trims and lowercases before the lookup, so " fileas " gives "FileAs"; an unknown name gives
    // an empty QString, which ItemFilter's propertyValue takes as the cue to look among the user
    // properties.
    return byLowerName.value(name.trimmed().toLower());
}

} // namespace outlook
