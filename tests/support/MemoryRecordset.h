/*
 * Holds one record set of a single row in memory for tests. A MemoryRecordset owns one
 * MemoryFields, and that collection owns each MemoryField it appends as a Qt child, so deleting
 * the recordset deletes every field with it. Fields come only through append, and Item finds them
 * again by name or by position. An unknown name and an out-of-range position both throw the same
 * vb::Error, so a script sees one failure for either.
 */
#pragma once

#include <QList>
#include <QObject>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

// Recordset-shaped objects held in memory: what scripts see of a recordset's current row
// (Fields with the default member Item, a Field with the default member Value).

class MemoryField : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Value")
    Q_PROPERTY(QString Name READ name)
    Q_PROPERTY(vb::Variant Value READ value WRITE setValue)

public:
    explicit MemoryField(const QString &name, QObject *parent = nullptr) : QObject(parent), m_name(name) {}

    QString name() const { return m_name; }
    vb::Variant value() const { return m_value; }
    void setValue(const vb::Variant &value) { m_value = value; }

private:
    QString m_name;
    vb::Variant m_value;
};

class MemoryFields : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(int Count READ count)

public:
    using QObject::QObject;

    int count() const { return int(m_fields.size()); }

    // A name (any case) or a position from 0.
    Q_INVOKABLE MemoryField *Item(const vb::Variant &index) const
    {
        const vb::Variant key = vb::valueOf(index);
        // Only a key whose value is a string is matched by name; any other key goes through
        // vb::CLng and is used as a position.
        if (key.isString()) {
            // Fields are searched in the order they were appended, so with two fields of the same
            // name the first one wins.
            for (MemoryField *field : m_fields)
                if (field->name().compare(key.stringValue(), Qt::CaseInsensitive) == 0)
                    return field;
            throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection."));
        }
        const qint32 position = vb::CLng(key);
        // With two fields, positions 0 and 1 return a field, while -1 or 2 throws.
        if (position < 0 || position >= m_fields.size())
            throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection."));
        return m_fields.at(position);
    }

    // For Each walks the fields, as it walks a recordset's.
    Q_INVOKABLE QList<vb::Variant> _NewEnum() const
    {
        // Each field is wrapped as a QObject variant, in the order it was appended.
        QList<vb::Variant> fields;
        for (MemoryField *field : m_fields)
            fields.append(vb::Variant(static_cast<QObject *>(field)));
        return fields;
    }

    MemoryField *append(const QString &name, const vb::Variant &value = vb::Variant())
    {
        // The field is parented to the collection, which deletes it. Names are not checked for
        // duplicates.
        auto *field = new MemoryField(name, this);
        field->setValue(value);
        m_fields.append(field);
        return field;
    }

private:
    QList<MemoryField *> m_fields;
};

class MemoryRecordset : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Fields")
    Q_PROPERTY(MemoryFields *Fields READ fields)
    Q_PROPERTY(int RecordCount READ recordCount)

public:
    explicit MemoryRecordset(QObject *parent = nullptr) : QObject(parent), m_fields(new MemoryFields(this)) {}

    MemoryFields *fields() const { return m_fields; }
    // Reports one row whatever fields it holds.
    int recordCount() const { return 1; }

    // Goes through Item, so an unknown name throws vb::Error rather than returning null.
    MemoryField *field(const QString &name) const { return m_fields->Item(vb::Variant(name)); }

private:
    MemoryFields *m_fields;
};
