/*
 * Holds one schema object of a store, its field list, its project-file form and its copies, and
 * turns columns reported by a live store into fields. The field list is a child made at
 * construction. Every method that walks or fills the fields goes through fieldList, which raises
 * ObjectVariableNotSet once the list is gone. The store kind that IsValidField checks comes from
 * the object's CDatabase, and reading columns is handed to that store's live side. addStoreColumn
 * and applyMySqlColumnType are the steps that turn a reported column into a field.
 */
#include "converter/model/CDatabaseObject.h"

#include "common/StringHelpers.h"
#include "common/SystemHelpers.h"
#include "common/TokenCoding.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/HandedOutObjects.h"
#include "converter/model/LiveStore.h"
#include "converter/model/ModelXml.h"
#include "converter/model/ObjectSlots.h"
#include "converter/model/SchemaXml.h"
#include "platform/ado/AdoEnums.h"

namespace {

// The whole number that a text begins with; 0 when it begins with no digit.
int leadingNumber(const QString &text)
{
    // Counts the leading digits: "12abc" gives end 2 and the number 12. "abc" gives an empty text,
    // whose toInt fails, so 0. A run of digits too long for an int also fails toInt and gives 0.
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    const int number = text.left(end).toInt(&ok);
    return ok ? number : 0;
}

quint8 toByte(int value)
{
    // Clamps before narrowing, so 300 becomes 255 and -1 becomes 0 instead of wrapping around.
    return quint8(qBound(0, value, 255));
}

} // namespace

// The list is made before Clear runs, so Clear empties a real list.
CDatabaseObject::CDatabaseObject(QObject *parent)
    : QObject(parent), m_fields(new CDatabaseObjectFields(this))
{
    Clear();
}

CDatabaseObject::~CDatabaseObject()
{
    // m_fields is a QPointer, so it is null here when the list was already deleted.
    if (m_fields)
        m_fields->Clear();
}

CConverter *CDatabaseObject::Converter() const
{
    return m_converter;
}

void CDatabaseObject::setConverter(CConverter *converter)
{
    m_converter = converter;
    // Keeps the field list on the same converter as the object.
    if (m_fields)
        m_fields->setConverter(converter);
}

CDatabase *CDatabaseObject::Database() const
{
    return m_database;
}

void CDatabaseObject::setDatabase(CDatabase *database)
{
    m_database = database;
}

void CDatabaseObject::setFields(CDatabaseObjectFields *fields)
{
    converter::replaceOwnedChild(this, m_fields, fields, "CDatabaseObject", "Fields");
    // The new list takes this object's converter, as setConverter would give it.
    fields->setConverter(m_converter);
}

CDatabaseObjectFields &CDatabaseObject::fieldList() const
{
    // ColumnByName catches this error, while Save, Load and Clone let it reach their callers.
    if (!m_fields)
        throw vb::Error(vb::ObjectVariableNotSet);
    return *m_fields;
}

int CDatabaseObject::nativeStoreType() const
{
    // An empty text makes the store judge its own connection text. An object without a store
    // reports 0.
    return m_database ? m_database->DatabaseTypeNative(QString()) : 0;
}

QString CDatabaseObject::Save(pugi::xml_node objRootNode)
{
    using converter::writeAttributes;
    CXMLADO *xml = converter::xmlOf(m_converter);
    // Index and Key are written but Load does not read them back, so a loaded object keeps the
    // values it had.
    writeAttributes(m_converter, objRootNode,
                    {{"Index", QString::number(Index)},
                     {"Name", Name},
                     {"ObjectType", QString::number(ObjectType)},
                     {"Key", Key}});
    // SQL goes into a CDATA child, so statement text needs no attribute escaping.
    CXMLADO::AppendChild(objRootNode, xml->CreateCData(QStringLiteral("SQL"), SQL));
    writeAttributes(m_converter, objRootNode, {{"Visible", common::BoolToStr(Visible)}});
    // The object's result is whatever the field list's Save returns.
    return fieldList().Save(CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("Fields"))));
}

QString CDatabaseObject::Load(pugi::xml_node objRootNode)
{
    using namespace converter;
    // The step is read before the try so that the failure text can name it.
    const QString step = schema::readStep(objRootNode);
    try {
        CXMLADO *xml = xmlOf(m_converter);
        Name = xml->ReadAttribute(objRootNode, QStringLiteral("Name"), vb::Variant(QString()));
        ObjectType = readNumberAttribute(m_converter, objRootNode, QStringLiteral("ObjectType"), 0);
        SQL = xml->ReadNode(QStringLiteral("SQL"), objRootNode, vb::Variant(QString()));
        Visible = readFlagAttribute(m_converter, objRootNode, QStringLiteral("Visible"), true);
        // The path is taken from the document's root element, where a project file holds
        // no such element: the columns are read from the live store when first asked for.
        return fieldList().Load(QString::fromUtf8(objRootNode.name()) + QStringLiteral("/Fields"));
    } catch (...) {
        // Any exception becomes a text naming the step. Values assigned before the failure stay
        // assigned.
        return schema::failedStepText(step);
    }
}

