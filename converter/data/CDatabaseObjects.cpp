#include "converter/data/CDatabaseObjects.h"

#include "converter/data/CDatabase.h"
#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/CollectionKeys.h"
#include "converter/model/ModelXml.h"

#include <QCoreApplication>

CDatabaseObjects::CDatabaseObjects(QObject *parent) : QObject(parent) {}

CDatabaseObjects::~CDatabaseObjects()
{
    Clear();
}

CConverter *CDatabaseObjects::Converter() const
{
    return m_converter;
}

void CDatabaseObjects::setConverter(CConverter *converter)
{
    m_converter = converter;
}

CDatabase *CDatabaseObjects::Database() const
{
    return m_database;
}

void CDatabaseObjects::setDatabase(CDatabase *database)
{
    m_database = database;
}

CDatabaseObject *CDatabaseObjects::Add()
{
    auto *object = new CDatabaseObject(this);
    try {
        object->setConverter(m_converter);
        object->Index = converter::nextFreeNumber(m_items);
        object->Key = QString::number(object->Index);
        m_items.add(object, object->Key);
        object->setDatabase(m_database);
        return object;
    } catch (...) {
        delete object;
        return nullptr;
    }
}

vb::Variant CDatabaseObjects::Remove(const vb::Variant &Index)
{
    delete m_items.remove(Index);
    return {};
}

CDatabaseObject *CDatabaseObjects::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CDatabaseObjects::Count() const
{
    return int(m_items.count());
}

vb::Variant CDatabaseObjects::Clear()
{
    const auto items = m_items.items();
    for (CDatabaseObject *object : items)
        object->Clear();
    m_items.clear();
    qDeleteAll(items);
    return {};
}

QString CDatabaseObjects::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    xml->WriteNodeAttribute(objRootNode, QStringLiteral("Count"), QString::number(Count()));
    QString result;
    const QList<QPointer<CDatabaseObject>> objects(m_items.begin(), m_items.end());
    for (const QPointer<CDatabaseObject> &object : objects) {
        // A large schema keeps the windows responsive while it is written.
        QCoreApplication::processEvents();
        if (!object)
            continue;
        result = object->Save(CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("Object"))));
    }
    return result;
}

QString CDatabaseObjects::Load(const QString &szTreeNode)
{
    const pugi::xml_node list = converter::xmlOf(m_converter)->FindNode(szTreeNode);
    QString result;
    for (const pugi::xml_node &child : converter::elementChildren(list)) {
        CDatabaseObject *object = Add();
        result = object ? object->Load(child) : QString();
    }
    return result;
}
