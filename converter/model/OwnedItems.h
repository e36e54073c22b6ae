#pragma once

#include <QObject>
#include <QString>

#include <QPointer>
#include <iterator>

#include "converter/model/ModelCollection.h"
#include "converter/model/ObjectSlots.h"
#include "platform/vb/Error.h"
#include "platform/vb/KeyedCollection.h"

namespace converter {

// The number under which a collection of the model stores its next item: Count + 1, or
// the next number above it that no item holds, so that adding after a removal never
// collides with a key still in use.
template<typename Items>
int nextFreeNumber(const Items &items)
{
    int number = int(items.count()) + 1;
    while (items.containsKey(QString::number(number)))
        ++number;
    return number;
}

// The items of one list of the model, typed, as C++ walks them: a range over the list's
// collection that answers T pointers.
template<typename T>
class ItemsView
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T *;
        using difference_type = qsizetype;
        using pointer = T *const *;
        using reference = T *;

        const_iterator() = default;
        explicit const_iterator(QList<QObject *>::const_iterator at) : m_at(at) {}
        T *operator*() const { return static_cast<T *>(*m_at); }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_at == b.m_at; }

    private:
        QList<QObject *>::const_iterator m_at;
    };

    explicit ItemsView(const vb::KeyedCollection<QObject *> &items) : m_items(&items) {}

    qsizetype count() const { return m_items->count(); }
    bool isEmpty() const { return m_items->isEmpty(); }
    T *item(const vb::Variant &positionOrKey) const { return static_cast<T *>(m_items->item(positionOrKey)); }
    bool containsKey(const QString &key) const { return m_items->containsKey(key); }
    const_iterator begin() const { return const_iterator(m_items->items().cbegin()); }
    const_iterator end() const { return const_iterator(m_items->items().cend()); }

private:
    const vb::KeyedCollection<QObject *> *m_items;
};

// The items of one of the model's lists: each stored under the text of its number and
// owned by the list's collection (ModelCollection), which deletes an item when it leaves.
// The collection may be shared with other lists that took it. T has public Index and Key
// members and a Clear() member.
template<typename T>
class OwnedItems
{
public:
    explicit OwnedItems(QObject *holder) : m_holder(holder), m_collection(new ModelCollection(T::staticMetaObject, holder)) {}
    OwnedItems(const OwnedItems &) = delete;
    OwnedItems &operator=(const OwnedItems &) = delete;
    // The last holder of the collection clears its items before they go.
    ~OwnedItems()
    {
        if (!m_collection)
            return;
        if (!m_collection->isShared())
            clear();
        m_collection->release(m_holder);
    }

    // A new, cleared item under the next free number: Index is that number, Key its text.
    T *add()
    {
        ModelCollection &items = collection();
        auto *item = new T(&items);
        item->Clear();
        item->Index = nextFreeNumber(view());
        item->Key = QString::number(item->Index);
        items.insert(item, item->Key);
        return item;
    }

    // Takes over an item made elsewhere under the key it carries.
    void adopt(T *item) { collection().insert(item, item->Key); }

    void remove(const vb::Variant &positionOrKey) { delete collection().take(positionOrKey); }
    T *item(const vb::Variant &positionOrKey) const { return view().item(positionOrKey); }
    int count() const { return int(view().count()); }

    // Clears every item, then deletes them all.
    void clear()
    {
        for (T *item : view())
            item->Clear();
        collection().deleteAll();
    }

    ItemsView<T> view() const { return ItemsView<T>(collection().items()); }
    typename ItemsView<T>::const_iterator begin() const { return view().begin(); }
    typename ItemsView<T>::const_iterator end() const { return view().end(); }

    // The collection as scripts reach it, and the one another list hands over.
    ModelCollection *collectionObject() const { return &collection(); }
    // Nothing raises 91, a collection of another kind of item 13.
    void takeCollection(ModelCollection *other, const char *className, const char *member)
    {
        if (!other)
            raiseNothingGiven(className, member);
        if (&other->itemClass() != &T::staticMetaObject)
            throw vb::Error(vb::TypeMismatch);
        if (other == m_collection)
            return;
        other->hold(m_holder);
        ModelCollection *former = m_collection;
        m_collection = other;
        if (former) {
            if (!former->isShared()) {
                for (QObject *item : former->items().items())
                    static_cast<T *>(item)->Clear();
            }
            former->release(m_holder);
        }
    }

private:
    // A collection that went with the last of its other holders is replaced by an empty one.
    ModelCollection &collection() const
    {
        if (!m_collection)
            m_collection = new ModelCollection(T::staticMetaObject, m_holder);
        return *m_collection;
    }

    QObject *m_holder;
    mutable QPointer<ModelCollection> m_collection;
};

} // namespace converter
