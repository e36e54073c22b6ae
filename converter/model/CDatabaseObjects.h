#pragma once

#include <QObject>
#include <QPointer>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/OwnedItems.h"

class CConverter;
class CDatabase;

// The tables, views and procedures of one store: its schema as the converter keeps it.
class DRC_CONVERTER_EXPORT CDatabaseObjects : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(CDatabase *Database READ Database WRITE setDatabase)
    Q_PROPERTY(converter::ModelCollection *Objects READ collection WRITE setCollection)

public:
    Q_INVOKABLE explicit CDatabaseObjects(QObject *parent = nullptr);
    ~CDatabaseObjects() override;

    CConverter *Converter() const;
    void setConverter(CConverter *converter);
    CDatabase *Database() const;
    void setDatabase(CDatabase *database);

    // The keyed collection under the list, which owns the objects it holds.
    converter::ItemsView<CDatabaseObject> Objects() const { return m_items.view(); }
    // The same collection as scripts reach it; setting takes another list's collection,
    // which both lists then hold.
    converter::ModelCollection *collection() const { return m_items.collectionObject(); }
    void setCollection(converter::ModelCollection *collection);

    // A new object bound to the list's converter and store; nullptr when it cannot be stored.
    Q_INVOKABLE CDatabaseObject *Add();
    Q_INVOKABLE vb::Variant Remove(const vb::Variant &Index);
    Q_INVOKABLE CDatabaseObject *Item(const vb::Variant &Index) const;
    Q_INVOKABLE int Count() const;
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    // Appends the objects of the element at the path (from the document's root element).
    Q_INVOKABLE QString Load(const QString &szTreeNode);

private:
    converter::OwnedItems<CDatabaseObject> m_items;
    QPointer<CConverter> m_converter;
    QPointer<CDatabase> m_database;
};
