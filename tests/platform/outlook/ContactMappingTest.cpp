/*
 * Checks how a vCard file maps to contact item properties in both directions: loading, reading
 * standard and user properties, setting values, saving and reloading. The fixture writes bytes
 * into a temporary folder and loads them through VCardContact::load. German regional settings stay
 * in force for every test, and they decide how dates such as birthdays turn into text. Saved files
 * are checked both as reloaded properties and as raw bytes, so the tests pin the file format as
 * well as the values.
 */
#include <QDateTime>
#include <QTemporaryDir>

#include "ContactFixtures.h"
#include "platform/outlook/ContactProperties.h"
#include "platform/outlook/VCardContact.h"
#include "platform/outlook/VCardReader.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

using namespace outlook;
using namespace contacttest;

namespace {

class ContactMapping : public ::testing::Test
{
protected:
    // Writes the bytes under name in the test's temporary folder and loads them. A failed load is
    // recorded together with the loader's error text, and the null result is still returned.
    std::unique_ptr<VCardContact> loadBytes(const QByteArray &bytes, const QString &name = QStringLiteral("c.vcf"))
    {
        const QString path = dir.filePath(name);
        writeFile(path, bytes);
        QString error;
        auto contact = VCardContact::load(path, error);
        EXPECT_TRUE(contact) << error.toStdString();
        return contact;
    }
    // Loads the saved file into a new object, so the assertions see only what reached disk and not
    // the state held in memory.
    std::unique_ptr<VCardContact> reload(const VCardContact &contact)
    {
        QString error;
        auto again = VCardContact::load(contact.filePath(), error);
        EXPECT_TRUE(again) << error.toStdString();
        return again;
    }
    // Goes through vb::CStr, so dates and numbers are compared as the text the current regional
    // settings produce.
    static QString text(const ContactItem &item, const char *name) { return vb::CStr(item.property(QString::fromLatin1(name))); }

