/*
 * Declares the scriptable wrapper around one ado::Recordset. Q_PROPERTY entries expose the state
 * readers under the script names EOF and BOF, and Q_INVOKABLE makes the moves and edits callable
 * by name. The missing() defaults let a script omit the optional arguments of Update and AddNew.
 */
#pragma once

#include <QObject>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

namespace ado {
class Fields;
class Recordset;
}
// Q_MOC_INCLUDE lets moc see the full ado::Fields type behind the Fields property, while this
// header keeps only a forward declaration.
Q_MOC_INCLUDE("platform/ado/Fields.h")

// A recordset handed to callers through a wrapper of its own: a fixed set of the
// recordset's members, passed straight through, with the recordset's own errors.
class DRC_CONVERTER_EXPORT CRecordset : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool EOF READ isEof)
    Q_PROPERTY(bool BOF READ isBof)
    Q_PROPERTY(int RecordCount READ RecordCount)
    Q_PROPERTY(int EditMode READ EditMode)
    Q_PROPERTY(ado::Fields *Fields READ Fields)
    Q_PROPERTY(int MaxRecords READ MaxRecords WRITE setMaxRecords)

public:
    Q_INVOKABLE explicit CRecordset(QObject *parent = nullptr);
    ~CRecordset() override;

    bool isEof() const;
    bool isBof() const;
    int RecordCount();
    int EditMode() const;
    ado::Fields *Fields() const;
    int MaxRecords() const;
    void setMaxRecords(int value);

    Q_INVOKABLE void MoveFirst();
    Q_INVOKABLE void MoveNext();
    Q_INVOKABLE void MoveLast();
    Q_INVOKABLE void MovePrevious();
    Q_INVOKABLE void Update(const vb::Variant &Fields = vb::Variant::missing(),
                            const vb::Variant &Values = vb::Variant::missing());
    // AffectRecords defaults to 3 and is passed unchanged to the inner UpdateBatch.
    Q_INVOKABLE void UpdateBatch(int AffectRecords = 3);
    Q_INVOKABLE void AddNew(const vb::Variant &FieldList = vb::Variant::missing(),
                            const vb::Variant &Values = vb::Variant::missing());
    Q_INVOKABLE void CloseRecordset();
    Q_INVOKABLE void OpenRS(const vb::Variant &Source, const vb::Variant &ActiveConnection, int CursorType,
                            int LockType, int Options);

private:
    // There is no setter, so each wrapper talks only to the recordset it created.
    ado::Recordset *m_recordset;
};
