#include "converter/model/CScriptModules.h"

#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/CollectionKeys.h"
#include "converter/model/ModelXml.h"

#include <QCoreApplication>

CScriptModules::CScriptModules(QObject *parent) : QObject(parent) {}

CScriptModules::~CScriptModules()
{
    Clear();
}

CConverter *CScriptModules::Converter() const
{
    return m_converter;
}

void CScriptModules::setConverter(CConverter *converter)
{
    m_converter = converter;
    for (CScriptModule *module : m_items)
        module->setConverter(converter);
}

CScriptModule *CScriptModules::Add()
{
    auto *module = new CScriptModule(this);
    try {
        module->Clear();
        module->setConverter(m_converter);
        module->Index = converter::nextFreeNumber(m_items);
        module->Key = QString::number(module->Index);
        m_items.add(module, module->Key);
        return module;
    } catch (...) {
        delete module;
        return nullptr;
    }
}

vb::Variant CScriptModules::Remove(const vb::Variant &Index)
{
    delete m_items.remove(Index);
    return {};
}

CScriptModule *CScriptModules::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CScriptModules::Count() const
{
    return int(m_items.count());
}

vb::Variant CScriptModules::Clear()
{
    const auto items = m_items.items();
    for (CScriptModule *module : items)
        module->Clear();
    m_items.clear();
    qDeleteAll(items);
    return {};
}

QString CScriptModules::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    xml->WriteNodeAttribute(objRootNode, QStringLiteral("Count"), QString::number(Count()));
    QString result;
    for (CScriptModule *module : m_items) {
        QCoreApplication::processEvents();
        pugi::xml_node element = CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("Module")));
        result = module->Save(element);
    }
    return result;
}

QString CScriptModules::Load(const QString &szTreeNode)
{
    const pugi::xml_node list = converter::xmlOf(m_converter)->FindNode(szTreeNode);
    QString result;
    if (list) {
        for (const pugi::xml_node &child : converter::elementChildren(list)) {
            CScriptModule *module = Add();
            if (!module)
                continue;
            result = module->Load(child);
            if (module->Name.isEmpty())
                module->Name = QStringLiteral("Module") + QString::number(Count());
            QCoreApplication::processEvents();
        }
    }
    if (Count() == 0) {
        if (CScriptModule *module = Add())
            module->Name = QStringLiteral("Module") + QString::number(Count());
    }
    return result;
}
