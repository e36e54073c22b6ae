#include "converter/model/CJobItemFilters.h"

#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"

CJobItemFilters::CJobItemFilters(QObject *parent) : QObject(parent) {}

CJobItemFilters::~CJobItemFilters() = default;

void CJobItemFilters::setConverter(CConverter *converter)
{
    m_converter = converter;
}

CConverter *CJobItemFilters::backReference() const
{
    return m_converter;
}

CJobItemFilter *CJobItemFilters::Add()
{
    CJobItemFilter *filter = m_items.add(this);
    filter->setConverter(m_converter);
    return filter;
}

vb::Variant CJobItemFilters::Remove(const vb::Variant &Index)
{
    m_items.remove(Index);
    return {};
}

CJobItemFilter *CJobItemFilters::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CJobItemFilters::Count() const
{
    return m_items.count();
}

vb::Variant CJobItemFilters::Clear()
{
    m_items.clear();
    return {};
}

QString CJobItemFilters::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    xml->WriteNodeAttribute(objRootNode, QStringLiteral("Count"), QString::number(Count()));
    QString result;
    for (CJobItemFilter *filter : m_items) {
        pugi::xml_node element = CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("Filter")));
        filter->Save(element);
        result.clear();
    }
    return result;
}

QString CJobItemFilters::Load(const QString &szTreeNode, pugi::xml_node objNode)
{
    const pugi::xml_node list = converter::xmlOf(m_converter)->FindNode(szTreeNode, objNode);
    QString result;
    if (!list)
        return result;
    for (const pugi::xml_node &child : converter::elementChildren(list))
        result = Add()->Load(child);
    return result;
}
