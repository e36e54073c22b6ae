#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/model/ConverterTypes.h"
#include "platform/vb/Variant.h"

class CConverter;
class CDatabase;
class CJob;
class CJobItemColumn;
class CJobItemColumns;
class CJobItemFilters;
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("converter/model/CJob.h")
Q_MOC_INCLUDE("converter/model/CJobItemColumns.h")
Q_MOC_INCLUDE("converter/model/CJobItemFilters.h")
Q_MOC_INCLUDE("converter/data/CDatabase.h")

// One side of a job: the object it reads or writes, its kind, its column mapping and
// filters, and the settings of the target-row search.
class CJobItem : public QObject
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
    Q_PROPERTY(CJob *Job READ Job WRITE setJob)
    Q_PROPERTY(CDatabase *Database READ Database WRITE setDatabase)
    Q_PROPERTY(bool DifferentDataBase READ DifferentDataBase)
    Q_PROPERTY(CJobItemFilters *Filters READ Filters WRITE setFilters)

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
    // Takes the list over; the item's former list is released.
    void setColumns(CJobItemColumns *columns);
    CJob *Job() const;
    void setJob(CJob *job);
    // The item's own store when it has one, otherwise the converter's store of its side.
    CDatabase *Database() const;
    // Stores the item's own store; DifferentDataBase stays as it is.
    void setDatabase(CDatabase *database);
    bool DifferentDataBase() const { return m_differentDataBase; }
    CJobItemFilters *Filters() const { return m_filters; }
    void setFilters(CJobItemFilters *filters);

    Q_INVOKABLE vb::Variant Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode, pugi::xml_node objNode);
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE CJobItemColumn *ColumnByName(const QString &szColumnName) const;
    Q_INVOKABLE CJobItemColumn *ColumnByTargetName(const QString &szColumnName) const;
    Q_INVOKABLE CJobItemColumn *ColumnBySourceName(const QString &szColumnName) const;
    Q_INVOKABLE int GetColumnFieldType(const QString &szFieldName) const;
    // objList: a combo box or a list widget.
    Q_INVOKABLE vb::Variant ColumnsToList(QObject *objList, bool bInsertFirstBlank) const;
    Q_INVOKABLE vb::Variant ClearError();
    Q_INVOKABLE QString ChangeDataBase(CDatabase *vValue, bool bShowWorkForm, QObject *objProgressBar,
                                      QObject *objLabel);

    // Inside the library: KeyFieldBracket becomes the quote of the key column's type, so
    // that update statements quote the key value as the column's current type needs;
    // without a key field it stays as it is.
    void UpdateKeyFieldBracket();

private:
    enum class ColumnField { Name, Target, Source };
    CJobItemColumn *findColumn(ColumnField field, const QString &name) const;
    void setOwnDatabase(CDatabase *database);

    int m_direction = 0;
    QString m_itemObjectName;
    int m_jobType = jitTableView;
    QPointer<CConverter> m_converter;
    CJobItemColumns *m_columns = nullptr;
    CJobItemFilters *m_filters = nullptr;
    QPointer<CJob> m_job;
    QPointer<CDatabase> m_database;
    bool m_differentDataBase = false;
};
