/*
 * Presents one vCard file as a contact item whose properties are reached by name. load reads the
 * file, keeps the first card as the contact and any later cards for writing back unchanged, and
 * assignSlots maps TEL, EMAIL, ADR and URL properties to named slots by their types. property and
 * setProperty look each name up in a binding table and read or edit the matching vCard property;
 * every edit marks the property's index as touched. save stamps UID and REV, tags second slots
 * that would otherwise shift, and writes the output of card(), which drops touched properties left
 * empty. It then makes the written card the current one and assigns the slots again.
 */
#include "platform/outlook/VCardContact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include "platform/outlook/ContactProperties.h"
#include "platform/outlook/VCardReader.h"
#include "platform/outlook/VCardWriter.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace outlook {

namespace {

// Values with no vCard property of their own live under this prefix; bindings gives each standard
// property such a name, for example Foo becomes X-DRCONVERT-FOO.
const QString OwnPrefix = QStringLiteral("X-DRCONVERT-");
// Each user property is one property of this name, and its X-NAME parameter carries the user's
// name for it.
const QString UserPropertyName = QStringLiteral("X-DRCONVERT-USER");
const QString UserNameParameter = QStringLiteral("X-NAME");
// Marks a property that this system made for a slot that its types alone do not tell
// (a second business number, a second e-mail address).
const QString FieldParameter = QStringLiteral("X-DRCONVERT-FIELD");

// Error number that setProperty throws for a property that can only be read.
constexpr int ReadOnlyPropertyError = 383;

// Selects how property and setProperty reach a contact property's value in the card.
enum class Kind {
    Own,            // X-DRCONVERT-<NAME>
    Text,           // a single text property
    FullName,
    NamePart,       // N component
    OrgPart,        // ORG component
    Tel,
    Email,
    EmailType,
    EmailDisplay,
    Url,
    AdrPart,
    AdrLabel,
    Birthday,
    Modified,
    Gender,
    Importance,
    FileAs,
    Derived,
};

// The way to one contact property: kind chooses the branch in property and setProperty, and
// vcardName and index say where the value lies.
struct Binding
{
    Kind kind;
    QString vcardName;   // vCard property, or the slot for Tel, Email, Url and Adr
    int index = 0;       // component, or e-mail number
};

// Telephone slots in the order in which numbers are given to them.
struct TelSlot
{
    QString name;
    QString location;    // "work", "home" or "" (and "*" for any)
    QString kind;        // voice, fax, cell, textphone
    bool tagged;         // its types alone do not tell it from an earlier slot
};

// The order decides where numbers go: assignSlots gives a TEL property the first free slot of its
// kind and location, so a second work voice number lands in Business2TelephoneNumber once
// BusinessTelephoneNumber is taken. A location of "*" accepts any location.
const QList<TelSlot> &telSlots()
{
    static const QList<TelSlot> table{
        {QStringLiteral("BusinessTelephoneNumber"), QStringLiteral("work"), QStringLiteral("voice"), false},
        {QStringLiteral("Business2TelephoneNumber"), QStringLiteral("work"), QStringLiteral("voice"), true},
        {QStringLiteral("HomeTelephoneNumber"), QStringLiteral("home"), QStringLiteral("voice"), false},
        {QStringLiteral("Home2TelephoneNumber"), QStringLiteral("home"), QStringLiteral("voice"), true},
        {QStringLiteral("OtherTelephoneNumber"), QString(), QStringLiteral("voice"), false},
        {QStringLiteral("MobileTelephoneNumber"), QStringLiteral("*"), QStringLiteral("cell"), false},
        {QStringLiteral("BusinessFaxNumber"), QStringLiteral("work"), QStringLiteral("fax"), false},
        {QStringLiteral("HomeFaxNumber"), QStringLiteral("home"), QStringLiteral("fax"), false},
        {QStringLiteral("OtherFaxNumber"), QString(), QStringLiteral("fax"), false},
        {QStringLiteral("TTYTDDTelephoneNumber"), QStringLiteral("*"), QStringLiteral("textphone"), false},
    };
    return table;
}

// voice, fax, cell or textphone; "" for numbers that no slot takes (pagers, video).
QString telKind(const QStringList &types)
{
    if (types.contains(QLatin1String("fax")))
        return QStringLiteral("fax");
    if (types.contains(QLatin1String("cell")))
        return QStringLiteral("cell");
    if (types.contains(QLatin1String("textphone")))
        return QStringLiteral("textphone");
    static const QStringList others{QStringLiteral("pager"), QStringLiteral("video"), QStringLiteral("car"),
                                    QStringLiteral("isdn"), QStringLiteral("modem"), QStringLiteral("msg"),
                                    QStringLiteral("bbs"), QStringLiteral("text")};
    if (!types.contains(QLatin1String("voice"))) {
        for (const QString &t : types) {
            if (others.contains(t))
                return QString();
        }
    }
    return QStringLiteral("voice");
}

// The TYPE values for a new TEL property of a slot: HomeFaxNumber gives home and fax, while
// MobileTelephoneNumber, whose location is "*", gives only cell.
QStringList telTypes(const TelSlot &slot)
{
    QStringList types;
    if (slot.location == QLatin1String("work") || slot.location == QLatin1String("home"))
        types.append(slot.location);
    types.append(slot.kind);
    return types;
}

// Any location other than work or home, including "", maps to the Other slot.
const QString &adrSlotFor(const QString &location)
{
    static const QString business = QStringLiteral("BusinessAddress"), home = QStringLiteral("HomeAddress"),
                         other = QStringLiteral("OtherAddress");
    return location == QLatin1String("work") ? business : location == QLatin1String("home") ? home : other;
}

const QString &urlSlotFor(const QString &location)
{
    static const QString business = QStringLiteral("BusinessHomePage"), home = QStringLiteral("PersonalHomePage"),
                         other = QStringLiteral("WebPage");
    return location == QLatin1String("work") ? business : location == QLatin1String("home") ? home : other;
}

// Goes by the slot name: BusinessAddress gives work, HomeAddress and PersonalHomePage give home,
// and WebPage and OtherAddress give no type.
QStringList slotTypes(const QString &slot)
{
    if (slot.startsWith(QLatin1String("Business")))
        return {QStringLiteral("work")};
    if (slot.startsWith(QLatin1String("Home")) || slot == QLatin1String("PersonalHomePage"))
        return {QStringLiteral("home")};
    return {};
}

// Built once on first use, with keys in lower case so that lookups ignore case. QHash::insert
// replaces an existing key, so the specific bindings added after the first loop override the Own
// binding given to a standard property of the same name.
const QHash<QString, Binding> &bindings()
{
    static const QHash<QString, Binding> table = [] {
        QHash<QString, Binding> t;
        auto add = [&t](const QString &name, Binding b) { t.insert(name.toLower(), b); };
        for (const QString &name : standardContactProperties())
            add(name, {Kind::Own, OwnPrefix + name.toUpper()});
        add(QStringLiteral("FullName"), {Kind::FullName, QStringLiteral("FN")});
        add(QStringLiteral("LastName"), {Kind::NamePart, QStringLiteral("N"), 0});
        add(QStringLiteral("FirstName"), {Kind::NamePart, QStringLiteral("N"), 1});
        add(QStringLiteral("MiddleName"), {Kind::NamePart, QStringLiteral("N"), 2});
        add(QStringLiteral("Title"), {Kind::NamePart, QStringLiteral("N"), 3});
        add(QStringLiteral("Suffix"), {Kind::NamePart, QStringLiteral("N"), 4});
        add(QStringLiteral("CompanyName"), {Kind::OrgPart, QStringLiteral("ORG"), 0});
        add(QStringLiteral("Department"), {Kind::OrgPart, QStringLiteral("ORG"), 1});
        add(QStringLiteral("JobTitle"), {Kind::Text, QStringLiteral("TITLE")});
        add(QStringLiteral("Profession"), {Kind::Text, QStringLiteral("ROLE")});
        add(QStringLiteral("NickName"), {Kind::Text, QStringLiteral("NICKNAME")});
        add(QStringLiteral("Language"), {Kind::Text, QStringLiteral("LANG")});
        add(QStringLiteral("Hobby"), {Kind::Text, QStringLiteral("HOBBY")});
        add(QStringLiteral("Birthday"), {Kind::Birthday, QStringLiteral("BDAY")});
        add(QStringLiteral("LastModificationTime"), {Kind::Modified, QStringLiteral("REV")});
        add(QStringLiteral("Gender"), {Kind::Gender, QStringLiteral("GENDER")});
        add(QStringLiteral("Importance"), {Kind::Importance, OwnPrefix + QStringLiteral("IMPORTANCE")});
        add(QStringLiteral("FileAs"), {Kind::FileAs, OwnPrefix + QStringLiteral("FILEAS")});
        for (const TelSlot &slot : telSlots())
            add(slot.name, {Kind::Tel, slot.name});
        // Three e-mail slots; an address's type is kept in its own property, and its display name
        // is only derived.
        for (int n = 1; n <= 3; ++n) {
            const QString prefix = QStringLiteral("Email%1").arg(n);
            add(prefix + QStringLiteral("Address"), {Kind::Email, prefix + QStringLiteral("Address"), n});
            add(prefix + QStringLiteral("AddressType"), {Kind::EmailType, OwnPrefix + prefix.toUpper() + QStringLiteral("ADDRESSTYPE"), n});
            add(prefix + QStringLiteral("DisplayName"), {Kind::EmailDisplay, QString(), n});
        }
        for (const QString &slot : {QStringLiteral("BusinessHomePage"), QStringLiteral("PersonalHomePage"), QStringLiteral("WebPage")})
            add(slot, {Kind::Url, slot});
        // ADR components: post office box, extended address, street, city, region, code, country.
        const QList<std::pair<QString, int>> parts{{QStringLiteral("PostOfficeBox"), 0}, {QStringLiteral("Street"), 2},
                                                   {QStringLiteral("City"), 3}, {QStringLiteral("State"), 4},
                                                   {QStringLiteral("PostalCode"), 5}, {QStringLiteral("Country"), 6}};
        // Each address slot gets a binding for its label and one for each named component, for
        // example BusinessAddressCity reads component 3 of the business ADR. Component 1, the
        // extended address, has no binding.
        for (const QString &slot : {QStringLiteral("BusinessAddress"), QStringLiteral("HomeAddress"), QStringLiteral("OtherAddress")}) {
            add(slot, {Kind::AdrLabel, slot});
            for (const auto &[part, index] : parts)
                add(slot + part, {Kind::AdrPart, slot, index});
        }
        for (const QString &name : {QStringLiteral("CompanyAndFullName"), QStringLiteral("FullNameAndCompany"),
                                    QStringLiteral("LastNameAndFirstName")})
            add(name, {Kind::Derived, QString()});
        return t;
    }();
    return table;
}

// Trims and lowercases the name before the lookup; an unknown name throws MemberNotSupported.
const Binding &bindingOf(const QString &name)
{
    const auto it = bindings().constFind(name.trimmed().toLower());
    if (it == bindings().constEnd())
        throw vb::Error(vb::MemberNotSupported, QStringLiteral("Ein Kontakt hat keine Eigenschaft „%1“.").arg(name));
    return *it;
}

// Drops parts that are blank after trimming but keeps the remaining ones untrimmed: {"x", " ",
// "y"} joined by ", " gives "x, y".
QString joinNonEmpty(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts) {
        if (!p.trimmed().isEmpty())
            kept.append(p);
    }
    return kept.join(separator);
}

