#pragma once

#include <QList>
#include <QObject>
#include <QObjectList>

#include "converter/ConverterGlobal.h"
#include "platform/vb/KeyedCollection.h"
#include "platform/vb/Variant.h"

namespace converter {

// The keyed collection under one of the model's lists, as scripts reach it by name
// (CJobItemColumns.Columns, CScriptModules.Objects, CDatabaseObjects.Objects): VB's
// Collection members over the list's items, which it owns. A list may take another
// list's collection (Set a.Columns = b.Columns); both then hold the same one, which lives
// until the last of its holders lets it go.
class DRC_CONVERTER_EXPORT ModelCollection : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")

public:
    // A collection of objects of itemClass (or a class derived from it), held by holder.
    ModelCollection(const QMetaObject &itemClass, QObject *holder);
    // Deletes the items it still holds.
    ~ModelCollection() override;

    const QMetaObject &itemClass() const { return m_itemClass; }

    // Takes Item as the collection's own (see checkNewItem); a key in use raises 457.
    Q_INVOKABLE vb::Variant Add(QObject *Item, const vb::Variant &Key = vb::Variant(),
                                const vb::Variant &Before = vb::Variant(), const vb::Variant &After = vb::Variant());
    Q_INVOKABLE int Count() const { return int(m_items.count()); }
    Q_INVOKABLE QObject *Item(const vb::Variant &Index) const { return m_items.item(Index); }
    // Removes the item and deletes it.
    Q_INVOKABLE vb::Variant Remove(const vb::Variant &Index);
    Q_INVOKABLE QObjectList _NewEnum() const { return m_items.items(); }

    // An object handed over to be held: Nothing raises 91, an object of another class 13,
    // one held already (here or by another object of the model) 5.
    void checkNewItem(const QObject *item, const char *className, const char *member) const;

    // For the lists: takes a new item under key (deleting it when the key is refused),
    // gives an item back without deleting it, deletes them all.
    void insert(QObject *item, const QString &key);
    QObject *take(const vb::Variant &positionOrKey) { return m_items.remove(positionOrKey); }
    void deleteAll();
    const vb::KeyedCollection<QObject *> &items() const { return m_items; }

    // The lists that hold the collection. The first holder is its parent; when that one
    // lets go, the next becomes it, and without holders the collection deletes itself.
    void hold(QObject *holder);
    bool isShared() const { return m_holders.size() > 1; }
    void release(QObject *holder);

private:
    const QMetaObject &m_itemClass;
    vb::KeyedCollection<QObject *> m_items;
    QList<QObject *> m_holders;
};

} // namespace converter
