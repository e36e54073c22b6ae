#pragma once

#include <QHash>

#include "platform/ado/FirebirdClient_p.h"
#include "platform/ado/Provider.h"
#include "platform/ado/WrappedReads.h"

namespace ado {

// An Interbase store through QIBASE on Firebird's client library. Without a host the
// database file is opened embedded, in this process; "host[/port]:path" reaches a server.
class FirebirdProvider : public Provider
{
public:
    FirebirdProvider(const QString &database, const QString &user, const QString &password);

    void open() override;
    // A reading statement whose result holds exact numbers with places (NUMERIC, DECIMAL) or
    // times as a statement that reads them as Firebird's texts of them (WrappedReads): QIBASE
    // passes such a number through a Double, which keeps 15 of its digits, and reads a time
    // to the millisecond. One that cannot be read so (a lock, EXECUTE BLOCK) stays as it is,
    // and a hint says that its exact numbers arrive with about 15 digits. A closing FOR
    // UPDATE, after which QIBASE reads no rows, is left out.
    QString statementFor(const QString &statement) override;
    // The columns as the statement given describes them, also where it is read as texts.
    QList<FieldInfo> describe(const QSqlQuery &query) override;
    QList<SchemaTable> tables() override;
    QStringList primaryKey(const QString &table) override;
    QList<IndexDefinition> indexes(const QString &table) override;
    QVariant lastInsertId(QSqlQuery &) override { return QVariant(); }
    // QIBASE binds a time to the millisecond: times go as texts of Firebird's ten thousandths
    // of a second, which the layer's statements cast (SqlDialect::placeholder).
    values::DateBinding dateBinding() const override { return values::DateBinding::TenThousandthsText; }
    // QIBASE keeps the transaction of a prepared statement until the statement goes: a kept
    // statement would read an old snapshot and keep its table from being dropped.
    bool keepsPreparedStatements() const override { return false; }
    // A statement prepared in the transaction of a write group uses that transaction.
    bool bindsStatementsToTransaction() const override { return true; }
    void schemaChanged() override;

protected:
    bool isIntegrityViolation(const QSqlQuery &query) const override;
    // A statement, of a server or embedded, may wait for a row another attachment holds; it is
    // cancelled as what the attachment runs. Rows are fetched from a server in parts.
    bool waitsOnServer() const override { return true; }
    bool fetchWaitsOnServer() const override { return !m_host.isEmpty(); }
    std::function<void()> canceller(QSqlQuery &query) override;

private:
    struct StoredColumn { int type = 0; int subType = 0; int characterLength = 0; int precision = 0; int scale = 0;
                          bool identity = false; };
    const QHash<QString, StoredColumn> &storedColumns(const QString &table);
    QList<FieldInfo> describe(const QList<firebird::ResultColumn> &columns);
    // The text that runs a statement that gives rows, learnt once per statement: one that
    // reads its exact numbers and times as texts, or the statement itself, which is all
    // there is where it cannot be wrapped.
    QString readAsTexts(const QString &statement, bool wrappable);

    QString m_host;
    int m_port = -1;
    QString m_path;
    QString m_user;
    QString m_password;
    QHash<QString, QHash<QString, StoredColumn>> m_columns;
    WrappedReads m_reads;
};

} // namespace ado