bool CDatabaseObject::IsValidField(int inDataType) const
{
    // Only MySQL stores refuse types; every other kind accepts all of them.
    if (nativeStoreType() != dbtMySQL)
        return true;
    switch (inDataType) {
    case ado::adEmpty: case ado::adIDispatch: case ado::adError: case ado::adVariant: case ado::adIUnknown:
    case ado::adBinary: case ado::adUserDefined: case ado::adPropVariant: case ado::adVarBinary:
    case ado::adLongVarBinary:
        return false;
    default:
        return true;
    }
}

CDatabaseObject *CDatabaseObject::Clone() const
{
    // The copy has no parent, converter or store. keepUntilAdopted is given the original and the
    // copy.
    auto *copy = new CDatabaseObject;
    copy->Index = Index;
    copy->Key = Key;
    copy->Name = Name;
    copy->ObjectType = ObjectType;
    copy->SQL = SQL;
    copy->Visible = Visible;
    // Each field is cloned into the copy's own list, so the two objects share no fields.
    for (CDatabaseObjectField *field : fieldList().Fields())
        copy->fieldList().AddObject(field->Clone());
    converter::keepUntilAdopted(this, copy);
    return copy;
}

vb::Variant CDatabaseObject::Clear()
{
    Index = 0;
    Key.clear();
    Name.clear();
    ObjectType = dboTable;
    SQL.clear();
    Visible = false;
    // The list is emptied, not replaced, so the object keeps the same Fields object.
    if (m_fields)
        m_fields->Clear();
    return {};
}

CDatabaseObjectField *CDatabaseObject::ColumnByName(const QString &szColumnName) const
{
    try {
        for (CDatabaseObjectField *field : fieldList().Fields()) {
            if (common::StrEqual(field->Name, szColumnName))
                return field;
        }
    } catch (const vb::Error &) {
        // An object without a field list has no such column.
    }
    return nullptr;
}

QString CDatabaseObject::LoadColumns(ado::Connection *connection)
{
    if (!m_database) {
        try {
            // The error is raised and caught at once, so the result is the usual column-reading
            // failure text naming "Open Recordset" and the object's name.
            throw vb::Error(vb::ObjectVariableNotSet);
        } catch (const vb::Error &) {
            return converter::schema::columnReadingFailure(QStringLiteral("Open Recordset ") + Name);
        }
    }
    return m_database->live().loadColumns(*this, connection);
}

CDatabaseObjectField *CDatabaseObject::addStoreColumn(const StoreColumn &column)
{
    // On a MySQL store this drops the types that IsValidField refuses, so that column gets no
    // field.
    if (!IsValidField(column.type))
        return nullptr;
    // Target stores receive only clean names, so their columns are listed that way.
    const QString name =
        m_database && m_database->DatabaseDirection() == dbdTarget ? common::SafeName(column.name) : column.name;
    CDatabaseObjectField *field = fieldList().Add();
    field->Name = name;
    field->ColumnName = name;
    // A reported column starts at width "20", while Clear sets "50".
    field->ColumnWidth = QStringLiteral("20");
    field->DefinedSize = column.definedSize == -1 ? 255 : column.definedSize;
    // A MySQL store never reaches this mapping, since IsValidField already refused adIUnknown
    // there.
    field->FieldType = column.type == ado::adIUnknown ? ado::adBSTR : column.type;
    // Store values outside 0..255 are clamped rather than wrapped.
    field->NumericScale = toByte(column.numericScale);
    field->Precision = toByte(column.precision);
    field->Status = column.status;
    return field;
}

void CDatabaseObject::applyMySqlColumnType(CDatabaseObjectField *field, const QString &typeText)
{
    const QString type = typeText.trimmed();
    if (!field || type.isEmpty())
        return;
    QString kept = type;
    const qsizetype open = type.indexOf(QLatin1Char('('));
    const qsizetype close = type.indexOf(QLatin1Char(')'));
    // Only the text between the first "(" and the first ")" after it is kept. A type without them
    // is parsed whole, so "int" yields the size 0.
    if (open >= 0 && close > open)
        kept = type.mid(open + 1, close - open - 1);
    const qsizetype comma = kept.indexOf(QLatin1Char(','));
    // "decimal(10,2)" keeps "10,2": DefinedSize becomes 10 and Precision becomes 2, at most ten
    // characters after the comma being read. NumericScale is left as it was.
    if (comma >= 0) {
        field->DefinedSize = leadingNumber(kept.left(comma).trimmed());
        field->Precision = toByte(leadingNumber(kept.mid(comma + 1, 10).trimmed()));
    } else {
        // "varchar(50)" keeps "50", so DefinedSize becomes 50.
        field->DefinedSize = leadingNumber(kept.trimmed());
    }
}