// A null or Empty value becomes ""; any other value goes through CStr.
QString valueText(const vb::Variant &value)
{
    return value.isNull() || value.isEmpty() ? QString() : vb::CStr(value);
}

// Empty means no LABEL text and no non-empty component, so the placeholder ";;;;;;" counts as
// empty.
bool isEmptyValue(const VCardProperty &p)
{
    if (!p.parameter(QStringLiteral("LABEL")).join(QString()).trimmed().isEmpty())
        return false;
    for (const QString &c : splitVCardValue(p.rawValue(), QLatin1Char(';'))) {
        if (!c.isEmpty())
            return false;
    }
    return true;
}

// "No date" of a contact folder.
const QDate NoDate(4501, 1, 1);

// Wraps the time converted to local time.
vb::Variant dateValue(const QDateTime &dateTime)
{
    return vb::Variant(dateTime.toLocalTime());
}

// Drops any time part after T and every hyphen; only an eight-digit yyyyMMdd remains a date, so a
// date written without a year (--MMdd becomes four digits) gives an invalid date.
QDate parseVCardDate(const QString &text)
{
    QString date = text.trimmed();
    const qsizetype t = date.indexOf(QLatin1Char('T'));
    if (t >= 0)
        date.truncate(t);
    date.remove(QLatin1Char('-'));
    if (date.size() != 8)
        return {};   // a date without year cannot be given as a date
    return QDate::fromString(date, QStringLiteral("yyyyMMdd"));
}

