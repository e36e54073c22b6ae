#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include "platform/ado/AdoGlobal.h"
#include "platform/com/StableLookup.h"
#include "platform/vb/Variant.h"

namespace ado {

class Field;
class Recordset;
struct FieldInfo;

// The columns of a recordset (ADO's Fields). Item takes a position from 0 or a name
// (without regard to case). On a closed recordset, Append and Delete define the columns
// of an in-memory recordset. A script may keep what Item answered until the names or the
// count change (StableLookup).
class DRC_ADO_EXPORT Fields : public QObject, public com::StableLookup
{
    Q_OBJECT
    Q_MOC_INCLUDE("platform/ado/Field.h")
    Q_CLASSINFO("DefaultMember", "Item")
    Q_CLASSINFO("StableLookups", "Item")
    Q_PROPERTY(int Count READ count)

public:
    explicit Fields(Recordset *recordset);

    int count() const { return m_count; }
    Q_INVOKABLE ado::Field *Item(const vb::Variant &Index) const;
    Q_INVOKABLE void Append(const QString &Name, int Type, int DefinedSize = 0, int Attrib = -1,
                            const vb::Variant &FieldValue = vb::Variant());
    Q_INVOKABLE void Delete(const vb::Variant &Index);
    Q_INVOKABLE void Refresh() {}
    // For Each: the fields in order (Item counts from 0, so the walk cannot go by Item).
    Q_INVOKABLE QList<vb::Variant> _NewEnum() const;

    // The position of a column by name, -1 when there is none.
    int indexOf(const QString &name) const;
    Field *at(int index) const { return m_fields.at(index); }

    // The recordset's own rebuilding of the list.
    void reset(const QList<FieldInfo> &fields);

private:
    int resolve(const vb::Variant &index) const;

    Recordset *m_recordset;
    // Field objects stay for the next opening of the recordset: a search reopened for every
    // record makes none anew, and a reference a script kept never dangles.
    QList<Field *> m_fields;
    int m_count = 0;
    QStringList m_names;
    QHash<QString, int> m_byName;        // lower-case name → first position
    QHash<QString, int> m_byExactName;   // each name as spelt → the same position
    QList<int> m_firstOf;                 // each position → the first of its name
    mutable int m_lastFound = -1;
    // The generation of the names while the recordset was last open: a search reopened
    // with the same columns gets it back, so that what a script kept holds again.
    quint64 m_openGeneration = 0;
};

} // namespace ado
