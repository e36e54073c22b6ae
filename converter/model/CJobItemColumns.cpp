/*
 * Wraps an owning keyed collection of job item columns, giving scripts Add, Remove, Item and Count
 * and saving the columns as JobItemColumn elements. Every column made through Add or Load receives
 * the list's converter when it is created.
 */
#include "converter/model/CJobItemColumns.h"

#include "converter/model/CConverter.h"
#include "converter/model/ModelXml.h"

// m_items is given the list itself as its owner, so the columns it holds live under this object.
CJobItemColumns::CJobItemColumns(QObject *parent) : QObject(parent), m_items(this) {}

CJobItemColumns::~CJobItemColumns() = default;

CConverter *CJobItemColumns::Converter() const
{
    return m_converter;
}

void CJobItemColumns::setConverter(CConverter *converter)
{
    // Only the list's own link changes. Columns already held keep their converter, and only later
    // Add calls pick up the new one.
    m_converter = converter;
}

CJobItemColumn *CJobItemColumns::Add()
{
    CJobItemColumn *column = m_items.add();
    column->setConverter(m_converter);
    return column;
}

void CJobItemColumns::adopt(CJobItemColumn *column)
{
    m_items.adopt(column);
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
    converter::saveItems(m_converter, m_items, objRootNode, QStringLiteral("JobItemColumn"), true);
    return QString();
}

QString CJobItemColumns::Load(const QString &szTreeNode, pugi::xml_node objNode)
{
    // Each loaded element is created through Add, so it already carries the converter that its own
    // Load reads XML through.
    converter::loadItems(m_converter, szTreeNode, objNode, [this] { return Add(); });
    return QString();
}

void CJobItemColumns::setCollection(converter::ModelCollection *collection)
{
    m_items.takeCollection(collection, "CJobItemColumns", "Columns");
}
