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
class CDatabase;
class CJob;
class CJobItemColumn;
class CJobItemColumns;
class CJobItemFilters;
namespace ado { class Recordset; }
namespace script { class ScriptControl; }
namespace converter { struct StoreSyntax; }
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("converter/model/CJob.h")
Q_MOC_INCLUDE("converter/model/CJobItemColumns.h")
Q_MOC_INCLUDE("converter/model/CJobItemFilters.h")
Q_MOC_INCLUDE("converter/model/CDatabase.h")
Q_MOC_INCLUDE("platform/ado/Recordset.h")
Q_MOC_INCLUDE("platform/script/ScriptControl.h")

// One side of a job: the object it reads or writes, its kind, its column mapping and
// filters, and the settings of the target-row search.
class DRC_CONVERTER_EXPORT CJobItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QString SQL MEMBER SQL)
    Q_PROPERTY(QString SortFields MEMBER SortFields)
    Q_PROPERTY(QString GroupFields MEMBER GroupFields)
    Q_PROPERTY(QString FilterFields MEMBER FilterFields)
    Q_PROPERTY(bool Filtered MEMBER Filtered)
    Q_PROPERTY(bool DestinationFilterUserDefined MEMBER DestinationFilterUserDefined)
    Q_PROPERTY(QString DestinationFilterUserDefinedScript MEMBER DestinationFilterUserDefinedScript)
    Q_PROPERTY(bool DeleteBeforeInsert MEMBER DeleteBeforeInsert)
    Q_PROPERTY(bool CreateTable MEMBER CreateTable)
    Q_PROPERTY(QString FieldDelimiter MEMBER FieldDelimiter)
    Q_PROPERTY(QString FieldSeparater MEMBER FieldSeparater)
    Q_PROPERTY(QString KeyField MEMBER KeyField)
    Q_PROPERTY(QString KeyFieldBracket MEMBER KeyFieldBracket)
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(int LastErrorNumber MEMBER LastErrorNumber)
    Q_PROPERTY(QString LastErrorMessage MEMBER LastErrorMessage)
    Q_PROPERTY(int Direction READ Direction WRITE setDirection)
    Q_PROPERTY(QString ItemObjectName READ ItemObjectName WRITE setItemObjectName)
    Q_PROPERTY(int JobType READ JobType WRITE setJobType)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(CJobItemColumns *Columns READ Columns WRITE setColumns)
    Q_PROPERTY(ado::Recordset *Recordset READ Recordset WRITE setRecordset)
    Q_PROPERTY(CJob *Job READ Job WRITE setJob)
    Q_PROPERTY(CDatabase *Database READ Database WRITE setDatabase)
    Q_PROPERTY(bool DifferentDataBase READ DifferentDataBase)
    Q_PROPERTY(bool ValidRecordset READ ValidRecordset)
    Q_PROPERTY(CJobItemFilters *Filters READ Filters WRITE setFilters)
    Q_PROPERTY(script::ScriptControl *ScriptControl READ ScriptControl WRITE setScriptControl)

