#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/ado/AdoGlobal.h"
#include "platform/ado/CatalogTypes.h"
#include "platform/ado/FieldInfo.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/ValueConversion.h"

class QSqlQuery;

namespace ado {

class CallThread;
class GroupedTransaction;
class ReadStatement;
class RowWriter;
class ServerSockets;
struct SilentServer;
class StatementCache;
struct StatementWarning;
class WriteStatement;

// One row of the table list of a store.
struct SchemaTable
{
    QString catalog;
    QString schema;
    QString name;
    QString type;   // "TABLE", "VIEW", "SYSTEM TABLE", ...
};

// The backend of a Connection, in the manner of a QtSql driver: one subclass per kind
// of store. A provider owns one QSqlDatabase connection and answers what QtSql does not:
// the ADO description of result columns, table lists, keys and indexes, and the
// German errors of its backend. Every failing call throws vb::Error.
class DRC_ADO_EXPORT Provider
{
public:
    virtual ~Provider();

    // Opens the store. The description of a failure never holds a password.
    virtual void open() = 0;
    // Seconds that open() may wait for a server to answer the login; 0 waits as long as the
    // driver does. Stores without a server ignore it.
    void setLoginTimeout(int seconds) { m_loginTimeout = seconds; }
    int loginTimeout() const { return m_loginTimeout; }
    void close();
    // Commits what the write group of the connection holds and leaves the group.
    void endGroup();
    bool isOpen() const;
    QSqlDatabase database() const;

    const SqlDialect &dialect() const { return m_dialect; }
    // A store that may only be read (an existing Jet file, any store opened as a source)
    // refuses every change. Set before open(): a provider opens its files accordingly.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Throws the German refusal when the store is read-only.
    void checkWritable() const;
    // The most a statement may carry to the store's server (MariaDB's max_allowed_packet); 0
    // when there is no such bound. A statement beyond it would cost the connection.
    qint64 packetLimit() const { return m_packetLimit; }
    // What values bound to a statement carry at most, with what each costs beside its bytes.
    static qint64 packetBytes(const QVariantList &values);
    // Throws the German refusal of a row (for the table, when named) or statement of that
    // many bytes that the server would not take; nothing is sent then.
    void checkPacket(qint64 bytes, const QString &table = QString()) const;
    // The same for a row of these values bound (packetBytes), counted only where the store
    // has a bound.
    void checkPacket(const QVariantList &values, const QString &table = QString()) const;
    // The store as messages name it (a file or server, never a password).
    const QString &displayName() const { return m_displayName; }

    // An identifier for SQL: in the store's quote characters, the closing one doubled
    // inside. A name that the store cannot quote is refused with a message.
    QString quoteIdentifier(const QString &name) const;
    QChar openQuote() const { return m_openQuote; }
    QChar closeQuote() const { return m_closeQuote; }

    // The statement as the store runs it. A provider that keeps its tables elsewhere
    // (files) makes the tables that the statement names ready first and may rewrite the
    // names; it refuses a change to a table that cannot be written back.
    virtual QString statementFor(const QString &statement) { return statement; }
    // Writes back what the store keeps elsewhere; called before the connection closes.
    // Throws a German error when a file cannot be written (the old file then stays).
    virtual void flush() {}
    // What the store's files could not hold of the values written back, one German line
    // per value; taking them empties the list.
    virtual QStringList takeWarnings() { return {}; }

