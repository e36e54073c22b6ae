#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/BoundStatement.h"
#include "converter/model/ConverterTypes.h"
#include "platform/vb/Variant.h"

class CConverter;
class CJobItem;
class CJobItemColumn;
namespace ado {
class Field;
class Fields;
class Recordset;
}
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("converter/model/CJobItem.h")
Q_MOC_INCLUDE("platform/ado/Recordset.h")

// One conversion job: copies the rows of one source object into one target table,
// with the settings of a run and its conversion script.
class DRC_CONVERTER_EXPORT CJob : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QString ObjectName MEMBER ObjectName)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(bool DestinationUpdate MEMBER DestinationUpdate)
    Q_PROPERTY(bool CancelOnError MEMBER CancelOnError)
    Q_PROPERTY(bool Validate MEMBER Validate)
    Q_PROPERTY(QString ValidateError MEMBER ValidateError)
    Q_PROPERTY(QString Script MEMBER Script)
    Q_PROPERTY(QString ScriptFile MEMBER ScriptFile)
    Q_PROPERTY(QString LogFile MEMBER LogFile)
    Q_PROPERTY(bool ScriptUserDefined MEMBER ScriptUserDefined)
    Q_PROPERTY(int MaxRecords MEMBER MaxRecords)
    Q_PROPERTY(int TriggerType MEMBER TriggerType)
    Q_PROPERTY(int JobType MEMBER JobType)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(CJobItem *JobSource READ JobSource WRITE setJobSource)
    Q_PROPERTY(CJobItem *JobDest READ JobDest WRITE setJobDest)
    Q_PROPERTY(int ScriptLanguage MEMBER ScriptLanguage)
    Q_PROPERTY(bool Cancel MEMBER Cancel)

public:
    Q_INVOKABLE explicit CJob(QObject *parent = nullptr);
    ~CJob() override;

    int Index = 0;
    QString Caption;
    QString Key;
    QString ObjectName;
    bool Enabled = false;
    bool DestinationUpdate = false;
    bool CancelOnError = false;
    bool Validate = false;
    QString ValidateError;
    QString Script;
    QString ScriptFile;
    QString LogFile;
    bool ScriptUserDefined = false;
    int MaxRecords = 0;
    int TriggerType = 0;
    int JobType = jtDBOperation;
    int ScriptLanguage = sclVBScript;
    bool Cancel = false; // a run-time request of a job script; never stored

    CConverter *Converter() const;
    // Also hands the converter to both items.
    void setConverter(CConverter *converter);
    CJobItem *JobSource() const { return m_source; }
    // The job takes the item as its own; Nothing and an item of another job are refused.
    void setJobSource(CJobItem *item);
    CJobItem *JobDest() const { return m_dest; }
    void setJobDest(CJobItem *item);

    Q_INVOKABLE vb::Variant CheckValidate();
    Q_INVOKABLE vb::Variant Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode, pugi::xml_node objRootNode);
    Q_INVOKABLE vb::Variant Clear();
    // The INSERT (insert True) or UPDATE statement that writes the current row of
    // sourceRows through the job's mapping into the target table, its values written as
    // literals of the target store. databaseType is accepted and not needed.
    Q_INVOKABLE QString GenerateUpdateInsertSQLFieldValues(ado::Recordset *sourceRows, bool insert, int databaseType);
    // The conversion script drConvertMain from the mapping, in the job's language, kept in
    // Script; "" when the script is the user's own or nothing could be generated, with the
    // reason in error.
    Q_INVOKABLE QString GenerateScript(QString &error);
    // The template of the user's search function, kept in the target item.
    Q_INVOKABLE QString GenerateScriptFilterUserDefined();
    Q_INVOKABLE QString GenerateScriptDestinationUpdate();
    Q_INVOKABLE QString TriggerTypeToString() const;
    Q_INVOKABLE vb::Variant CopyColumns(bool bSource2Target);

    // Inside the library, before a job's records are processed: both items take the
    // quote of their key column's current type.
    void UpdateKeyFieldBrackets();
    // The statement of GenerateUpdateInsertSQLFieldValues with its values bound: the same
    // text for every row, so that the store prepares it once.
    converter::BoundStatement rowStatement(ado::Recordset *sourceRows, bool insert);
    // What that statement writes, taken from the current row of sourceRows (the key only
    // for an UPDATE), and the statement of such a row.
    converter::TargetRow targetRow(ado::Recordset *sourceRows, bool insert);
    // What a record's script left in targetRows, for the statement that writes it: the
    // fields it set on the new or the found row, each in its field's type, and for an UPDATE
    // the key of the current row of sourceRows, by which the row was found.
    converter::TargetRow scriptedRow(ado::Recordset &targetRows, ado::Recordset *sourceRows, bool insert);
    converter::BoundStatement rowStatement(const converter::TargetRow &row, bool insert);
    // The key of the current row of sourceRows, which finds its target row.
    converter::RowMatch recordKey(ado::Recordset *sourceRows) const;
    // The target columns into which the mapping carries the given columns of the source
    // object (its primary key), one for each in their order; empty where one of them reaches
    // no target column, or one the target store cannot compare.
    QStringList identityColumns(const QStringList &sourceKey) const;
    // The target row that the current row of sourceRows names among several that hold its
    // key: the key, and the identity columns with the values the mapping gives them; without
    // identity columns, every other target column of the mapping, but for floating-point
    // numbers (and long values where the target store cannot compare them).
    converter::RowMatch recordMatch(ado::Recordset *sourceRows, const QStringList &identity) const;
    // The field of the source rows whose value the mapping copies into the target column of
    // that name; nullptr where it copies none into it.
    ado::Field *mappedSourceField(const ado::Fields &sourceFields, const QString &targetColumn) const;

private:
    // The key of an UPDATE: the source row's value, in the type of the target's key column.
    converter::RowMatch keyOf(const ado::Fields &sourceFields) const;
    // The value that the mapping gives the target column from the current source row, in the
    // column's type, as a run writes it.
    ado::Parameter mappedValue(const ado::Fields &sourceFields, const CJobItemColumn &column) const;
    // The name of the source's field that the mapping copies into the target column, as the
    // source delivers it.
    QString sourceFieldName(const CJobItemColumn &column) const;

    QPointer<CConverter> m_converter;
    CJobItem *m_source = nullptr;
    CJobItem *m_dest = nullptr;
};
