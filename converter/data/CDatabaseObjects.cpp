/*
 * Keeps a numbered collection of CDatabaseObject items for a converter. Each item is created by
 * Add with this collection as its Qt parent and is given the converter and database set on the
 * collection. Lookups, counting, removal and clearing pass straight to m_items. Save writes every
 * item under elements named "Object", and Load rebuilds the items through Add.
 */
#include "converter/data/CDatabaseObjects.h"

#include "converter/data/CDatabase.h"
#include "converter/model/CConverter.h"

CDatabaseObjects::CDatabaseObjects(QObject *parent) : QObject(parent) {}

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
    // The converter is set before the object is numbered, and the database after. If any of these
    // steps throws, the new object is deleted and nullptr is returned instead of an exception.
    auto *object = new CDatabaseObject(this);
    try {
        object->setConverter(m_converter);
        m_items.addNumbered(object);
        object->setDatabase(m_database);
        return object;
    } catch (...) {
        delete object;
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
    return m_items.save(m_converter, objRootNode, QStringLiteral("Object"), true);
}

QString CDatabaseObjects::Load(const QString &szTreeNode)
{
    // The static load of m_items' type gets Add as its factory, so loaded items receive the same
    // parent, converter and database as added ones.
    return decltype(m_items)::load(m_converter, szTreeNode, [this] { return Add(); });
}