    // Runs a statement with bound values; throws on failure with the driver's text.
    void execute(QSqlQuery &query, const QString &statement, const QVariantList &values = {});
    // Every statement of the layer runs through run(): rows that wait in a write group are
    // written first, and a failed statement lets the group recover. The first form runs the
    // text, the second a prepared query with its bound values. False on failure, with the
    // query's error.
    bool run(QSqlQuery &query, const QString &statement);
    bool run(QSqlQuery &query);
    bool prepare(QSqlQuery &query, const QString &statement);
    // The same bookkeeping around a statement that runs on the driver's own interface.
    void statementStarts();
    void statementEnded(bool ok, bool changesRows, const QString &error, bool readsRows = false);
    // The failure after which the store takes no further statement: the connection to its
    // server is lost, its disk is full, its file is damaged. It is the store's own text of the
    // first such failure, "" while the store is sound, and stays until the store closes. Every
    // failed statement is looked at; failures outside a statement (a commit) through
    // checkFault.
    QString fault() const { return m_fault; }
    void checkFault(const QString &error);
    // Runs call, which runs a statement of the store, where the user can cancel it while it
    // waits on the store's server (WaitCallback.h); cancel asks the server to stop it. A store
    // whose server did not answer the cancel is given up: its fault says so. Stores without a
    // server run the call as it stands.
    void waitFor(const std::function<void()> &call, const std::function<void()> &cancel);
    // The same for statements that run on a thread of the caller's own.
    void waitFor(CallThread &running, const std::function<void()> &cancel);
    // The same for a call that runs the query or moves through its rows, cancelled as the
    // query's statement.
    void waitForQuery(QSqlQuery &query, const std::function<void()> &call);
    // A call on the connection outside the statements of run() (a transaction's begin or end,
    // a savepoint of a write group), which waits on the server as a statement does: through
    // waitFor, given up when its server does not answer after a cancel. Answers what the call
    // answers.
    bool connectionCall(const std::function<bool()> &call);
    // Whether waitFor runs statements where the user can cancel them now, and whether moving
    // to the next row of a result should run there as well.
    bool waitsNow() const;
    bool fetchWaitsNow() const;
    // What the store reported of the rows of a statement beside its success goes to the
    // write group, which reports it by record; nothing is kept without one.
    void statementWarned(const QList<StatementWarning> &warnings);
    // Whether a transaction of the caller's own (BeginTrans) is open.
    void setCallerTransaction(bool open) { m_callerTransaction = open; }
    // A reading statement prepared to run again with new values; nullptr when the driver
    // refuses to prepare it (it then runs as it stands and reports its error).
    virtual std::unique_ptr<ReadStatement> prepareRead(const QString &statement);
    // The rows of a reading statement that runs once (Connection.Execute), where the driver's
    // rows are read on an interface of the provider's own; nullptr where QtSql reads them.
    // Throws the statement's error.
    virtual std::unique_ptr<ReadStatement> readOnce(const QString &statement);
    // A statement that writes rows, prepared once for many rows; throws when it cannot be prepared.
    virtual std::unique_ptr<WriteStatement> prepareWrite(const QString &statement);
    // A call that runs statements of its own on the store (ODBC's catalog functions), through
    // waitFor; it must not ask for the provider's database().
    void runCall(const std::function<void()> &call);
    // A new query on the store; forwardOnly queries stream their rows.
    QSqlQuery newQuery(bool forwardOnly = true) const;
    // Whether a statement may stay prepared after its use.
    virtual bool keepsPreparedStatements() const { return true; }
    // Whether a prepared statement runs only in the transaction it was prepared in (QIBASE binds
    // it to that one, and a statement kept keeps its tables from being dropped): a write
    // statement then stays prepared only while the transaction of a write group lasts.
    virtual bool bindsStatementsToTransaction() const { return false; }
    // Whether a write statement prepared now may stay prepared after its use.
    bool keepsWriteStatements() const;
    // The transaction of the write group ended: the write statements bound to it go.
    void groupTransactionEnded();
    // The reading statements kept prepared on this connection.
    StatementCache &statements() { return *m_statements; }
    // The writer of a table's rows for recordsets with these columns, which finds a row of a
    // table without primary key by rowKey when given (RowWriter): its statements stay
    // prepared while the connection and the schema stay.
    std::shared_ptr<RowWriter> rowWriter(const QString &table, const QList<FieldInfo> &fields,
                                         const QStringList &rowKey = {});

