/*
 * Holds one column entry of a job item and moves it to and from XML attributes. Clear sets the
 * defaults, which the constructor applies. Load reads the names, width, visibility and field type,
 * then derives Quote and DefaultValue from the type, because Save writes neither of them. Clone
 * makes a free-standing copy that a column list can adopt later.
 */
#include "converter/model/CJobItemColumn.h"

#include "common/SystemHelpers.h"
#include "common/TokenCoding.h"
#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/HandedOutObjects.h"
#include "converter/model/ModelXml.h"

CJobItemColumn::CJobItemColumn(QObject *parent) : QObject(parent)
{
    // This overwrites the header's initial values, so a fresh column starts with Clear's values,
    // for example a width of "100".
    Clear();
}

CConverter *CJobItemColumn::Converter() const
{
    return m_converter;
}

void CJobItemColumn::setConverter(CConverter *converter)
{
    m_converter = converter;
}

vb::Variant CJobItemColumn::Clear()
{
    // Resets every stored field plus Quote and DefaultValue but keeps the converter link, so a
    // cleared column still reads and writes XML through the same converter.
    Index = 0;
    SourceColumn.clear();
    TargetColumn.clear();
    Key.clear();
    Name.clear();
    DisplayName.clear();
    Visible = true;
    ColumnWidth = QStringLiteral("100");
    FieldType = 13;
    Quote.clear();
    DefaultValue = vb::Variant(QString());
    return {};
}

void CJobItemColumn::deriveQuoteAndDefault()
{
    Quote = GetQuoteAndDefault(FieldType, DefaultValue);
}

vb::Variant CJobItemColumn::Save(pugi::xml_node objRootNode)
{
    converter::writeAttributes(m_converter, objRootNode,
                               {{"Index", QString::number(Index)},
                                {"Key", Key},
                                {"Name", Name},
                                {"DisplayName", DisplayName},
                                {"Visible", common::BoolToStr(Visible)},
                                {"ColumnWidth", ColumnWidth},
                                {"SourceColumn", SourceColumn},
                                {"TargetColumn", TargetColumn},
                                {"FieldType", QString::number(FieldType)}});
    return {};
}

QString CJobItemColumn::Load(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    // Index and Key are not read here. A missing ColumnWidth attribute gives "20", not Clear's
    // "100".
    Name = xml->ReadAttribute(objRootNode, QStringLiteral("Name"), vb::Variant(QString()));
    DisplayName = xml->ReadAttribute(objRootNode, QStringLiteral("DisplayName"), vb::Variant(QString()));
    Visible = converter::readFlagAttribute(m_converter, objRootNode, QStringLiteral("Visible"), true);
    ColumnWidth = xml->ReadAttribute(objRootNode, QStringLiteral("ColumnWidth"), vb::Variant(QStringLiteral("20")));
    SourceColumn = xml->ReadAttribute(objRootNode, QStringLiteral("SourceColumn"), vb::Variant(QString()));
    TargetColumn = xml->ReadAttribute(objRootNode, QStringLiteral("TargetColumn"), vb::Variant(QString()));
    FieldType = converter::readNumberAttribute(m_converter, objRootNode, QStringLiteral("FieldType"), 13);
    // Must run after FieldType is read, since Quote and DefaultValue are derived from it.
    deriveQuoteAndDefault();
    return QString();
}

CJobItemColumn *CJobItemColumn::Clone() const
{
    auto *copy = new CJobItemColumn;
    copy->ColumnWidth = ColumnWidth;
    copy->m_converter = m_converter;
    copy->FieldType = FieldType;
    copy->Index = Index;
    copy->Key = Key;
    copy->Name = Name;
    copy->SourceColumn = SourceColumn;
    copy->Visible = Visible;
    copy->Quote = Quote;
    copy->DefaultValue = DefaultValue;
    // Only the target-side names pass through SafeName; SourceColumn, Name and Key are copied
    // unchanged.
    copy->DisplayName = common::SafeName(DisplayName);
    copy->TargetColumn = common::SafeName(TargetColumn);
    // The copy is created without a parent and registered through keepUntilAdopted; a list takes
    // it over with CJobItemColumns::adopt.
    converter::keepUntilAdopted(this, copy);
    return copy;
}
