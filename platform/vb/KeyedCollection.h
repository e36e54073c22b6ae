#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace vb {

// The keyed collection under every collection of the converter model, with VB's
// Collection rules: positions count from 1, keys are optional texts compared without
// regard to case, and the errors are VB's (5 for a bad argument or an unknown key, 9 for
// a position out of range, 457 for a key already in use).
//
// T is the element as held, typically a pointer to a QObject that the collection's owner
// owns: the collection never deletes anything; Remove hands the element back.
template<typename T>
class KeyedCollection
{
public:
    using const_iterator = typename QList<T>::const_iterator;

    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Adds at the end, or before / after the element named by a position (1-based) or a
    // key. An empty key means no key. Only one of before and after may be given.
    void add(const T &item, const QString &key = QString());
    void add(const T &item, const QString &key, const Variant &before, const Variant &after);

    // By position (1-based) or key; a Variant holding a text is a key, a number a position.
    const T &item(qsizetype position) const { return m_items.at(checkedIndex(position)); }
    const T &item(const QString &key) const
    {
        const auto it = m_keys.constFind(fold(key));
        if (key.isEmpty() || it == m_keys.constEnd())
            throw Error(InvalidProcedureCall);
        return it.value();
    }
    const T &item(const Variant &positionOrKey) const
    {
        const Variant value = valueOf(positionOrKey);
        return value.isString() ? item(value.stringValue()) : m_items.at(indexOf(value));
    }

    bool containsKey(const QString &key) const { return m_keys.contains(fold(key)); }
    // The key of the element at a position; empty when it has none.
    QString keyAt(qsizetype position) const { return m_itemKeys.at(checkedIndex(position)); }

    // Removes and returns the element.
    T remove(qsizetype position) { return removeAt(checkedIndex(position)); }
    T remove(const QString &key) { return removeAt(indexOfKeyOrThrow(key)); }
    T remove(const Variant &positionOrKey) { return removeAt(indexOf(positionOrKey)); }

    void clear()
    {
        m_items.clear();
        m_itemKeys.clear();
        m_keys.clear();
    }

    const QList<T> &items() const { return m_items; }
    const_iterator begin() const { return m_items.cbegin(); }
    const_iterator end() const { return m_items.cend(); }

private:
    static QString fold(const QString &key) { return key.toCaseFolded(); }

    qsizetype checkedIndex(qsizetype position) const
    {
        if (position < 1 || position > m_items.size())
            throw Error(SubscriptOutOfRange);
        return position - 1;
    }

    qsizetype indexOfKeyOrThrow(const QString &key) const
    {
        if (key.isEmpty() || !m_keys.contains(fold(key)))
            throw Error(InvalidProcedureCall);
        for (qsizetype i = 0; i < m_itemKeys.size(); ++i) {
            if (m_itemKeys.at(i).compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        throw Error(InvalidProcedureCall);
    }

    qsizetype indexOf(const Variant &positionOrKey) const
    {
        const Variant value = valueOf(positionOrKey);
        if (value.isString())
            return indexOfKeyOrThrow(value.stringValue());
        if (value.isNull() || value.isEmpty() || value.isArray() || value.type() == vbError)
            throw Error(InvalidProcedureCall);
        return checkedIndex(CLng(value));
    }

    T removeAt(qsizetype index)
    {
        T item = m_items.takeAt(index);
        const QString key = m_itemKeys.takeAt(index);
        if (!key.isEmpty())
            m_keys.remove(fold(key));
        return item;
    }

    void insertAt(qsizetype index, const T &item, const QString &key)
    {
        if (!key.isEmpty()) {
            const QString folded = fold(key);
            if (m_keys.contains(folded))
                throw Error(KeyAlreadyInUse);
            m_keys.insert(folded, item);
        }
        m_items.insert(index, item);
        m_itemKeys.insert(index, key);
    }

    QList<T> m_items;
    QList<QString> m_itemKeys;   // as given, parallel to m_items
    QHash<QString, T> m_keys;    // case-folded key → element, for the check and quick lookup
};

template<typename T>
void KeyedCollection<T>::add(const T &item, const QString &key)
{
    insertAt(m_items.size(), item, key);
}

template<typename T>
void KeyedCollection<T>::add(const T &item, const QString &key, const Variant &before, const Variant &after)
{
    const bool hasBefore = !before.isMissing() && !before.isEmpty();
    const bool hasAfter = !after.isMissing() && !after.isEmpty();
    if (hasBefore && hasAfter)
        throw Error(InvalidProcedureCall);
    if (hasBefore)
        insertAt(indexOf(before), item, key);
    else if (hasAfter)
        insertAt(indexOf(after) + 1, item, key);
    else
        insertAt(m_items.size(), item, key);
}

} // namespace vb
