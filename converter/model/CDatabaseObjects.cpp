/*
 * Holds the schema objects of one store in a keyed collection that owns them; each object made by
 * Add takes the list's converter and store. Save writes each one as an "Object" element, Load
 * appends the objects found at a path through Add, and setCollection lets this list hold another
 * list's collection.
 */
#include "converter/model/CDatabaseObjects.h"

#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/SchemaXml.h"

CDatabaseObjects::CDatabaseObjects(QObject *parent) : QObject(parent), m_items(this) {}

CDatabaseObjects::~CDatabaseObjects() = default;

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
    try {
        // Only a vb::Error from the collection is turned into nullptr; any other exception still
        // reaches the caller.
        CDatabaseObject *object = m_items.add();
        object->setConverter(m_converter);
        object->setDatabase(m_database);
        return object;
    } catch (const vb::Error &) {
        return nullptr;
    }
}

vb::Variant CDatabaseObjects::Remove(const vb::Variant &Index)
{
    m_items.remove(Index);
    return {};
}

CDatabaseObject *CDatabaseObjects::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CDatabaseObjects::Count() const
{
    return m_items.count();
}

vb::Variant CDatabaseObjects::Clear()
{
    m_items.clear();
    return {};
}

QString CDatabaseObjects::Save(pugi::xml_node objRootNode)
{
    // A large schema keeps the windows responsive while it is written.
    return converter::saveItems(m_converter, m_items, objRootNode, QStringLiteral("Object"), true);
}

QString CDatabaseObjects::Load(const QString &szTreeNode)
{
    // Unlike the field list, Load lets exceptions raised while reading reach the caller.
    return converter::loadItems(m_converter, szTreeNode, {}, [this] { return Add(); });
}

void CDatabaseObjects::setCollection(converter::ModelCollection *collection)
{
    m_items.takeCollection(collection, "CDatabaseObjects", "Objects");
}
