#pragma once

#include <QObject>
#include <QString>

#include "platform/vb/KeyedCollection.h"

namespace converter {

// Whether a holder becomes the parent of an object handed to one of its set members.
enum class TakeOver {
    Always,      // the object moves to the holder, also from another owner
    WhenUnowned, // only an object without an owner; one with an owner stays with it
};

// Puts object into the holder's slot (a plain pointer or a QPointer). A former object
// that the holder owned is released once control is back in the event loop, since the
// caller that replaced it may still be using it.
template<typename Slot, typename T>
void replaceChild(QObject *holder, Slot &slot, T *object, TakeOver takeOver)
{
    if (slot == object)
        return;
    QObject *old = slot;
    slot = object;
    if (object && (takeOver == TakeOver::Always || !object->parent()))
        object->setParent(holder);
    if (old && old->parent() == holder)
        old->deleteLater();
}

// The number under which a collection of the model stores its next item: Count + 1, or
// the next number above it that no item holds, so that adding after a removal never
// collides with a key still in use.
template<typename T>
int nextFreeNumber(const vb::KeyedCollection<T> &items)
{
    int number = int(items.count()) + 1;
    while (items.containsKey(QString::number(number)))
        ++number;
    return number;
}

// The items of one of the model's collections: each stored under the text of its number,
// owned by the collection and deleted when it leaves it. T has public Index and Key
// members and a Clear() member.
template<typename T>
class OwnedItems
{
public:
    OwnedItems() = default;
    OwnedItems(const OwnedItems &) = delete;
    OwnedItems &operator=(const OwnedItems &) = delete;
    ~OwnedItems() { clear(); }

    // A new, cleared item under the next free number: Index is that number, Key its text.
    T *add(QObject *owner)
    {
        auto *item = new T(owner);
        item->Clear();
        item->Index = nextFreeNumber(m_items);
        item->Key = QString::number(item->Index);
        insert(item);
        return item;
    }

    // Takes over an item made elsewhere under the key it carries.
    void adopt(T *item, QObject *owner)
    {
        item->setParent(owner);
        insert(item);
    }

    void remove(const vb::Variant &positionOrKey) { delete m_items.remove(positionOrKey); }
    T *item(const vb::Variant &positionOrKey) const { return m_items.item(positionOrKey); }
    int count() const { return int(m_items.count()); }

    // Clears every item, then deletes them all.
    void clear()
    {
        const QList<T *> items = m_items.items();
        for (T *item : items)
            item->Clear();
        m_items.clear();
        qDeleteAll(items);
    }

    const vb::KeyedCollection<T *> &collection() const { return m_items; }
    typename QList<T *>::const_iterator begin() const { return m_items.begin(); }
    typename QList<T *>::const_iterator end() const { return m_items.end(); }

private:
    void insert(T *item)
    {
        try {
            m_items.add(item, item->Key);
        } catch (...) {
            delete item;
            throw;
        }
    }

    vb::KeyedCollection<T *> m_items;
};

} // namespace converter
