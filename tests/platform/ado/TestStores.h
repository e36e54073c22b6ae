#pragma once

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"

// The stores the data-access tests run against. Server stores come from the environment
// that scripts/test-servers writes; without it their tests skip.
namespace adotest {

enum class Kind { Sqlite, SqliteOdbc, MariaDb, Postgres, Firebird };

struct Store
{
    Kind kind;
    QString name;
    QString connectionText;   // empty: skipReason tells why
    QString skipReason;
    QString password;
};

inline QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// A new SQLite file written as an Access target is.
inline Store sqliteStore(const QTemporaryDir &dir, const QString &fileName = QStringLiteral("store.mdb"))
{
    const QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(dir.filePath(fileName));
    ado::Catalog::create(text);
    return {Kind::Sqlite, QStringLiteral("SQLite"), text, {}, {}};
}

inline Store sqliteOdbcStore(const QTemporaryDir &dir)
{
    return {Kind::SqliteOdbc, QStringLiteral("SQLite3 ODBC"),
            QStringLiteral("ODBC;Driver={SQLite3};Database=%1").arg(dir.filePath(QStringLiteral("odbc.db"))), {}, {}};
}

// MySQL as the data-store dialog writes it; the MariaDB driver serves it.
inline Store mariaDbStore()
{
    if (env("DRC_MARIADB_PORT").isEmpty())
        return {Kind::MariaDb, QStringLiteral("MariaDB"), {}, QStringLiteral("DRC_MARIADB_PORT is not set (scripts/test-servers)"), {}};
    const QString password = env("DRC_MARIADB_PASSWORD");
    const QString inner = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};Server=%1;Database=%2;UID=%3;PASSWORD=%4;OPTION=35 ;PORT=%5")
                              .arg(env("DRC_MARIADB_HOST"), env("DRC_MARIADB_DATABASE"), env("DRC_MARIADB_USER"),
                                   password, env("DRC_MARIADB_PORT"));
    return {Kind::MariaDb, QStringLiteral("MariaDB"),
            QStringLiteral("Provider=MSDASQL;Persist Security Info=False;Extended Properties=\"%1\"").arg(inner), {},
            password};
}

// PostgreSQL through its ODBC data source.
inline Store postgresStore()
{
    if (env("DRC_PG_DSN").isEmpty())
        return {Kind::Postgres, QStringLiteral("PostgreSQL"), {}, QStringLiteral("DRC_PG_DSN is not set (scripts/test-servers)"), {}};
    const QString password = env("DRC_PG_PASSWORD");
    return {Kind::Postgres, QStringLiteral("PostgreSQL"),
            QStringLiteral("Provider=MSDASQL.1;Data Source=%1;Persist Security Info=False;User ID=%2;PWD=%3")
                .arg(env("DRC_PG_DSN"), env("DRC_PG_USER"), password),
            {}, password};
}

// An embedded Firebird database file, made with Firebird's own tool.
inline Store firebirdStore(const QTemporaryDir &dir)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        return {Kind::Firebird, QStringLiteral("Firebird"), {}, QStringLiteral("isql-fb is not installed"), {}};
    const QString file = dir.filePath(QStringLiteral("store.fdb"));
    QProcess process;
    process.start(isql, {QStringLiteral("-q")});
    process.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n").arg(file).toUtf8());
    process.closeWriteChannel();
    // Embedded Firebird serialises on its lock files: with many test programs at once on a
    // loaded machine a creation has taken more than 20 s.
    if (!process.waitForFinished(90000) || process.exitCode() != 0)
        return {Kind::Firebird, QStringLiteral("Firebird"), {},
                QStringLiteral("isql-fb could not create a database: ") + QString::fromLocal8Bit(process.readAllStandardError()),
                {}};
    return {Kind::Firebird, QStringLiteral("Firebird"), QStringLiteral(";User ID=SYSDBA;PWD=;Database=%1").arg(file), {}, {}};
}

inline QList<Store> allStores(const QTemporaryDir &dir)
{
    return {sqliteStore(dir), sqliteOdbcStore(dir), mariaDbStore(), postgresStore(), firebirdStore(dir)};
}

// Column types per store for the tests' own tables.
inline QString typeName(Kind kind, const QString &logical)
{
    const bool fb = kind == Kind::Firebird, pg = kind == Kind::Postgres, my = kind == Kind::MariaDb;
    if (logical == u"text")
        return fb ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("TEXT");
    if (logical == u"double")
        return QStringLiteral("DOUBLE PRECISION");
    if (logical == u"timestamp")
        return my ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP");
    if (logical == u"binary")
        return pg ? QStringLiteral("BYTEA") : my ? QStringLiteral("LONGBLOB") : QStringLiteral("BLOB");
    return logical.toUpper();
}

inline std::unique_ptr<ado::Connection> open(const Store &store)
{
    auto connection = std::make_unique<ado::Connection>();
    connection->Open(store.connectionText);
    return connection;
}

// Drops a table when it exists (tests on server stores share one database).
inline void dropTable(ado::Connection &connection, const QString &table)
{
    try {
        connection.Execute(QStringLiteral("DROP TABLE ") + connection.quoteIdentifier(table));
    } catch (...) {
    }
}

} // namespace adotest

// Needs support/ServerSkip.h where it is used.
#define ADO_SKIP_UNLESS_AVAILABLE(store) \
    if ((store).connectionText.isEmpty()) DRC_SKIP_WITHOUT_SERVER((store).skipReason)