// After hyphens and colons are removed, a date alone means midnight UTC, a time without a zone
// means local time, Z means UTC, and a zone such as +0130 gives an offset of 5400 seconds (minus
// for -).
QDateTime parseVCardTimestamp(const QString &text)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char(':'));
    const QDate date = QDate::fromString(s.left(8), QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return {};
    if (s.size() < 15 || s.at(8) != QLatin1Char('T'))
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    const QTime time = QTime::fromString(s.mid(9, 6), QStringLiteral("HHmmss"));
    const QString zone = s.mid(15);
    if (zone.isEmpty())
        return QDateTime(date, time);
    int offset = 0;
    if (zone != QLatin1String("Z") && zone.size() >= 3) {
        offset = zone.mid(1, 2).toInt() * 3600 + zone.mid(3, 2).toInt() * 60;
        if (zone.at(0) == QLatin1Char('-'))
            offset = -offset;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

// Accepts only the whole numbers 0, 1 and 2; "1.5", "3" or text throws TypeMismatch, naming the
// property.
qint32 enumValue(const QString &name, const vb::Variant &value)
{
    const QString text = valueText(value).trimmed();
    double number = 0;
    if (!vb::parseNumber(text, number) || number != double(qint32(number)) || number < 0 || number > 2)
        throw vb::Error(vb::TypeMismatch, QStringLiteral("„%1“ ist kein zulässiger Wert für %2 (0, 1 oder 2).").arg(text, name));
    return qint32(number);
}

} // namespace

// Reports a failure through error and a null result. Cards after the first stay in m_otherCards
// and are written back after the contact on save. The file's modification time stands in for
// LastModificationTime when the card has no REV.
std::unique_ptr<VCardContact> VCardContact::load(const QString &filePath, QString &error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(filePath, file.errorString());
        return nullptr;
    }
    VCardReader reader(file.readAll());
    if (!reader.read()) {
        error = QStringLiteral("Die Datei „%1“ ist keine gültige vCard: %2").arg(filePath, reader.errorString());
        return nullptr;
    }
    std::unique_ptr<VCardContact> contact(new VCardContact);
    contact->m_card = reader.cards().first();
    contact->m_otherCards = reader.cards().mid(1);
    contact->m_filePath = filePath;
    contact->m_folderPath = QFileInfo(filePath).absolutePath();
    contact->m_fileTime = QFileInfo(filePath).lastModified();
    contact->assignSlots();
    return contact;
}

