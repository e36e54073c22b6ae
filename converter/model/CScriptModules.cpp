/*
 * Implements the list of script modules over an owned item collection and keeps each module's
 * converter in step with the list's. Add gives the new module the list's converter, and
 * setConverter passes a new converter on to every module already held. Load fills the list through
 * the shared item loader. It names each unnamed module after its position and adds one module when
 * none were loaded.
 */
#include "converter/model/CScriptModules.h"

#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"
#include "converter/model/UiYield.h"

CScriptModules::CScriptModules(QObject *parent) : QObject(parent), m_items(this) {}

CScriptModules::~CScriptModules() = default;

CConverter *CScriptModules::Converter() const
{
    return m_converter;
}

void CScriptModules::setConverter(CConverter *converter)
{
    m_converter = converter;
    // Without this loop, modules added earlier would keep the old converter.
    for (CScriptModule *module : m_items)
        module->setConverter(converter);
}

CScriptModule *CScriptModules::Add()
{
    try {
        CScriptModule *module = m_items.add();
        module->setConverter(m_converter);
        return module;
    } catch (const std::exception &) {
        // A failed add is reported as a null module, not as an exception.
        return nullptr;
    }
}

vb::Variant CScriptModules::Remove(const vb::Variant &Index)
{
    m_items.remove(Index);
    return {};
}

CScriptModule *CScriptModules::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CScriptModules::Count() const
{
    return m_items.count();
}

vb::Variant CScriptModules::Clear()
{
    m_items.clear();
    return {};
}

QString CScriptModules::Save(pugi::xml_node objRootNode)
{
    return converter::saveItems(m_converter, m_items, objRootNode, QStringLiteral("Module"), true);
}

QString CScriptModules::Load(const QString &szTreeNode)
{
    // A module without a name gets one from its position; a project always has a module.
    const QString result = converter::loadItems(
        m_converter, szTreeNode, {}, [this] { return Add(); },
        [this](CScriptModule *module) {
            // Count already includes the module just added, so a third loaded module without a
            // name becomes Module3.
            if (module->Name.isEmpty())
                module->Name = QStringLiteral("Module") + QString::number(Count());
            converter::yieldToUi();
        });
    if (Count() == 0) {
        // An empty list gets a single module named Module1; if Add returns null, the list stays
        // empty.
        if (CScriptModule *module = Add())
            module->Name = QStringLiteral("Module") + QString::number(Count());
    }
    return result;
}

void CScriptModules::setCollection(converter::ModelCollection *collection)
{
    m_items.takeCollection(collection, "CScriptModules", "Objects");
}