    // The write group of the connection, nullptr when rows are committed one by one.
    GroupedTransaction *group() const { return m_group; }
    // The write group that WriteGroups of this connection share, made when there is none.
    std::shared_ptr<GroupedTransaction> joinGroup(int rowsPerGroup);
    void detachGroup(GroupedTransaction *group);
    // Whether a failed statement spoils the whole transaction (PostgreSQL), so that each row
    // of a group needs a savepoint of its own.
    virtual bool needsRowSavepoints() const { return false; }
    // Whether the store took back the open transaction on the statement that just failed.
    virtual bool transactionLost() { return false; }
    // Ends the transaction that a driver began for the cursor of a reading statement that
    // failed outside any transaction, where it leaves that to the layer; nothing by default.
    virtual void endFailedRead() {}
    // How many new rows of that many columns a write group inserts together where a round
    // trip per row is the cost (servers); below 2 each row is written alone.
    virtual int insertBatchRows(int columns) const { Q_UNUSED(columns); return 0; }
    // Whether rows inserted together go as arrays of values to the INSERT of one row, which the
    // driver sends at once, rather than as one INSERT of many rows.
    virtual bool insertsRowArrays() const { return false; }
    // Whether a row of bound values may go in such an array.
    virtual bool bindsInArrays(const QVariantList &row) const { Q_UNUSED(row); return true; }
    // Whether the driver reads a whole result into memory before handing out its first
    // row, even on a forward-only query.
    virtual bool buffersResults() const { return false; }
    // Who reads the texts of a result: the QtSql driver, or the layer itself from the ODBC
    // driver, as UTF-8 bytes or as UTF-16 (odbc::columnText), so that every character arrives.
    enum class TextReading { ByDriver, OdbcUtf8, OdbcUtf16 };
    virtual TextReading textReading() const { return TextReading::ByDriver; }
    // What the store reported of its last statement beside its success (the warnings of a
    // server without strict mode); nothing by default. Asked only while a write group lasts.
    virtual QList<StatementWarning> statementWarnings();
    // A statement of the caller's ran, which may have changed the session's settings.
    virtual void statementRan(const QString &statement) { Q_UNUSED(statement); }

    // The ADO description of the columns of an executed query.
    virtual QList<FieldInfo> describe(const QSqlQuery &query) = 0;
    virtual values::DateBinding dateBinding() const { return values::DateBinding::Native; }

    virtual QList<SchemaTable> tables() = 0;
    virtual QStringList primaryKey(const QString &table) = 0;
    // The primary key, remembered per table until the schema changes: a target search
    // opens a recordset for every source row.
    QStringList cachedPrimaryKey(const QString &table);
    // Forgets what the provider remembers of tables (keys, prepared statements, writers);
    // called after statements that may change tables. Overrides call this one.
    virtual void schemaChanged();
    // A number that changes with every schemaChanged, never the same for two providers:
    // what another object read of the tables holds while it stays.
    quint64 schemaVersion() const { return m_schemaVersion; }
    virtual QList<IndexDefinition> indexes(const QString &table) = 0;
    // The columns of a table with their stored settings, for the catalog.
    virtual QList<ColumnDefinition> columns(const QString &table);
    // The value that an automatically numbered column got from the insert just run;
    // an invalid QVariant when the store cannot tell.
    virtual QVariant lastInsertId(QSqlQuery &insert);

    // A value as the driver must receive it bound.
    virtual QVariant bindable(const QVariant &value) const { return value; }
    // What the store makes of a text that it cannot hold as it is, as a German clause; ""
    // when it holds the text.
    virtual QString textLoss(const QString &text) const { Q_UNUSED(text); return {}; }
    // An exact number as the store takes it bound: by default the text of its digits, which
    // the statements that the layer writes cast where the store would read it otherwise
    // (SqlDialect::placeholder).
    virtual QVariant boundDecimal(const vb::Decimal &value) const;
    // A field's value of the ADO type as the driver must receive it bound.
    QVariant bindableValue(const vb::Variant &value, int adoType) const
    {
        QVariant bound = values::toSql(value, adoType, dateBinding());
        if (bound.metaType() == QMetaType::fromType<vb::Decimal>())
            bound = boundDecimal(*static_cast<const vb::Decimal *>(bound.constData()));
        return bindable(bound);
    }

    // Throws the error of a failed statement: integrity violations keep the driver's
    // text under their own number; where the store is no longer usable, its fault is the text.
    [[noreturn]] void raiseStatementError(const QSqlQuery &query, const QString &statement) const;
    // The store's own words of a failure: the database's text, else the driver's (QtSql's
    // words of a failed commit are its own, with the operation in quotes of their own).
    static QString storeText(const QSqlError &error);
    [[noreturn]] void raiseError(const QString &text, bool integrityViolation) const;

