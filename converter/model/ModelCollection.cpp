/*
 * Owns the objects of one model list in a vb::KeyedCollection and offers VB Collection members
 * over them. Each item becomes a QObject child of the collection, and Remove, deleteAll or
 * destruction deletes it. The holder list records which lists share the collection, and release
 * deletes the collection when the last holder leaves.
 */
#include "converter/model/ModelCollection.h"

#include "converter/model/ObjectSlots.h"
#include "platform/vb/Error.h"

namespace converter {

ModelCollection::ModelCollection(const QMetaObject &itemClass, QObject *holder)
    : QObject(holder), m_itemClass(itemClass)
{
    m_holders.append(holder);
}

ModelCollection::~ModelCollection()
{
    deleteAll();
}

void ModelCollection::checkNewItem(const QObject *item, const char *className, const char *member) const
{
    if (!item)
        raiseNothingGiven(className, member);
    // inherits accepts itemClass and any class derived from it; every other class raises a type
    // mismatch.
    if (!item->metaObject()->inherits(&m_itemClass))
        throw vb::Error(vb::TypeMismatch);
    // Held twice, by two collections or twice by this one, it would be deleted twice.
    if (item->parent() == this) {
        throw vb::Error(vb::InvalidProcedureCall, QStringLiteral("Das Objekt steht schon in dieser Liste."),
                        QLatin1String(className));
    }
    if (item->parent())
        raiseOwnedElsewhere(className, member);
}

vb::Variant ModelCollection::Add(QObject *Item, const vb::Variant &Key, const vb::Variant &Before,
                                 const vb::Variant &After)
{
    checkNewItem(Item, "Collection", "Add");
    const vb::Variant key = vb::valueOf(Key);
    // A missing or empty key is stored as no key. add runs before setParent, so a refused key
    // throws while the item still has no owner.
    m_items.add(Item, key.isMissing() || key.isEmpty() ? QString() : vb::CStr(key), Before, After);
    Item->setParent(this);
    return {};
}

vb::Variant ModelCollection::Remove(const vb::Variant &Index)
{
    delete m_items.remove(Index);
    return {};
}

void ModelCollection::insert(QObject *item, const QString &key)
{
    try {
        m_items.add(item, key);
    } catch (...) {
        delete item;
        throw;
    }
    item->setParent(this);
}

void ModelCollection::deleteAll()
{
    const QList<QObject *> items = m_items.items();
    // The list is cleared before the deletes, so it never holds a pointer to an item that
    // qDeleteAll has already destroyed.
    m_items.clear();
    qDeleteAll(items);
}

void ModelCollection::hold(QObject *holder)
{
    if (!m_holders.contains(holder))
        m_holders.append(holder);
}

void ModelCollection::release(QObject *holder)
{
    m_holders.removeAll(holder);
    if (m_holders.isEmpty()) {
        delete this;
        return;
    }
    // When the parent holder leaves, the first remaining holder becomes the parent, so Qt
    // ownership stays with a live holder.
    if (parent() == holder)
        setParent(m_holders.first());
}

} // namespace converter