    QTemporaryDir dir;
    // Held for the fixture's whole lifetime, because the expected date texts such as 12.04.1965
    // are in day.month.year form.
    vb::ScopedRegionalSettings german{vb::RegionalSettings::german()};
};

// The standard properties that a row writes back.
QStringList writtenProperties()
{
    // The read-only test shows that writing three of these throws. The round trip leaves all of
    // them out.
    static const QStringList readOnly{"CompanyAndFullName", "Email1DisplayName", "Email2DisplayName", "Email3DisplayName",
                                      "FullNameAndCompany", "LastModificationTime", "LastNameAndFirstName"};
    QStringList names;
    for (const QString &name : standardContactProperties()) {
        if (!readOnly.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace

TEST_F(ContactMapping, ReadsAVersion30ContactIntoItsProperties)
{
    auto c = loadBytes(meier30());
    // Each row names a property and the text it must read as. Empty texts cover slots the card
    // leaves empty. The combined rows (display name, FileAs, company with name) show how the
    // mapping joins N, FN, ORG and EMAIL.
    const struct
    {
        const char *property;
        const char *value;
    } expected[] = {
        {"LastName", "Müller-Meier"}, {"FirstName", "Jürgen"}, {"MiddleName", "Karl"}, {"Title", "Dr."}, {"Suffix", "jun."},
        {"FullName", "Dr. Jürgen Karl Müller-Meier"}, {"CompanyName", "Grüß & Söhne, KG"}, {"Department", "Vertrieb"},
        {"JobTitle", "Leiter"}, {"BusinessTelephoneNumber", "+49 30 1234"}, {"Business2TelephoneNumber", "+49 30 5678"},
        {"HomeTelephoneNumber", "+49 30 9999"}, {"MobileTelephoneNumber", "+49 171 1"}, {"OtherTelephoneNumber", ""},
        {"Email1Address", "juergen@example.de"}, {"Email2Address", "jm@example.org"}, {"Email3Address", ""},
        {"Email1AddressType", "SMTP"}, {"Email1DisplayName", "Dr. Jürgen Karl Müller-Meier (juergen@example.de)"},
        {"BusinessAddressStreet", "Hauptstraße 1"}, {"BusinessAddressCity", "Berlin"}, {"BusinessAddressPostalCode", "10115"},
        {"BusinessAddressCountry", "Deutschland"}, {"BusinessAddress", "Hauptstraße 1\n10115 Berlin"}, {"HomeAddressCity", ""},
        {"FileAs", "Müller-Meier, Jürgen"}, {"LastNameAndFirstName", "Müller-Meier, Jürgen"},
        {"CompanyAndFullName", "Grüß & Söhne, KG, Dr. Jürgen Karl Müller-Meier"}, {"Birthday", "12.04.1965"},
        {"Gender", "0"}, {"Importance", "1"}, {"CustomerID", ""},
    };
    for (const auto &e : expected)
        EXPECT_EQ(text(*c, e.property), QString::fromUtf8(e.value)) << e.property;
    EXPECT_EQ(c->typeName(), "ContactItem");
    EXPECT_EQ(c->userPropertyNames(), (QStringList{"Kunden-Nr.", "Bemerkung: intern"}));
    // The user property lookup ignores case: 'kunden-nr.' finds the one declared as 'Kunden-Nr.'.
    // The escaped comma in the second value comes back unescaped.
    EXPECT_EQ(c->userProperty("kunden-nr.").stringValue(), "K-4711");
    EXPECT_EQ(c->userProperty("Bemerkung: intern").stringValue(), "A, B");
    EXPECT_TRUE(c->userProperty("Fehlt").isNull());
}

TEST_F(ContactMapping, ReadsAVersion40ContactWithDatesAndDefaults)
{
    auto c = loadBytes(schulz40());
    // GENDER:F reads as 1, while the 3.0 card, which has no GENDER, read as 0.
    EXPECT_EQ(text(*c, "Gender"), "1");
    EXPECT_EQ(text(*c, "BusinessHomePage"), "https://example.de/a,b");
    // The folded continuation is joined with no space: 'C-0' followed by 'O'Brien [1]'.
    EXPECT_EQ(text(*c, "CustomerID"), "C-0O'Brien [1]");
    const QDateTime modified = c->property("LastModificationTime").toDateTime();
    // REV is written in UTC, so comparing after toUTC keeps the test independent of the machine's
    // time zone.
    EXPECT_EQ(modified.toUTC(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // No birthday reads as the folder's "no date".
    EXPECT_EQ(c->property("Birthday").toDateTime().date(), QDate(4501, 1, 1));
    EXPECT_EQ(text(*c, "Email1DisplayName"), "Anna Schulz (anna@example.de)");
}

TEST_F(ContactMapping, EveryWrittenPropertyReadsBackAsWritten)
{
    auto c = VCardContact::create(dir.path());
    QHash<QString, QString> values;
    int n = 0;
    for (const QString &name : writtenProperties()) {
        // Each value carries the property name, a running number, and a semicolon, comma and
        // backslash, all of which vCard escapes. A swapped slot or a lost escape therefore shows
        // up as a mismatch.
        QString value = QStringLiteral("%1 Wert; ä, \\ %2").arg(name).arg(++n);
        if (name == "Birthday")
            value = "24.12.1970";
        else if (name == "Gender" || name == "Importance")
            value = "2";
        else if (name.endsWith("Address") && !name.startsWith("Email"))
            value = "Zeile 1\nZeile 2: \"zitiert\"";
        values.insert(name, value);
        c->setProperty(name, value);
    }
    c->save();
    EXPECT_TRUE(c->filePath().endsWith(".vcf"));
    auto again = reload(*c);
    for (const QString &name : writtenProperties())
        EXPECT_EQ(vb::CStr(again->property(name)), values.value(name)) << name.toStdString();
    // The file is a version 4.0 card with a UID that names the file.
    const QByteArray bytes = readFile(c->filePath());
    EXPECT_TRUE(bytes.startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
    // The file's base name is the UUID in the UID line, which ties the card to its file.
    EXPECT_TRUE(bytes.contains("UID:urn:uuid:" + QFileInfo(c->filePath()).completeBaseName().toLatin1()));
}

TEST_F(ContactMapping, SecondSlotsKeepTheirPlaceWhenTheFirstIsEmpty)
{
    // Only second or third slots are set. Reloading must not move their values into the empty
    // first slots.
    auto c = VCardContact::create(dir.path());
    c->setProperty("Business2TelephoneNumber", QStringLiteral("2"));
    c->setProperty("Home2TelephoneNumber", QStringLiteral("h2"));
    c->setProperty("Email3Address", QStringLiteral("drei@example.de"));
    c->save();
    auto again = reload(*c);
    EXPECT_EQ(text(*again, "BusinessTelephoneNumber"), "");
    EXPECT_EQ(text(*again, "Business2TelephoneNumber"), "2");
    EXPECT_EQ(text(*again, "HomeTelephoneNumber"), "");
    EXPECT_EQ(text(*again, "Home2TelephoneNumber"), "h2");
    EXPECT_EQ(text(*again, "Email1Address"), "");
    EXPECT_EQ(text(*again, "Email3Address"), "drei@example.de");
}

TEST_F(ContactMapping, WritingBackKeepsEverythingElseOfTheCard)
{
    auto c = loadBytes(meier30());
    c->setProperty("LastName", QStringLiteral("Neu"));
    c->setProperty("BusinessTelephoneNumber", QString());   // cleared: the number goes
    c->setProperty("MobileTelephoneNumber", QStringLiteral("+49 172 2"));
    c->setProperty("CustomerID", QStringLiteral("K-1"));
    c->save();
    const QByteArray bytes = readFile(c->filePath());
    // The 3.0 base64 photo is written back in 4.0 form as a data URI on one unfolded line. The
    // group label keeps its item1 prefix while its name is uppercased.
    EXPECT_TRUE(bytes.contains("PHOTO:data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("item1.X-ABLABEL:Assistent"));
    EXPECT_TRUE(bytes.contains("TEL;TYPE=PAGER:0800 1"));
    EXPECT_TRUE(bytes.contains("TEL;TYPE=CELL:+49 172 2"));
    // The cleared work number is gone from the file, while the second work number survives, as the
    // reload below shows.
    EXPECT_FALSE(bytes.contains("+49 30 1234"));
    auto again = reload(*c);
    EXPECT_EQ(text(*again, "LastName"), "Neu");
    EXPECT_EQ(text(*again, "FirstName"), QString::fromUtf8("Jürgen"));
    EXPECT_EQ(text(*again, "Business2TelephoneNumber"), "+49 30 5678");
    EXPECT_EQ(text(*again, "CustomerID"), "K-1");
    EXPECT_EQ(again->userProperty("Kunden-Nr.").stringValue(), "K-4711");
    EXPECT_EQ(again->property("Birthday").toDateTime().date(), QDate(1965, 4, 12));
    // Saving stamps the modification time. A minute of slack covers a slow run.
    EXPECT_GE(again->property("LastModificationTime").toDateTime(), QDateTime::currentDateTime().addSecs(-60));
}

TEST_F(ContactMapping, NumericAndDateProperties)
{
    auto c = loadBytes(schulz40());
    // An empty text is the property's empty value; "other" genders stay as they are.
    c->setProperty("Gender", QString());
    c->setProperty("Importance", QStringLiteral(" "));
    EXPECT_EQ(text(*c, "Gender"), "0");
    EXPECT_EQ(text(*c, "Importance"), "1");
    // "3" lies past the value 2 that the round trip accepts, and "1.5" is not a whole number. Each
    // must throw rather than be stored.
    for (const char *bad : {"abc", "3", "1.5"}) {
        EXPECT_THROW(c->setProperty("Gender", QString::fromLatin1(bad)), vb::Error) << bad;
        EXPECT_THROW(c->setProperty("Importance", QString::fromLatin1(bad)), vb::Error) << bad;
    }
    EXPECT_THROW(c->setProperty("Birthday", QStringLiteral("kein Datum")), vb::Error);
    // A leap day is used to check that the date passes through unchanged.
    c->setProperty("Birthday", vb::Variant(QDateTime(QDate(1980, 2, 29), QTime(0, 0))));
    EXPECT_EQ(c->property("Birthday").toDateTime().date(), QDate(1980, 2, 29));
    // The 4501-01-01 "no date" value clears the birthday, so the saved file has no BDAY line.
    c->setProperty("Birthday", vb::Variant(QDateTime(QDate(4501, 1, 1), QTime(0, 0))));
    c->save();
    EXPECT_FALSE(readFile(c->filePath()).contains("BDAY"));
    // Setting Gender to 0 on a card whose GENDER is O must not rewrite that line. The saved file
    // keeps the text as it was read.
    const QByteArray other = contact("X", "Y", "GENDER:O;anders\r\n");
    auto o = loadBytes(other, "o.vcf");
    o->setProperty("Gender", QStringLiteral("0"));
    o->save();
    EXPECT_TRUE(readFile(o->filePath()).contains("GENDER:O;anders"));
}

TEST_F(ContactMapping, ReadOnlyUnknownAndDistributionListProperties)
{
    auto c = loadBytes(schulz40());
    // Computed properties refuse writes and an unknown name refuses reads. A group card loads as a
    // distribution list and has none of the contact properties.
    for (const char *name : {"LastModificationTime", "Email1DisplayName", "FullNameAndCompany"})
        EXPECT_THROW(c->setProperty(QString::fromLatin1(name), QStringLiteral("x")), vb::Error) << name;
    EXPECT_THROW(c->property("Spouse"), vb::Error);
    auto list = loadBytes(distributionList(), "list.vcf");
    EXPECT_EQ(list->typeName(), "DistListItem");
    EXPECT_THROW(list->property("LastName"), vb::Error);
}
