#pragma once

#include "support/MemoryRecordset.h"

// A record set that can be walked (EOF, MoveNext) and a collection that For Each can
// enumerate, for the statements that work on them.
class NavigableRecordset : public MemoryRecordset
{
    Q_OBJECT
    Q_PROPERTY(bool EOF READ eof)

public:
    using MemoryRecordset::MemoryRecordset;

    bool eof() const { return m_position >= m_rows; }
    void setRows(int rows) { m_rows = rows; }
    Q_INVOKABLE void MoveNext() { ++m_position; }
    // Hands the position back through a by-reference parameter.
    Q_INVOKABLE void GetPosition(vb::Variant &position) const { position = vb::Variant(qint32(m_position)); }

private:
    int m_rows = 0;
    int m_position = 0;
};

// A collection that offers only Count and a default Item from 1, as VB's own collections do.
class NumberedList : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(int Count READ count)

public:
    explicit NumberedList(QList<vb::Variant> items, QObject *parent = nullptr) : QObject(parent), m_items(std::move(items)) {}
    int count() const { return int(m_items.size()); }
    Q_INVOKABLE vb::Variant Item(int index) const
    {
        if (index < 1 || index > m_items.size())
            throw vb::Error(vb::SubscriptOutOfRange);
        return m_items.at(index - 1);
    }

private:
    QList<vb::Variant> m_items;
};

class ItemList : public QObject
{
    Q_OBJECT

public:
    explicit ItemList(QList<vb::Variant> items, QObject *parent = nullptr) : QObject(parent), m_items(std::move(items)) {}
    Q_INVOKABLE QList<vb::Variant> _NewEnum() const { return m_items; }

private:
    QList<vb::Variant> m_items;
};
