#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/AdoGlobal.h"
#include "platform/ado/Parameter.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

class QSqlQuery;

namespace ado {

class Errors;
class Provider;
class Recordset;

// A connection to a store (ADO's Connection). The connection text selects the provider
// (SQLite files, ODBC data sources and drivers, Firebird); see providers::create.
// Failures throw vb::Error with a German description that never holds a password; the
// numbers of provider failures are negative, so callers test them for non-zero.
class DRC_ADO_EXPORT Connection : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("platform/ado/Errors.h")
    Q_MOC_INCLUDE("platform/ado/Recordset.h")
    Q_CLASSINFO("DefaultMember", "ConnectionString")
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(int State READ state)
    Q_PROPERTY(int Mode READ mode WRITE setMode)
    Q_PROPERTY(int ConnectionTimeout READ connectionTimeout WRITE setConnectionTimeout)
    Q_PROPERTY(ado::Errors *Errors READ errors)

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text);
    int state() const;
    // adModeWrite or adModeReadWrite refuse an existing Jet file at Open; otherwise such
    // a file opens read-only. adModeRead opens any store read-only: its files are opened so
    // that reading changes nothing of them, and every change is refused.
    int mode() const { return m_mode; }
    void setMode(int mode);
    Errors *errors() const { return m_errors; }
    // Seconds that the next Open waits for a server to answer the login (15 unless set); 0
    // waits as long as the driver does.
    int connectionTimeout() const { return m_connectionTimeout; }
    void setConnectionTimeout(int seconds);

    // Opens with the given text, or with ConnectionString when it is empty. User and
    // password arguments, when given, replace those of the text.
    Q_INVOKABLE void Open(const QString &ConnectionString = QString(), const QString &UserID = QString(),
                          const QString &Password = QString(), int Options = -1);
    Q_INVOKABLE void Close();
    // Writes what the store keeps elsewhere (the tables of file stores) into its files now
    // rather than at Close, and answers what the files could not hold of the values, one
    // German line per value. Throws when a file cannot be written.
    QStringList writeBack();
    // Runs a statement. A statement that returns rows gives an open recordset that
    // belongs to this connection (the caller may delete it); others give nullptr.
    Q_INVOKABLE ado::Recordset *Execute(const QString &CommandText);
    Q_INVOKABLE ado::Recordset *Execute(const QString &CommandText, vb::Variant &RecordsAffected, int Options = -1);
    // A statement with "?" where values go, run with the parameters bound in their order.
    // A statement that changes rows is prepared once and kept while the tables stay as
    // they are, so that running it for row after row costs no new preparing.
    ado::Recordset *Execute(const QString &CommandText, const Parameters &parameters, vb::Variant &RecordsAffected);
    // A statement that writes one row of a run (an UPDATE found by key, say), with "?" where
    // values go. Inside a WriteGroup it is a row of the group: it commits with the group's
    // others, and a failure takes back this row alone. Answers the rows the statement found,
    // -1 where the store does not tell.
    qint64 writeRow(const QString &statement, const Parameters &parameters);
    // Inserts one row of a run: the named columns get the values in their order, each bound
    // as its parameter's type says. Inside a WriteGroup the row may wait to go to the store
    // with the next ones in one statement; a failure found then comes through the group's
    // takeFailures under the row's tag, otherwise it raises here.
    void insertRow(const QString &table, const QStringList &columns, const Parameters &values);
    // The tables (adSchemaTables) or views (adSchemaViews) of the store as an in-memory
    // recordset with ADO's columns TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, ...
    // Criteria: an array (catalog, schema, table name, table type); Empty elements match all.
    Q_INVOKABLE ado::Recordset *OpenSchema(int QueryType, const vb::Variant &Criteria = vb::Variant());
    Q_INVOKABLE int BeginTrans();
    Q_INVOKABLE void CommitTrans();
    Q_INVOKABLE void RollbackTrans();

    // For the layer's own classes and the model: the open provider (throws 3704 when closed).
    Provider &provider() const;
    // A table or column name quoted for this store.
    QString quoteIdentifier(const QString &name) const;
    // What the store makes of a text that it cannot hold as it is (a character it cannot
    // keep), as a German clause; "" when it holds the text.
    QString textLoss(const QString &text) const;
    // The store's identifier quote characters ("" when it knows none).
    QString openQuote() const;
    QString closeQuote() const;
    // Records a failure in Errors and passes it on.
    [[noreturn]] void fail(const vb::Error &error);
    // The failure after which the store takes no further statement (the connection to its
    // server lost, its disk full, its file damaged), in the store's own words; "" while the
    // store is sound or closed. A caller writing row after row ends there instead of failing
    // every row that follows.
    QString fault() const;

signals:
    // Before the provider goes away: recordsets on this connection close themselves.
    void closing();
    // A hint of the provider for the user (ADO's InfoMessage): something it read past,
    // such as a damaged line of a file, in a German text that names the file and line.
    void InfoMessage(const QString &description);

private:
    void endTransaction(bool commit);

    QString m_connectionString;
    int m_mode = adModeUnknown;
    int m_connectionTimeout = 15;
    int m_transactionLevel = 0;
    Errors *m_errors;
    std::unique_ptr<Provider> m_provider;
    // Statements with parameters, prepared on m_provider; dropped with it.
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    quint64 m_preparedSchemaVersion = 0;
};

} // namespace ado
