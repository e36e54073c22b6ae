/*
 * Models the record set the conversion scripts read, so that a script can go from the record set
 * through its default member Fields, then Item(key), then the Field's default member Value.
 * StubRecordset creates its StubFields in its constructor. StubFields creates each StubField in
 * add(), and each is a Qt child of the object above it, so the whole tree is deleted with the
 * record set. EOF compares a position that only MoveNext changes with a record count that the host
 * sets through setRecordCount. Nothing shown resets the position.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

// A record set as the conversion scripts see one: Fields by name or index, a Field whose
// default member is Value, and the record set's own default member Fields.
class StubField : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Value")
    Q_PROPERTY(QString Name READ name)
    Q_PROPERTY(vb::Variant Value READ value WRITE setValue)

public:
    StubField(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}
    QString name() const { return m_name; }
    vb::Variant value() const { return m_value; }
    void setValue(const vb::Variant &value) { m_value = value; }

private:
    QString m_name;
    vb::Variant m_value;
};

class StubFields : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(qint32 Count READ count)

public:
    explicit StubFields(QObject *parent) : QObject(parent) {}
    qint32 count() const { return qint32(m_fields.size()); }
    // Each new field is parented to the collection, which deletes it. Duplicate names are
    // accepted, but Item by name returns the first one added, so a later duplicate can only be
    // reached by index.
    StubField *add(const QString &name, const vb::Variant &value = vb::Variant())
    {
        auto *field = new StubField(name, this);
        field->setValue(value);
        m_fields.append(field);
        return field;
    }
    // By name (case-insensitive) or by index from 0, as ADO counts.
    Q_INVOKABLE QObject *Item(const vb::Variant &key) const
    {
        // After vb::valueOf, a string key selects by name and any other key goes through CLng as a
        // 0-based index. For example, with fields "A" and "B", the keys "b" and 1 both return B.
        const vb::Variant index = vb::valueOf(key);
        if (index.isString()) {
            for (StubField *field : m_fields) {
                if (field->name().compare(index.stringValue(), Qt::CaseInsensitive) == 0)
                    return field;
            }
            // An unknown name raises 3265, the same number that a bad index raises below, so a
            // script cannot tell the two failures apart.
            throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection"));
        }
        const qint32 i = vb::CLng(index);
        // The index must be in 0..Count-1, so with two fields the keys 2 and -1 both raise 3265.
        if (i < 0 || i >= m_fields.size())
            throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection"));
        return m_fields.at(i);
    }
    // The fields are copied into a new list of object Variants for For Each, so fields added after
    // the enumeration starts are not part of it.
    Q_INVOKABLE QList<vb::Variant> _NewEnum() const
    {
        QList<vb::Variant> items;
        for (StubField *field : m_fields)
            items.append(vb::Variant(static_cast<QObject *>(field)));
        return items;
    }

private:
    QList<StubField *> m_fields;
};

class StubRecordset : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Fields")
    Q_PROPERTY(QObject *Fields READ fields)
    Q_PROPERTY(bool EOF READ eof)
    Q_PROPERTY(qint32 RecordCount READ recordCount)

public:
    explicit StubRecordset(QObject *parent = nullptr) : QObject(parent), m_fields(new StubFields(this)) {}
    StubFields *stubFields() const { return m_fields; }
    QObject *fields() const { return m_fields; }
    // With the default record count of 0, EOF is already true before any MoveNext. With a count of
    // 2, it turns true after the second MoveNext.
    bool eof() const { return m_position >= m_recordCount; }
    qint32 recordCount() const { return m_recordCount; }
    void setRecordCount(qint32 count) { m_recordCount = count; }
    Q_INVOKABLE void MoveNext() { ++m_position; }
    // Exposes the raw counter, which keeps growing past RecordCount if MoveNext is called after
    // EOF.
    Q_INVOKABLE qint32 Position() const { return m_position; }

private:
    StubFields *m_fields;
    qint32 m_recordCount = 0;
    qint32 m_position = 0;
};
