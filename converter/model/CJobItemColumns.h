#pragma once

#include <QObject>
#include <QPointer>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/OwnedItems.h"

class CConverter;

// The column list of a job item; in the target item it is the job's column mapping.
class DRC_CONVERTER_EXPORT CJobItemColumns : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(converter::ModelCollection *Columns READ collection WRITE setCollection)

public:
    Q_INVOKABLE explicit CJobItemColumns(QObject *parent = nullptr);
    ~CJobItemColumns() override;

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    // The keyed collection under the list. The list owns the columns it holds.
    converter::ItemsView<CJobItemColumn> Columns() const { return m_items.view(); }
    // The same collection as scripts reach it; setting takes another list's collection,
    // which both lists then hold.
    converter::ModelCollection *collection() const { return m_items.collectionObject(); }
    void setCollection(converter::ModelCollection *collection);

    Q_INVOKABLE CJobItemColumn *Add();
    Q_INVOKABLE vb::Variant Remove(const vb::Variant &Index);
    Q_INVOKABLE CJobItemColumn *Item(const vb::Variant &Index) const;
    Q_INVOKABLE int Count() const;
    Q_INVOKABLE void DebugItems() const;
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode, pugi::xml_node objNode);

    // Takes over a column made elsewhere (a clone) under the key it carries.
    void adopt(CJobItemColumn *column);

private:
    converter::OwnedItems<CJobItemColumn> m_items;
    QPointer<CConverter> m_converter;
};
