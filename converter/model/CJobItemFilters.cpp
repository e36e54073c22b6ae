/*
 * Keeps a job item's filters in an owned list and gives each new filter the list's converter back
 * reference. Load creates its filters through Add, so loaded filters get that reference too; Save
 * writes every filter as a "Filter" node.
 */
#include "converter/model/CJobItemFilters.h"

#include "converter/model/CConverter.h"
#include "converter/model/ModelXml.h"

CJobItemFilters::CJobItemFilters(QObject *parent) : QObject(parent), m_items(this) {}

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
    CJobItemFilter *filter = m_items.add();
    // The reference is copied when the filter is made, so setConverter reaches only filters added
    // after it.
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
    return converter::saveItems(m_converter, m_items, objRootNode, QStringLiteral("Filter"), false);
}

QString CJobItemFilters::Load(const QString &szTreeNode, pugi::xml_node objNode)
{
    return converter::loadItems(m_converter, szTreeNode, objNode, [this] { return Add(); });
}
