#include "converter/model/CJobItemColumns.h"

#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/CollectionKeys.h"
#include "converter/model/ModelXml.h"

#include <QCoreApplication>

CJobItemColumns::CJobItemColumns(QObject *parent) : QObject(parent) {}

CJobItemColumns::~CJobItemColumns()
{
    Clear();
}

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
    auto *column = new CJobItemColumn(this);
    column->Clear();
    column->setConverter(m_converter);
    column->Index = converter::nextFreeNumber(m_items);
    column->Key = QString::number(column->Index);
    m_items.add(column, column->Key);
    return column;
}

void CJobItemColumns::adopt(CJobItemColumn *column)
{
    column->setParent(this);
    try {
        m_items.add(column, column->Key);
    } catch (...) {
        delete column;
        throw;
    }
}

vb::Variant CJobItemColumns::Remove(const vb::Variant &Index)
{
    delete m_items.remove(Index);
    return {};
}

CJobItemColumn *CJobItemColumns::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CJobItemColumns::Count() const
{
    return int(m_items.count());
}

void CJobItemColumns::DebugItems() const {}

vb::Variant CJobItemColumns::Clear()
{
    const auto items = m_items.items();
    for (CJobItemColumn *column : items)
        column->Clear();
    m_items.clear();
    qDeleteAll(items);
    return {};
}

QString CJobItemColumns::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    xml->WriteNodeAttribute(objRootNode, QStringLiteral("Count"), QString::number(Count()));
    for (CJobItemColumn *column : m_items) {
        QCoreApplication::processEvents();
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