    // Receives the hints that the provider gives while it works (a damaged line of a file
    // that it read past), each a German text; the connection passes them on.
    void setHintHandler(std::function<void(const QString &)> handler) { m_hintHandler = std::move(handler); }
    // Tells the user, through the connection, of something read past.
    void hint(const QString &text) const;

protected:
    Provider(SqlDialect::Kind kind, const QString &displayName);
    // Creates the QSqlDatabase of this provider under a connection name of its own.
    QSqlDatabase addDatabase(const QString &driverName);
    void setQuotes(QChar open, QChar close);
    void setPacketLimit(qint64 bytes) { m_packetLimit = bytes; }
    void setDialect(SqlDialect::Kind kind) { m_dialect = SqlDialect(kind); }
    void setDialect(const SqlDialect &dialect) { m_dialect = dialect; }
    // Opens the connection of a store that reaches a server, noting the sockets it connects
    // through: those that are given up when the server answers neither a statement nor its
    // cancel.
    bool openOnServer(QSqlDatabase &db);
    // Throws the German error of a failed opening.
    [[noreturn]] void raiseOpenError(const QSqlError &error) const;
    // The catalog's columns of a table, from the description of a result of its rows.
    static QList<ColumnDefinition> columnsOf(const QList<FieldInfo> &fields);
    // Lists the table's key as the index "PrimaryKey" where the store keeps no index of
    // its own for it (SQLite's row id): it counts among the table's indexes all the same.
    static void listKeyIndex(QList<IndexDefinition> &indexes, const QStringList &key);
    // Whether the failed statement violated a constraint.
    virtual bool isIntegrityViolation(const QSqlQuery &query) const;
    // Whether the store is unusable after the failure that has just happened (see fault()).
    virtual bool isUnusable() { return false; }
    // The store's fault for the failure that has just left it unusable, the driver's text
    // error in a German frame that names the store: by default a connection broken off.
    virtual QString faultReport(const QString &error) const;
    // Keeps the report as the store's fault unless one is kept already: for a failure that
    // the failed statement's own report shows to leave the store unusable, where the store
    // as a whole does not tell (isUnusable()).
    void keepFault(const QString &report);
    // Lets go of what the provider holds of the driver's connection, before it closes.
    virtual void beforeClose() {}
    // Runs the query: the text given, or what it holds prepared when text is null, through
    // waitFor.
    virtual bool runQuery(QSqlQuery &query, const QString *text);
    // Whether the store's statements may wait on a server (for a row another session holds,
    // a long query, a server that stops answering), and whether moving to the next row of a
    // result may as well (a driver that fetches a result in parts).
    virtual bool waitsOnServer() const { return false; }
    virtual bool fetchWaitsOnServer() const { return false; }
    // What asks the server to stop the statement that the query runs; nothing by default.
    virtual std::function<void()> canceller(QSqlQuery &query);

    QString m_connectionName;
    QString m_displayName;

private:

    SqlDialect m_dialect;
    QHash<QString, QStringList> m_primaryKeys;
    std::unique_ptr<StatementCache> m_statements;
    QList<std::shared_ptr<RowWriter>> m_writers;
    void statementFailed(const QString &error, bool readsRows);
    // The store's server did not answer after a cancel, and its connection was shut down.
    void giveUp();
    // How a wait gives the store's server up.
    SilentServer silentServer();

    GroupedTransaction *m_group = nullptr;
    bool m_callerTransaction = false;
    bool m_readOnly = false;
    std::weak_ptr<GroupedTransaction> m_sharedGroup;
    quint64 m_schemaVersion;
    QChar m_openQuote = u'"';
    QChar m_closeQuote = u'"';
    int m_loginTimeout = 0;
    qint64 m_packetLimit = 0;
    std::function<void(const QString &)> m_hintHandler;
    QString m_fault;
    std::unique_ptr<ServerSockets> m_sockets;
};

} // namespace ado