public:
    Q_INVOKABLE explicit CJobItem(QObject *parent = nullptr);
    ~CJobItem() override;

    int Index = 0;
    QString Name;
    QString Key;
    QString SQL;
    QString SortFields;
    QString GroupFields;
    QString FilterFields;
    bool Filtered = false;
    bool DestinationFilterUserDefined = false;
    QString DestinationFilterUserDefinedScript;
    bool DeleteBeforeInsert = false;
    bool CreateTable = false;
    QString FieldDelimiter;
    QString FieldSeparater;
    QString KeyField;
    QString KeyFieldBracket;
    QString FileName;
    int LastErrorNumber = 0;
    QString LastErrorMessage;

    int Direction() const { return m_direction; }
    void setDirection(int direction) { m_direction = direction; }
    QString ItemObjectName() const { return m_itemObjectName; }
    void setItemObjectName(const QString &name) { m_itemObjectName = name; }
    int JobType() const { return m_jobType; }
    void setJobType(int type) { m_jobType = type; }

    CConverter *Converter() const;
    // Also hands the converter to the columns and the filters.
    void setConverter(CConverter *converter);
    CJobItemColumns *Columns() const { return m_columns; }
    // Takes the list over; the item's former list is released. Nothing and a list that
    // belongs to another object are refused, as for the filters.
    void setColumns(CJobItemColumns *columns);
    // The item's own recordset, or the one a run lends it; the lent one stays its owner's.
    ado::Recordset *Recordset() const;
    void setRecordset(ado::Recordset *recordset);
    CJob *Job() const;
    void setJob(CJob *job);
    // The item's own store when it has one, otherwise the converter's store of its side.
    CDatabase *Database() const;
    // Stores the item's own store; DifferentDataBase stays as it is. Nothing is refused.
    void setDatabase(CDatabase *database);
    bool DifferentDataBase() const { return m_differentDataBase; }
    // The recordset is open and stands on a row.
    bool ValidRecordset() const;
    CJobItemFilters *Filters() const { return m_filters; }
    void setFilters(CJobItemFilters *filters);
    // The script control in which a user-defined target search runs; a run lends it.
    script::ScriptControl *ScriptControl() const;
    void setScriptControl(script::ScriptControl *control);

    Q_INVOKABLE vb::Variant Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode, pugi::xml_node objNode);
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE CJobItemColumn *ColumnByName(const QString &szColumnName) const;
    Q_INVOKABLE CJobItemColumn *ColumnByTargetName(const QString &szColumnName) const;
    Q_INVOKABLE CJobItemColumn *ColumnBySourceName(const QString &szColumnName) const;
    // The select list: one entry per column that takes part, each on a line of its own.
    Q_INVOKABLE QString GetListFields();
    // The statement that reads the item's object, with its filter clause.
    Q_INVOKABLE QString GetSourceSQL();
    // The filter clause to append to baseSql (" WHERE (...)" or " AND (...)"), or "".
    Q_INVOKABLE QString GetFilter(const QString &baseSql);
    Q_INVOKABLE int GetColumnFieldType(const QString &szFieldName) const;
    // Never raises: a failure answers False and leaves its report, ending with the
    // statement, in LastErrorMessage.
    Q_INVOKABLE bool OpenRecordSet(int maxRecords, bool forInsert, const vb::Variant &userSql);
    // Rebuilds the columns from the fields of the opened object. When the object cannot
    // be read, the columns and the mapping stay as they were and the answer is False.
    Q_INVOKABLE bool ReloadColumns(bool reload, int maxRecords, QObject *progressBar);
    // objList: a combo box or a list widget.
    Q_INVOKABLE vb::Variant ColumnsToList(QObject *objList, bool bInsertFirstBlank) const;
    Q_INVOKABLE vb::Variant ClearError();
    Q_INVOKABLE QString ChangeDataBase(CDatabase *vValue, bool bShowWorkForm, QObject *objProgressBar,
                                      QObject *objLabel);

    // ---- Inside the library.
    // One entry of the select list ("" for an item type without one).
    QString GetSelectColumn(const QString &column, const QString &alias);
    // Counts the rows of the item's object, without the filter clause; "" for Outlook.
    QString GetCountSQL();
    // The text of the target search: the statement that selects the row the current
    // source record goes to, its values written as literals. "" with error set when it
    // cannot be built.
    QString GenerateSQLInsertRecord(QString &error);
    // The same search with its values bound, as a run opens it. `targetSyntax`: the target
    // store's syntax, when the caller holds it (a run asks for every record).
    converter::BoundStatement targetSearch(QString &error, const converter::StoreSyntax *targetSyntax = nullptr);
    // The rows of the item's table that the match finds, and how many they are; the search
    // names the match's columns as the key of the rows it opens. Raises on names the store
    // cannot quote.
    converter::BoundStatement rowSearch(const converter::RowMatch &match, const converter::StoreSyntax &syntax) const;
    converter::BoundStatement rowCount(const converter::RowMatch &match, const converter::StoreSyntax &syntax) const;
    // Empties the item's object as far as its filter reaches; "ALL" for Outlook.
    QString GetDeleteSQL();
    // Inside the library: KeyFieldBracket becomes the quote of the key column's type, so
    // that update statements quote the key value as the column's current type needs;
    // without a key field it stays as it is.
    void UpdateKeyFieldBracket();
    // The statement that creates the item's object from the columns of the source object
    // of that name; "" for stores that make their objects themselves. A failure gives
    // the German report, as the result and in error. database is not read.
    QString GetCreateTableSQL(QString &error, CDatabase *database, const QString &sourceObjectName);
    QString GetSQLTypeName(int &fieldType, int databaseType) const;

    // The name under which the item's read statement (GetSourceSQL) delivers the column:
    // the alias that its select list gives the column, where it has one, else the
    // column's own name. Scripts and statements read a source field by this name.
    QString fieldNameRead(const CJobItemColumn &column) const;

    // The key value of the current source record as the target's key column compares it:
    // a number for a numeric key, Null when there is no usable value.
    vb::Variant sourceKeyValue() const;

private:
    enum class ColumnField { Name, Target, Source };
    CJobItemColumn *findColumn(ColumnField field, const QString &name) const;
    void setOwnDatabase(CDatabase *database);
    // The item filter that finds the contact of the current source record in a contact
    // folder target: by the key when the job updates, otherwise one that finds none.
    QString outlookItemSearch(const converter::StoreSyntax &targetSyntax) const;
    // The alias of the column in the select list.
    QString selectAlias(const CJobItemColumn &column) const;
    // Whether the column takes part in the select list and in created tables.
    bool isIncluded(const CJobItemColumn *column) const;
    // The item's object name as a plain file name of its text store.
    QString textFileName(bool cut) const;
    converter::BoundStatement rowsMatching(const QString &head, const converter::RowMatch &match,
                                           const converter::StoreSyntax &syntax) const;
    // The filter clause for an Access file read through the MDBTools driver.
    QString jetFilter(const converter::StoreSyntax &syntax, const QString &baseSql) const;

    int m_direction = 0;
    QString m_itemObjectName;
    int m_jobType = jitTableView;
    QPointer<CConverter> m_converter;
    CJobItemColumns *m_columns = nullptr;
    CJobItemFilters *m_filters = nullptr;
    mutable ado::Recordset *m_ownRecordset = nullptr;
    // A recordset lent by another object; the item's own one is used while there is none.
    QPointer<ado::Recordset> m_recordset;
    QPointer<script::ScriptControl> m_scriptControl;
    QPointer<CJob> m_job;
    QPointer<CDatabase> m_database;
    bool m_differentDataBase = false;
};
