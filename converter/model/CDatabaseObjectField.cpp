/*
 * Holds one column of a schema object: its name, size, type attributes and values, a copy of all
 * of them, a reset to defaults, and its project-file form. Save writes only the schema attributes,
 * never the three values. Load reads back all of those attributes except Index and Key. A failure
 * while loading is turned into the step text instead of raising.
 */
#include "converter/model/CDatabaseObjectField.h"

#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/HandedOutObjects.h"
#include "converter/model/ModelXml.h"
#include "converter/model/SchemaXml.h"

CDatabaseObjectField::CDatabaseObjectField(QObject *parent) : QObject(parent)
{
    // Clear gives the defaults: width "50", FieldType 13, every value an empty text.
    Clear();
}

CDatabaseObjectField::~CDatabaseObjectField() = default;

CConverter *CDatabaseObjectField::Converter() const
{
    return m_converter;
}

void CDatabaseObjectField::setConverter(CConverter *converter)
{
    m_converter = converter;
}

CDatabaseObjectField *CDatabaseObjectField::Clone() const
{
    auto *copy = new CDatabaseObjectField;
    copy->Index = Index;
    copy->Key = Key;
    copy->Name = Name;
    copy->ColumnName = ColumnName;
    copy->ColumnWidth = ColumnWidth;
    copy->ActualSize = ActualSize;
    copy->DefinedSize = DefinedSize;
    copy->NumericScale = NumericScale;
    copy->OriginalValue = OriginalValue;
    copy->Precision = Precision;
    copy->Status = Status;
    copy->FieldType = FieldType;
    copy->UnderlyingValue = UnderlyingValue;
    copy->Value = Value;
    // The copy has no parent and no converter. keepUntilAdopted is given the original and the
    // copy.
    converter::keepUntilAdopted(this, copy);
    return copy;
}

vb::Variant CDatabaseObjectField::Clear()
{
    Index = 0;
    Key.clear();
    Name.clear();
    ColumnName.clear();
    ColumnWidth = QStringLiteral("50");
    ActualSize = 0;
    DefinedSize = 0;
    NumericScale = 0;
    OriginalValue = vb::Variant(QString());
    Precision = 0;
    Status = 0;
    // The same type that StoreColumn starts with and that Load falls back to.
    FieldType = 13;
    UnderlyingValue = vb::Variant(QString());
    Value = vb::Variant(QString());
    return {};
}

QString CDatabaseObjectField::Save(pugi::xml_node objRootNode)
{
    // Value, OriginalValue and UnderlyingValue are not written, so a loaded field keeps whatever
    // values it already had.
    converter::writeAttributes(m_converter, objRootNode,
                                       {{"Index", QString::number(Index)},
                                        {"Key", Key},
                                        {"Name", Name},
                                        {"ColumnName", ColumnName},
                                        {"ColumnWidth", ColumnWidth},
                                        {"ActualSize", QString::number(ActualSize)},
                                        {"DefinedSize", QString::number(DefinedSize)},
                                        {"NumericScale", QString::number(NumericScale)},
                                        {"Precision", QString::number(Precision)},
                                        {"Status", QString::number(Status)},
                                        {"FieldType", QString::number(FieldType)}});
    // Writing the attributes has no failure text of its own, so the result is always empty.
    return QString();
}

QString CDatabaseObjectField::Load(pugi::xml_node objRootNode)
{
    using namespace converter;
    const QString step = schema::readStep(objRootNode);
    try {
        CXMLADO *xml = xmlOf(m_converter);
        Name = xml->ReadAttribute(objRootNode, QStringLiteral("Name"), vb::Variant(QString()));
        ColumnName = xml->ReadAttribute(objRootNode, QStringLiteral("ColumnName"), vb::Variant(QString()));
        // A missing width reads as "20", unlike the "50" that Clear sets.
        ColumnWidth = xml->ReadAttribute(objRootNode, QStringLiteral("ColumnWidth"), vb::Variant(QStringLiteral("20")));
        ActualSize = readNumberAttribute(m_converter, objRootNode, QStringLiteral("ActualSize"), 0);
        DefinedSize = readNumberAttribute(m_converter, objRootNode, QStringLiteral("DefinedSize"), 0);
        NumericScale = schema::readByteAttribute(m_converter, objRootNode, QStringLiteral("NumericScale"), 0);
        Precision = schema::readByteAttribute(m_converter, objRootNode, QStringLiteral("Precision"), 0);
        Status = readNumberAttribute(m_converter, objRootNode, QStringLiteral("Status"), 0);
        FieldType = readNumberAttribute(m_converter, objRootNode, QStringLiteral("FieldType"), 13);
        return QString();
    } catch (...) {
        // Any exception gives the step text. Attributes read before the failure keep their new
        // values, and the later ones keep their old values.
        return schema::failedStepText(step);
    }
}
