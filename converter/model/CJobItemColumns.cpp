#include "converter/model/CJobItemColumns.h"

#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"
#include "converter/model/UiYield.h"


CJobItemColumns::CJobItemColumns(QObject *parent) : QObject(parent) {}

CJobItemColumns::~CJobItemColumns() = default;

CConverter *CJobItemColumns::Converter() const
{
    return m_converter;
}

void CJobItemColumns::setConverter(CConverter *converter)
{
    m_converter = converter;
}

CJobItemColumn *CJobItemColumns::Add()
{
    CJobItemColumn *column = m_items.add(this);
    column->setConverter(m_converter);
    return column;
}

void CJobItemColumns::adopt(CJobItemColumn *column)
{
    m_items.adopt(column, this);
}

vb::Variant CJobItemColumns::Remove(const vb::Variant &Index)
{
    m_items.remove(Index);
    return {};
}

CJobItemColumn *CJobItemColumns::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CJobItemColumns::Count() const
{
    return m_items.count();
}

void CJobItemColumns::DebugItems() const {}

vb::Variant CJobItemColumns::Clear()
{
    m_items.clear();
    return {};
}

QString CJobItemColumns::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    xml->WriteNodeAttribute(objRootNode, QStringLiteral("Count"), QString::number(Count()));
    for (CJobItemColumn *column : m_items) {
        converter::yieldToUi();
        pugi::xml_node element = CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("JobItemColumn")));
        column->Save(element);
    }
    return QString();
}

QString CJobItemColumns::Load(const QString &szTreeNode, pugi::xml_node objNode)
{
    const pugi::xml_node list = converter::xmlOf(m_converter)->FindNode(szTreeNode, objNode);
    if (!list)
        return QString();
    for (const pugi::xml_node &child : converter::elementChildren(list))
        Add()->Load(child);
    return QString();
}
