#pragma once

#include <QObject>
#include <QPointer>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/CScriptModule.h"
#include "converter/model/OwnedItems.h"

class CConverter;

// The project's script modules, handed to the script host at the start of a run. The
// module at position 1 holds the project's module script.
class DRC_CONVERTER_EXPORT CScriptModules : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(converter::ModelCollection *Objects READ collection WRITE setCollection)

public:
    Q_INVOKABLE explicit CScriptModules(QObject *parent = nullptr);
    ~CScriptModules() override;

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    // The keyed collection under the list.
    converter::ItemsView<CScriptModule> Objects() const { return m_items.view(); }
    // The same collection as scripts reach it; setting takes another list's collection,
    // which both lists then hold.
    converter::ModelCollection *collection() const { return m_items.collectionObject(); }
    void setCollection(converter::ModelCollection *collection);

    // Nothing when the module cannot be added.
    Q_INVOKABLE CScriptModule *Add();
    Q_INVOKABLE vb::Variant Remove(const vb::Variant &Index);
    Q_INVOKABLE CScriptModule *Item(const vb::Variant &Index) const;
    Q_INVOKABLE int Count() const;
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode);

private:
    converter::OwnedItems<CScriptModule> m_items;
    QPointer<CConverter> m_converter;
};
