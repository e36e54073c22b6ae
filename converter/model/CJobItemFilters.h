#pragma once

#include <QObject>
#include <QPointer>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/OwnedItems.h"

class CConverter;

// The filter conditions of a job item, in the order they are joined.
class DRC_CONVERTER_EXPORT CJobItemFilters : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    // The list has no reading of its back reference of its own; moc needs one for the property.
    Q_PROPERTY(CConverter *Converter READ backReference WRITE setConverter)

public:
    Q_INVOKABLE explicit CJobItemFilters(QObject *parent = nullptr);
    ~CJobItemFilters() override;

    void setConverter(CConverter *converter);
    CConverter *backReference() const;

    // The filters in the order they are joined.
    converter::ItemsView<CJobItemFilter> Filters() const { return m_items.view(); }

    Q_INVOKABLE CJobItemFilter *Add();
    Q_INVOKABLE vb::Variant Remove(const vb::Variant &Index);
    Q_INVOKABLE CJobItemFilter *Item(const vb::Variant &Index) const;
    Q_INVOKABLE int Count() const;
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode, pugi::xml_node objNode);

private:
    converter::OwnedItems<CJobItemFilter> m_items;
    QPointer<CConverter> m_converter;
};