// Has no file path until save gives it one; the current time serves as the modification time until
// REV is written.
std::unique_ptr<VCardContact> VCardContact::create(const QString &folderPath)
{
    std::unique_ptr<VCardContact> contact(new VCardContact);
    contact->m_card.setVersion(QStringLiteral("4.0"));
    contact->m_folderPath = folderPath;
    contact->m_fileTime = QDateTime::currentDateTime();
    return contact;
}

// Works in two passes. First, properties tagged with X-DRCONVERT-FIELD claim their named slot, the
// first tag winning. Then untagged properties take the free slots by type: e-mails take Email1 to
// Email3 in file order, skipping slots that tagged ones hold, and a fourth e-mail gets none. A
// second ADR or URL of the same location gets no slot either.
void VCardContact::assignSlots()
{
    m_slots.clear();
    const QList<VCardProperty> &properties = m_card.properties();
    // Properties this system tagged with their slot come first, so that untagged ones
    // cannot take their place.
    for (int i = 0; i < properties.size(); ++i) {
        const QString field = properties.at(i).parameter(FieldParameter).value(0);
        if (!field.isEmpty() && !m_slots.contains(field))
            m_slots.insert(field, i);
    }
    int email = 1;
    for (int i = 0; i < properties.size(); ++i) {
        const VCardProperty &p = properties.at(i);
        if (p.hasParameter(FieldParameter))
            continue;
        const QStringList types = p.types();
        const QString location = p.location();
        auto take = [&](const QString &slot) {
            if (m_slots.contains(slot))
                return false;
            m_slots.insert(slot, i);
            return true;
        };
        if (p.name() == QLatin1String("TEL")) {
            const QString kind = telKind(types);
            for (const TelSlot &slot : telSlots()) {
                // take sits inside the condition, so a slot that is already held lets the loop go
                // on to the next matching slot, and only a successful take stops it.
                if (slot.kind == kind && (slot.location == QLatin1String("*") || slot.location == location) && take(slot.name))
                    break;
            }
        } else if (p.name() == QLatin1String("EMAIL")) {
            // email is not reset between properties, so each later e-mail starts at the slot after
            // the last one tried.
            while (email <= 3 && !take(QStringLiteral("Email%1Address").arg(email)))
                ++email;
        } else if (p.name() == QLatin1String("ADR")) {
            take(adrSlotFor(location));
        } else if (p.name() == QLatin1String("URL")) {
            take(urlSlotFor(location));
        }
    }
}

QString VCardContact::textOf(const QString &vcardName) const
{
    return m_card.text(vcardName);
}

QStringList VCardContact::componentsOf(const QString &vcardName) const
{
    const int i = m_card.indexOf(vcardName);
    return i < 0 ? QStringList() : m_card.properties().at(i).components();
}

