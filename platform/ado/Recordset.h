#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/AdoGlobal.h"
#include "platform/ado/FieldInfo.h"
#include "platform/ado/Parameter.h"
#include "platform/com/StableLookup.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace ado {

class Connection;
class Fields;
class KeysetPager;
class Provider;
class ReadStatement;
class RowWriter;

// The rows of a table or statement (ADO's Recordset).
//
// Rows of a store stream: the statement runs on a forward-only query and only the current
// row is held, so walking any number of rows keeps memory flat. Where the driver holds a
// whole result in memory, a plain SELECT of a table is read in pages of its primary key
// (KeysetPager); other statements are then held whole by the driver. Moving back runs the
// statement again. RecordCount counts with SELECT COUNT(*) when asked. MaxRecords limits
// the statement itself where the store's SQL allows, and the reading in any case.
//
// Changes go to the recordset's base table as INSERT, UPDATE and DELETE statements with
// bound values; a row is found by its primary key, else by the row key its caller gave,
// else by all its original values but floating-point numbers, and a change that does not
// hit exactly one row is an error. With adLockBatchOptimistic Update only collects the
// change and UpdateBatch writes it.
//
// A recordset opened without source and connection after Fields.Append holds its rows in
// memory (a fabricated recordset).
class DRC_ADO_EXPORT Recordset : public QObject, public com::StableLookup
{
    Q_OBJECT
    Q_MOC_INCLUDE("platform/ado/Fields.h")
    Q_CLASSINFO("DefaultMember", "Fields")
    // The same Fields object for the recordset's whole life.
    Q_CLASSINFO("StableLookups", "Fields")
    Q_PROPERTY(bool EOF READ isEof)
    Q_PROPERTY(bool BOF READ isBof)
    Q_PROPERTY(int RecordCount READ recordCount)
    Q_PROPERTY(int MaxRecords READ maxRecords WRITE setMaxRecords)
    Q_PROPERTY(int EditMode READ editMode)
    Q_PROPERTY(int State READ state)
    Q_PROPERTY(int CursorType READ cursorType WRITE setCursorType)
    Q_PROPERTY(int LockType READ lockType WRITE setLockType)
    Q_PROPERTY(QString Source READ source)
    Q_PROPERTY(vb::Variant ActiveConnection READ activeConnection WRITE setActiveConnection)
    Q_PROPERTY(ado::Fields *Fields READ fields)

public:
    explicit Recordset(QObject *parent = nullptr);
    ~Recordset() override;

    bool isEof() const;
    bool isBof() const;
    // -1 for a forward-only cursor, as ADO answers.
    int recordCount();
    int maxRecords() const { return m_maxRecords; }
    void setMaxRecords(int maxRecords);
    int editMode() const { return m_editMode; }
    int state() const { return m_mode == Mode::Closed ? adStateClosed : adStateOpen; }
    int cursorType() const { return m_cursorType; }
    void setCursorType(int cursorType);
    int lockType() const { return m_lockType; }
    void setLockType(int lockType);
    QString source() const { return m_source; }
    vb::Variant activeConnection() const;
    // Nothing, a Connection, or a connection text (which opens a connection of its own).
    void setActiveConnection(const vb::Variant &connection);
    Fields *fields() const { return m_fields; }
    // The columns that identify a row of the base table where it has no primary key: those
    // by which the caller's statement finds its rows (a search by a key column). Kept until
    // set again, as MaxRecords; set while the recordset is closed.
    void setRowKey(const QStringList &columns);
    const QStringList &rowKey() const { return m_rowKey; }

    // Source: a statement or a table name (with Options adCmdTable, or when the text is no
    // statement); missing together with ActiveConnection for an in-memory recordset.
    Q_INVOKABLE void Open(const vb::Variant &Source = vb::Variant(), const vb::Variant &ActiveConnection = vb::Variant(),
                          int CursorType = -1, int LockType = -1, int Options = -1);
    // A statement with "?" where values go, run with the parameters bound in their order.
    // Opening the same statement on the same connection again, as a search per source row
    // does, runs what was prepared the first time and keeps its column description.
    void Open(const QString &statement, const Parameters &parameters, Connection *connection, int CursorType = -1,
              int LockType = -1);
    Q_INVOKABLE void Close();
    // Whether a row follows the current one, told without leaving it: a search that must find
    // one row learns so whether it found several, in the statement it ran.
    bool rowFollows();
    Q_INVOKABLE void MoveFirst();
    Q_INVOKABLE void MoveNext();
    Q_INVOKABLE void MovePrevious();
    Q_INVOKABLE void MoveLast();
    // FieldList and Values: a name or position and a value, or two arrays of them.
    Q_INVOKABLE void AddNew(const vb::Variant &FieldList = vb::Variant(), const vb::Variant &Values = vb::Variant());
    Q_INVOKABLE void Update(const vb::Variant &Fields = vb::Variant(), const vb::Variant &Values = vb::Variant());
    Q_INVOKABLE void UpdateBatch(int AffectRecords = adAffectAll);
    Q_INVOKABLE void Delete(int AffectRecords = adAffectCurrent);
    Q_INVOKABLE void CancelUpdate();

