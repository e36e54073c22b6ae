// The mapping between a contact and a record of the contact folder's recordset.

#include "converter/data/COutLook.h"

#include <QDateTime>

#include "common/ErrorText.h"
#include "converter/model/FieldTypes.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/outlook/ContactFolder.h"
#include "platform/outlook/ContactItem.h"
#include "platform/outlook/ContactProperties.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

// Size of every text column, standard or user-defined.
constexpr int TextSize = 250;

struct Column
{
    QString name;
    int type;
    int size;
};

// Built once, in the order of standardContactProperties: Birthday and LastModificationTime get
// date types, and every other property gets a wide text column of TextSize.
const QList<Column> &standardColumns()
{
    static const QList<Column> columns = [] {
        QList<Column> list;
        for (const QString &name : outlook::standardContactProperties()) {
            if (name == QLatin1String("Birthday"))
                list.append({name, ado::adDBDate, 15});
            else if (name == QLatin1String("LastModificationTime"))
                list.append({name, ado::adDate, 20});
            else
                list.append({name, ado::adWChar, TextSize});
        }
        return list;
    }();
    return columns;
}

// Shown, never written back: they are made from other properties or by the store.
bool isWrittenBack(const QString &name)
{
    static const QStringList readOnly{
        QStringLiteral("CompanyAndFullName"), QStringLiteral("Email1DisplayName"), QStringLiteral("Email2DisplayName"),
        QStringLiteral("Email3DisplayName"), QStringLiteral("FullNameAndCompany"), QStringLiteral("LastModificationTime"),
        QStringLiteral("LastNameAndFirstName")};
    return !readOnly.contains(name);
}

// "No date" of a contact folder becomes Null; a date keeps the precision of its column
// (the day for Birthday, the second for LastModificationTime).
vb::Variant recordDate(const QString &name, const vb::Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return vb::Variant::null();
    // A value that is not a date is compared as trimmed text with the no-date text; any other text
    // passes unchanged.
    if (value.type() != vb::vbDate) {
        if (vb::CStr(value).trimmed().compare(QLatin1String("01.01.4501"), Qt::CaseInsensitive) == 0)
            return vb::Variant::null();
        return value;
    }
    QDate date;
    int second = 0;
    // Split into day and second of day, so Birthday is rejoined at second 0: a birthday at 14:30
    // keeps only its day.
    vb::splitOleDate(value.dateValue(), date, second);
    if (date == QDate(4501, 1, 1))
        return vb::Variant::null();
    return vb::Variant::fromDate(vb::joinOleDate(date, name == QLatin1String("Birthday") ? 0 : second));
}

// A contact has no empty text: its empty field is read as Null.
vb::Variant recordText(const vb::Variant &value)
{
    // Only an empty string turns into Null; every other value passes as it is.
    return value.isString() && value.stringValue().isEmpty() ? vb::Variant::null() : value;
}

} // namespace

// Either appends a column definition (in create mode, where the value is unused) or sets the value
// of the named column. Failures go to reportCaught under a label naming the step and the column,
// never to the caller.
void COutLook::SetOrCreateField(ado::Recordset &rs, const QString &name, int type, int size, int attributes, bool create,
                                const vb::Variant &value)
{
    const QString step = (create ? QStringLiteral("Create Field -> ") : QStringLiteral("Set Fieldvalue -> ")) + name;
    try {
        if (create) {
            rs.fields()->Append(name, type, size, attributes);
            return;
        }
        const int index = rs.fields()->indexOf(name);
        if (index < 0)
            throw vb::Error(vb::InvalidProcedureCall, QStringLiteral("Die Datensatzgruppe hat keine Spalte „%1“.").arg(name));
        // Date columns go through recordDate, all others through recordText.
        rs.fields()->at(index)->setValue(IsDateType(type) ? recordDate(name, value) : recordText(value));
    } catch (...) {
        reportCaught(step);
    }
}

// Defines the recordset's columns without a contact, then opens the recordset.
void COutLook::CreateRecordFields()
{
    ItemToRecord(nullptr, true);
}

// Has two modes: create defines the columns and opens the recordset; otherwise the item becomes a
// new record written by UpdateBatch. Only an item that is not a contact returns false. Every other
// failure is reported per step, and the result is still true.
bool COutLook::ItemToRecord(outlook::ContactItem *item, bool create)
{
    // A null item passes this test; in fill mode it yields a record of empty values.
    if (item && item->typeName() != QLatin1String(outlook::ContactItemTypeName))
        return false;
    ado::Recordset &rs = records();
    try {
        // AddNew comes before the fields are set, so the values fill a new row rather than the
        // current one.
        if (!create)
            rs.AddNew();
    } catch (...) {
        reportCaught(QString());
    }
    for (const Column &column : standardColumns()) {
        try {
            const vb::Variant value = item && !create ? item->property(column.name) : vb::Variant();
            SetOrCreateField(rs, column.name, column.type, column.size, ado::adFldIsNullable, create, value);
        } catch (...) {
            reportCaught(QString());
        }
    }
    try {
        // The columns of the user-defined fields: the folder's own, since no contact is
        // made to stand as their template.
        const QStringList userProperties = create ? (m_folder ? m_folder->userPropertyNames() : QStringList())
                                                  : item ? item->userPropertyNames() : QStringList();
        // Create mode took the names from the folder and fill mode from the item; with neither,
        // the loop adds nothing.
        for (const QString &name : userProperties) {
            const vb::Variant value = create ? vb::Variant() : item->userProperty(name);
            // In fill mode the type passed matters only for the date test; a column's own type is
            // fixed when it is created.
            SetOrCreateField(rs, name, create ? ado::adWChar : ado::adEmpty, TextSize, ado::adFldIsNullable, create, value);
        }
    } catch (...) {
        reportCaught(QString());
    }
    try {
        // Open comes only after every column has been appended.
        if (create)
            rs.Open();
        else
            rs.UpdateBatch(ado::adAffectAll);
    } catch (...) {
        reportCaught(QString());
    }
    return true;
}

// Writes the current record into a contact's standard properties and saves it; user-defined
// properties are not written. A null item raises, a non-contact returns false, and a failing
// column is reported while the others go on.
bool COutLook::RecordToItem(outlook::ContactItem *item)
{
    if (!item)
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Es gibt keinen Kontakt zum Schreiben."));
    if (item->typeName() != QLatin1String(outlook::ContactItemTypeName))
        return false;
    ado::Recordset &rs = records();
    for (const Column &column : standardColumns()) {
        if (!isWrittenBack(column.name))
            continue;
        try {
            const int index = rs.fields()->indexOf(column.name);
            if (index < 0)
                throw vb::Error(vb::InvalidProcedureCall,
                                QStringLiteral("Die Datensatzgruppe hat keine Spalte „%1“.").arg(column.name));
            const vb::Variant value = rs.fields()->at(index)->value();
            if (column.name == QLatin1String("Birthday")) {
                // A Null Birthday leaves the contact's birthday as it was.
                if (!value.isNull())
                    item->setProperty(column.name, value);
            } else {
                // A property keeps the text as it came, blanks around it included: they are
                // part of the value. A contact has no Null: Null is the empty property.
                item->setProperty(column.name,
                                  vb::Variant(value.isNull() || value.isEmpty() ? QString() : vb::CStr(value)));
            }
        } catch (...) {
            reportCaught(QString());
        }
    }
    // Saved even when some columns were reported as failed.
    item->save();
    return true;
}