// A card is a distribution list when either of the two kind properties says group, ignoring case;
// any other card is a contact.
QString VCardContact::typeName() const
{
    const QString kind = textOf(QStringLiteral("KIND")).trimmed();
    const QString appleKind = textOf(QStringLiteral("X-ADDRESSBOOKSERVER-KIND")).trimmed();
    if (kind.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0
        || appleKind.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(DistListItemTypeName);
    return QString::fromLatin1(ContactItemTypeName);
}

// Any name other than the two company forms gives "last, first"; empty parts are left out together
// with their separator.
vb::Variant VCardContact::derived(const QString &name) const
{
    const QString lower = name.toLower();
    const QString full = property(QStringLiteral("FullName")).stringValue();
    const QString company = property(QStringLiteral("CompanyName")).stringValue();
    const QString first = property(QStringLiteral("FirstName")).stringValue();
    const QString last = property(QStringLiteral("LastName")).stringValue();
    if (lower == QLatin1String("companyandfullname"))
        return joinNonEmpty({company, full}, QStringLiteral(", "));
    if (lower == QLatin1String("fullnameandcompany"))
        return joinNonEmpty({full, company}, QStringLiteral(", "));
    return joinNonEmpty({last, first}, QStringLiteral(", "));
}

// A card that is a group throws for every name. Otherwise the binding's kind picks how the value
// is read; every path ends in a value, and a missing property gives "".
vb::Variant VCardContact::property(const QString &name) const
{
    const Binding &b = bindingOf(name);
    if (typeName() != QLatin1String(ContactItemTypeName))
        throw vb::Error(vb::MemberNotSupported, QStringLiteral("Eine Verteilerliste hat keine Eigenschaft „%1“.").arg(name));
    switch (b.kind) {
    case Kind::Own:
    case Kind::Text:
        return textOf(b.vcardName);
    // Without an FN the full name is built from N as first, middle and last, joined by spaces,
    // with empty parts skipped.
    case Kind::FullName: {
        if (m_card.indexOf(b.vcardName) >= 0)
            return textOf(b.vcardName);
        const QStringList n = componentsOf(QStringLiteral("N"));
        return joinNonEmpty({n.value(1), n.value(2), n.value(0)}, QStringLiteral(" "));
    }
    case Kind::NamePart:
    case Kind::OrgPart:
        return componentsOf(b.vcardName).value(b.index);
    case Kind::Tel:
    case Kind::Email: {
        const int i = slotIndex(b.vcardName);
        return i < 0 ? QString() : m_card.properties().at(i).text();
    }
    // The raw value, not unescaped, matching setProperty, which stores URLs raw as well.
    case Kind::Url: {
        const int i = slotIndex(b.vcardName);
        return i < 0 ? QString() : m_card.properties().at(i).rawValue();
    }
    case Kind::AdrPart: {
        const int i = slotIndex(b.vcardName);
        return i < 0 ? QString() : m_card.properties().at(i).components().value(b.index);
    }
    case Kind::AdrLabel: {
        const int i = slotIndex(b.vcardName);
        return i < 0 ? QString() : m_card.properties().at(i).parameter(QStringLiteral("LABEL")).join(QLatin1Char(','));
    }
    // A stored type wins; otherwise an address has the type SMTP, and no address has none.
    case Kind::EmailType: {
        if (m_card.indexOf(b.vcardName) >= 0)
            return textOf(b.vcardName);
        const QString address = property(QStringLiteral("Email%1Address").arg(b.index)).stringValue();
        return address.isEmpty() ? QString() : QStringLiteral("SMTP");
    }
    // With both a full name and an address this gives "full name (address)"; otherwise just the
    // address, which may be "".
    case Kind::EmailDisplay: {
        const QString address = property(QStringLiteral("Email%1Address").arg(b.index)).stringValue();
        const QString full = property(QStringLiteral("FullName")).stringValue();
        if (address.isEmpty() || full.isEmpty())
            return address;
        return full + QStringLiteral(" (") + address + QLatin1Char(')');
    }
    // A missing or yearless BDAY reads as NoDate at midnight.
    case Kind::Birthday: {
        const QDate date = parseVCardDate(textOf(b.vcardName));
        return dateValue(QDateTime(date.isValid() ? date : NoDate, QTime(0, 0)));
    }
    // Falls back to the file's modification time, or for a new contact its creation time, when REV
    // is missing or unreadable.
    case Kind::Modified: {
        const QDateTime rev = parseVCardTimestamp(textOf(b.vcardName));
        return dateValue(rev.isValid() ? rev : m_fileTime);
    }
    // Only the first GENDER component counts: F and M map to their values, and anything else,
    // including an empty one, is unspecified.
    case Kind::Gender: {
        const QString sex = componentsOf(b.vcardName).value(0).trimmed().toUpper();
        return qint32(sex == QLatin1String("F") ? GenderFemale : sex == QLatin1String("M") ? GenderMale : GenderUnspecified);
    }
    // No text means normal; text that is not a number gives 0, since toInt returns 0 on failure.
    case Kind::Importance: {
        const QString text = textOf(b.vcardName).trimmed();
        return text.isEmpty() ? qint32(ImportanceNormal) : qint32(text.toInt());
    }
    // Falls back in turn to an own FileAs text, then "last, first", then the company name, then
    // the full name.
    case Kind::FileAs: {
        const QString own = textOf(b.vcardName);
        if (!own.isEmpty())
            return own;
        const QString lastFirst = derived(QStringLiteral("LastNameAndFirstName")).stringValue();
        if (!lastFirst.isEmpty())
            return lastFirst;
        const QString company = property(QStringLiteral("CompanyName")).stringValue();
        return company.isEmpty() ? property(QStringLiteral("FullName")) : vb::Variant(company);
    }
    case Kind::Derived:
        return derived(name);
    }
    return {};
}

// Uses the first property of that name or appends an empty one, and marks it touched so card() can
// drop it if it stays empty.
VCardProperty &VCardContact::propertyFor(const QString &vcardName)
{
    int i = m_card.indexOf(vcardName);
    if (i < 0) {
        m_card.properties().append(VCardProperty(vcardName, QString()));
        i = int(m_card.properties().size()) - 1;
    }
    touch(i);
    return m_card.properties()[i];
}

// A new property gets the slot's TYPE values and, when tagged, the field parameter, and is entered
// in m_slots at once so later writes to the same slot reuse it.
VCardProperty &VCardContact::slotProperty(const QString &slot, const QString &vcardName, const QStringList &types, bool tagged)
{
    int i = slotIndex(slot);
    if (i < 0) {
        VCardProperty p(vcardName, QString());
        if (!types.isEmpty())
            p.setParameter(QStringLiteral("TYPE"), types);
        if (tagged)
            p.setParameter(FieldParameter, {slot});
        m_card.properties().append(p);
        i = int(m_card.properties().size()) - 1;
        m_slots.insert(slot, i);
    }
    touch(i);
    return m_card.properties()[i];
}

// Writing an empty value where no property exists adds nothing, so clearing a property never adds
// an empty one to the card. A group card throws, just as in property.
void VCardContact::setProperty(const QString &name, const vb::Variant &value)
{
    const Binding &b = bindingOf(name);
    const QString canonical = standardContactProperty(name);
    if (typeName() != QLatin1String(ContactItemTypeName))
        throw vb::Error(vb::MemberNotSupported, QStringLiteral("Eine Verteilerliste hat keine Eigenschaft „%1“.").arg(name));
    const QString text = valueText(value);
    switch (b.kind) {
    case Kind::Own:
    case Kind::Text:
    case Kind::FileAs:
    case Kind::EmailType:
    case Kind::FullName:
        // FullName is the exception: it is written even when empty, so FN then exists, empty, and
        // overrides the name built from N.
        if (text.isEmpty() && m_card.indexOf(b.vcardName) < 0 && b.kind != Kind::FullName)
            return;
        propertyFor(b.vcardName).setText(text);
        return;
    case Kind::NamePart:
    case Kind::OrgPart: {
        if (text.isEmpty() && m_card.indexOf(b.vcardName) < 0)
            return;
        VCardProperty &p = propertyFor(b.vcardName);
        QStringList parts = p.components();
        // N is always padded to its five components, ORG only up to the index written: Department
        // on an empty ORG gives two components, "" and the department.
        const int size = b.kind == Kind::NamePart ? 5 : b.index + 1;
        while (parts.size() < size)
            parts.append(QString());
        parts[b.index] = text;
        p.setComponents(parts);
        return;
    }
    case Kind::Tel: {
        if (text.isEmpty() && slotIndex(b.vcardName) < 0)
            return;
        // The slot is always found, because every Tel binding is named after an entry of telSlots.
        const auto slot = std::find_if(telSlots().begin(), telSlots().end(), [&](const TelSlot &s) { return s.name == b.vcardName; });
        slotProperty(b.vcardName, QStringLiteral("TEL"), telTypes(*slot), slot->tagged).setText(text);
        return;
    }
    case Kind::Email:
        if (text.isEmpty() && slotIndex(b.vcardName) < 0)
            return;
        // Email2 and Email3 are tagged when created, because an EMAIL without types would
        // otherwise be read back into the first free slot.
        slotProperty(b.vcardName, QStringLiteral("EMAIL"), {}, b.index > 1).setText(text);
        return;
    case Kind::Url:
        if (text.isEmpty() && slotIndex(b.vcardName) < 0)
            return;
        slotProperty(b.vcardName, QStringLiteral("URL"), slotTypes(b.vcardName), false).setRawValue(text);
        return;
    case Kind::AdrPart: {
        if (text.isEmpty() && slotIndex(b.vcardName) < 0)
            return;
        VCardProperty &p = slotProperty(b.vcardName, QStringLiteral("ADR"), slotTypes(b.vcardName), false);
        QStringList parts = p.components();
        while (parts.size() < 7)
            parts.append(QString());
        parts[b.index] = text;
        p.setComponents(parts);
        return;
    }
    case Kind::AdrLabel: {
        if (text.isEmpty() && slotIndex(b.vcardName) < 0)
            return;
        VCardProperty &p = slotProperty(b.vcardName, QStringLiteral("ADR"), slotTypes(b.vcardName), false);
        // A label on a new ADR needs the seven empty components as its value.
        if (p.rawValue().isEmpty())
            p.setRawValue(QStringLiteral(";;;;;;"));
        if (text.isEmpty())
            p.removeParameter(QStringLiteral("LABEL"));
        else
            p.setParameter(QStringLiteral("LABEL"), {text});
        return;
    }
    // Only a date value is accepted, anything else non-empty throws. An empty value or NoDate
    // clears BDAY to an empty value, which card() then drops because the property is touched.
    case Kind::Birthday: {
        QDate date;
        if (!text.trimmed().isEmpty()) {
            if (!vb::isDate(value))
                throw vb::Error(vb::TypeMismatch, QStringLiteral("„%1“ ist kein Datum für Birthday.").arg(text));
            date = vb::dateTimeFromOleDate(vb::CDate(value).value).date();
        }
        if ((!date.isValid() || date == NoDate) && m_card.indexOf(b.vcardName) < 0)
            return;
        VCardProperty &p = propertyFor(b.vcardName);
        p.removeParameter(QStringLiteral("VALUE"));
        // Written in the basic form yyyyMMdd, with any VALUE parameter removed.
        p.setRawValue(date.isValid() && date != NoDate ? date.toString(QStringLiteral("yyyyMMdd")) : QString());
        return;
    }
    // Compares with what property reads now and writes nothing when equal, so a GENDER letter read
    // as unspecified is kept as it is.
    case Kind::Gender: {
        const qint32 gender = text.trimmed().isEmpty() ? GenderUnspecified : enumValue(canonical, value);
        if (property(canonical).longValue() == gender)
            return;   // keeps an "other" or "none" that has no value of its own here
        propertyFor(b.vcardName).setRawValue(gender == GenderFemale ? QStringLiteral("F") : gender == GenderMale ? QStringLiteral("M") : QString());
        return;
    }
    case Kind::Importance: {
        // Normal is stored as an empty value, and is not written at all when no property exists.
        const qint32 importance = text.trimmed().isEmpty() ? ImportanceNormal : enumValue(canonical, value);
        if (importance == ImportanceNormal && m_card.indexOf(b.vcardName) < 0)
            return;
        propertyFor(b.vcardName).setRawValue(importance == ImportanceNormal ? QString() : QString::number(importance));
        return;
    }
    // These are computed by property and cannot be set.
    case Kind::EmailDisplay:
    case Kind::Modified:
    case Kind::Derived:
        throw vb::Error(ReadOnlyPropertyError, QStringLiteral("Die Eigenschaft „%1“ kann nur gelesen werden.").arg(canonical));
    }
}

// Keeps the first spelling of each name, drops later duplicates without regard to case, and skips
// entries that have no X-NAME.
QStringList VCardContact::userPropertyNames() const
{
    QStringList names;
    for (const VCardProperty &p : m_card.properties()) {
        if (p.name() == UserPropertyName) {
            const QString name = p.parameter(UserNameParameter).value(0);
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
    }
    return names;
}

// The first user property of that name, ignoring case; null when there is none.
vb::Variant VCardContact::userProperty(const QString &name) const
{
    for (const VCardProperty &p : m_card.properties()) {
        if (p.name() == UserPropertyName && p.parameter(UserNameParameter).value(0).compare(name, Qt::CaseInsensitive) == 0)
            return p.text();
    }
    return vb::Variant::null();
}

// Builds the card to write without changing the contact. Touched properties that are now empty are
// left out, except FN. When no FN remains, one made from FullName, which may come from N, is put
// first.
VCard VCardContact::card() const
{
    VCard out;
    out.setVersion(QStringLiteral("4.0"));
    const QList<VCardProperty> &properties = m_card.properties();
    for (int i = 0; i < properties.size(); ++i) {
        const VCardProperty &p = properties.at(i);
        if (m_touched.contains(i) && p.name() != QLatin1String("FN") && isEmptyValue(p))
            continue;
        out.properties().append(p);
    }
    if (out.indexOf(QStringLiteral("FN")) < 0) {
        // Version 4.0 asks for a formatted name.
        VCardProperty fn(QStringLiteral("FN"), QString());
        fn.setText(property(QStringLiteral("FullName")).stringValue());
        out.properties().prepend(fn);
    }
    return out;
}

// A contact without a file gets a new UUID as its file name and, if it has none, as its UID. Each
// save sets REV to the current UTC time. A failed write throws PermissionDenied before m_card,
// m_touched and the slots are replaced.
void VCardContact::save()
{
    if (m_filePath.isEmpty()) {
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (m_card.indexOf(QStringLiteral("UID")) < 0)
            m_card.properties().append(VCardProperty(QStringLiteral("UID"), QStringLiteral("urn:uuid:") + uuid));
        m_filePath = QDir(m_folderPath).filePath(uuid + QStringLiteral(".vcf"));
    }
    const int rev = m_card.indexOf(QStringLiteral("REV"));
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    if (rev < 0)
        m_card.properties().append(VCardProperty(QStringLiteral("REV"), now));
    else
        m_card.properties()[rev].setRawValue(now);

    // Must come before card(), because the slot indices refer to m_card, and card() can drop
    // properties and move the rest.
    tagShiftedSlots();
    const VCard written = card();
    QList<VCard> cards{written};
    cards += m_otherCards;
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(VCardWriter::write(cards)) < 0 || !file.commit())
        throw vb::Error(vb::PermissionDenied,
                        QStringLiteral("Der Kontakt kann nicht in „%1“ gespeichert werden: %2").arg(m_filePath, file.errorString()));
    // The written card becomes the contact, so indices change; touched marks are cleared and slots
    // are assigned again from the new order.
    m_card = written;
    m_touched.clear();
    m_fileTime = QFileInfo(m_filePath).lastModified();
    assignSlots();
    if (m_written)
        m_written(m_filePath);
}

// A slot counts as held when it has a property that no write in this session left empty.
bool VCardContact::slotHeld(const QString &slot) const
{
    const int i = slotIndex(slot);
    return i >= 0 && !(m_touched.contains(i) && isEmptyValue(m_card.properties().at(i)));
}

// For example, when Email1 was cleared and Email2 still holds an address, Email2 gets the field
// tag, so after the reload assignSlots keeps it in Email2 instead of moving it to Email1.
void VCardContact::tagShiftedSlots()
{
    // A second number or address whose first is empty would be read as the first.
    static const QList<std::pair<QString, QStringList>> seconds{
        {QStringLiteral("Business2TelephoneNumber"), {QStringLiteral("BusinessTelephoneNumber")}},
        {QStringLiteral("Home2TelephoneNumber"), {QStringLiteral("HomeTelephoneNumber")}},
        {QStringLiteral("Email2Address"), {QStringLiteral("Email1Address")}},
        {QStringLiteral("Email3Address"), {QStringLiteral("Email1Address"), QStringLiteral("Email2Address")}},
    };
    for (const auto &[slot, earlier] : seconds) {
        if (!slotHeld(slot))
            continue;
        if (std::any_of(earlier.begin(), earlier.end(), [&](const QString &e) { return !slotHeld(e); }))
            m_card.properties()[slotIndex(slot)].setParameter(FieldParameter, {slot});
    }
}

// A contact that was never saved has nothing to delete. After deletion the callback gets the path,
// which is then cleared, so a later save writes a new file under a new name.
void VCardContact::remove()
{
    if (m_filePath.isEmpty())
        return;
    QFile file(m_filePath);
    if (!file.remove())
        throw vb::Error(vb::PermissionDenied,
                        QStringLiteral("Der Kontakt „%1“ kann nicht gelöscht werden: %2").arg(m_filePath, file.errorString()));
    if (m_written)
        m_written(m_filePath);
    m_filePath.clear();
}

} // namespace outlook