    // For Field and Fields.
    const FieldInfo &fieldInfo(int index) const;
    vb::Variant value(int index);
    void setValue(int index, const vb::Variant &value);
    vb::Variant originalValue(int index);
    // Whether the field was set since the edit of the current row began (by AddNew or by
    // its first change): the fields that Update writes.
    bool isChanged(int index) const;
    void appendField(const FieldInfo &field);
    void removeField(int index);

    // For Connection.Execute: a recordset over a statement that has already run.
    void openExecuted(Connection *connection, std::unique_ptr<ReadStatement> query, const QString &statement);
    // The base table that changes go to ("" when the recordset cannot be changed).
    QString baseTable() const { return m_baseTable; }

private:
    enum class Mode { Closed, Memory, Query };
    struct PendingChange
    {
        int editMode;
        QList<vb::Variant> values;
        QList<vb::Variant> originals;
        QList<bool> changed;
    };

    Provider &provider() const;
    [[noreturn]] void fail(const vb::Error &error) const;
    void checkOpen() const;
    bool hasCurrentRow() const;
    void checkField(int index) const;
    void checkCurrentRow() const;
    void openSource(const vb::Variant &sourceArg, const vb::Variant &connectionArg, int cursorType, int lockType,
                    int options);
    struct KeySearch;
    struct Shape;
    KeySearch keySearch(Provider &provider, const QString &statement) const;
    bool keySearchUsable(Provider &provider) const;
    const Shape &shapeOf(Provider &provider, const QString &key, int options);
    void describeQuery(const QString &tableName);
    void runStatement();
    // Runs a statement with bound values, prepared and kept where the store allows.
    bool execute(const QString &statement, const QVariantList &values);
    // The parameters as the provider binds them.
    QVariantList boundValues() const;
    void restart();
    void advance();
    bool nextRow();
    void loadAll();
    void beginEdit();
    void assign(const vb::Variant &fieldList, const vb::Variant &values);
    void finishEditBeforeMove();
    void checkChangeable() const;
    // Writes a change now, or keeps it for UpdateBatch in batch mode.
    void submit(PendingChange &change);
    void writeChange(PendingChange &change);
    RowWriter &writer();
    void releaseQuery();

    Mode m_mode = Mode::Closed;
    QPointer<Connection> m_connection;
    Connection *m_ownConnection = nullptr;   // opened from a connection text
    Fields *m_fields;
    QList<FieldInfo> m_info;
    bool m_fabricated = false;               // columns defined by Fields.Append
    QString m_source;
    QString m_statement;                     // what runs, after any row limit
    QString m_baseTable;
    int m_maxRecords = 0;
    QStringList m_rowKey;
    int m_cursorType = adOpenForwardOnly;
    int m_lockType = adLockReadOnly;
    int m_editMode = adEditNone;

    // Current row: values (read lazily from the query), originals while editing.
    QList<vb::Variant> m_values;
    QList<bool> m_loaded;
    QList<vb::Variant> m_originals;
    QList<bool> m_changed;
    bool m_deleted = false;

    // Position: -1 before the first row; row count at the end.
    qint64 m_position = -1;
    bool m_atEnd = true;
    bool m_beforeFirst = true;

    QList<QList<vb::Variant>> m_rows;        // in-memory recordsets
    std::unique_ptr<ReadStatement> m_query;  // stores
    QString m_queryStatement;                // what m_query was prepared with; it goes back to the cache
    QVariantList m_bound;                    // the values it ran with
    QString m_searchStatement;               // the key search that ran with its literal: it keeps the description too
    std::unique_ptr<KeySearch> m_search;     // of the source opened last
    std::unique_ptr<Shape> m_shape;
    std::unique_ptr<KeysetPager> m_pager;    // reads m_query in pages where the driver buffers results
    bool m_queryExhausted = false;
    // Whether rowFollows moved the query on to the following row already, and found one.
    std::optional<bool> m_followingRead;
    // What the fields were last described from (describeQuery), and what came of it.
    struct Described
    {
        QList<FieldInfo> from;
        QString table;
        int lockType = -1;
        QList<FieldInfo> fields;
        QString baseTable;
    };
    std::optional<Described> m_described;
    bool m_onNewRow = false;                 // the row just inserted is current
    int m_cachedCount = -1;
    std::shared_ptr<RowWriter> m_writer;
    QList<PendingChange> m_pending;

    // The values a statement with parameters runs with; its prepared query and column
    // description stay with the connection's statements for the next opening.
    Parameters m_parameters;

    // Saved position while AddNew is in progress.
    struct Saved { QList<vb::Variant> values; QList<bool> loaded; qint64 position; bool atEnd; bool beforeFirst; bool onNewRow; };
    std::unique_ptr<Saved> m_beforeAdd;
};

} // namespace ado
