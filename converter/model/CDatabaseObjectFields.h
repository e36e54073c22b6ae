#pragma once

#include <QObject>
#include <QPointer>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/OwnedItems.h"

class CConverter;

// The columns of one schema object, in the order the store reports them.
class DRC_CONVERTER_EXPORT CDatabaseObjectFields : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)

public:
    Q_INVOKABLE explicit CDatabaseObjectFields(QObject *parent = nullptr);
    ~CDatabaseObjectFields() override;

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    // Takes over a field made elsewhere (a clone) under the key of its own Index; a key in
    // use raises error 457 and leaves the field with the caller.
    Q_INVOKABLE vb::Variant AddObject(CDatabaseObjectField *objObject);
    Q_INVOKABLE CDatabaseObjectField *Add();
    Q_INVOKABLE vb::Variant Remove(const vb::Variant &Index);
    Q_INVOKABLE CDatabaseObjectField *Item(const vb::Variant &Index) const;
    Q_INVOKABLE int Count() const;
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode);

    // The keyed collection under the list, which owns the fields it holds.
    converter::ItemsView<CDatabaseObjectField> Fields() const { return m_items.view(); }

private:
    converter::OwnedItems<CDatabaseObjectField> m_items;
    QPointer<CConverter> m_converter;
};
