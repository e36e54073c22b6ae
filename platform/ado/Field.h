#pragma once

#include <QObject>
#include <QString>

#include "platform/ado/AdoGlobal.h"
#include "platform/ado/FieldInfo.h"
#include "platform/vb/Variant.h"

namespace ado {

class Recordset;

// One column of a recordset's current row (ADO's Field). Its value is that of the
// recordset's current row; assigning it starts an edit of that row.
class DRC_ADO_EXPORT Field : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Value")
    Q_PROPERTY(QString Name READ name)
    Q_PROPERTY(int Type READ type)
    Q_PROPERTY(int DefinedSize READ definedSize)
    Q_PROPERTY(int Precision READ precision)
    Q_PROPERTY(int NumericScale READ numericScale)
    Q_PROPERTY(int Attributes READ attributes)
    Q_PROPERTY(int ActualSize READ actualSize)
    Q_PROPERTY(int Status READ status)
    Q_PROPERTY(vb::Variant Value READ value WRITE setValue)
    Q_PROPERTY(vb::Variant OriginalValue READ originalValue)
    Q_PROPERTY(vb::Variant UnderlyingValue READ value)

public:
    Field(Recordset *recordset, int index, QObject *parent);

    QString name() const;
    int type() const;
    int definedSize() const;
    int precision() const;
    int numericScale() const;
    int attributes() const;
    int actualSize() const;
    // ADO's field status: always adFieldOK (0), since a failed change raises an error instead.
    int status() const { return 0; }
    vb::Variant value() const;
    void setValue(const vb::Variant &value);
    vb::Variant originalValue() const;

    // The provider's whole description: base table and column, automatic numbering.
    const FieldInfo &info() const;
    int index() const { return m_index; }

private:
    Recordset *m_recordset;
    int m_index;
};

} // namespace ado
