#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <memory>

#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TestStores.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "support/ServerSkip.h"

// Stores of the converter as the data-store dialog fills them, on the servers that
// scripts/test-servers starts; without them the server cases skip.
namespace livetest {

inline QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// The ODBC kinds name a data source or a driver with a server ("host:port" when the
// server is not on its usual port).
enum class Kind {
    Access, MySql, PostgresDsn, MariaDbDsn, SqliteDsn, SqliteOdbcDriver, MariaDbDriver, PostgresDriver, Interbase
};

inline const char *kindName(Kind kind)
{
    static const char *const names[] = {"Access", "MySql", "PostgresDsn", "MariaDbDsn", "SqliteDsn",
                                        "SqliteOdbcDriver", "MariaDbDriver", "PostgresDriver", "Interbase"};
    return names[int(kind)];
}

inline bool isMariaDb(Kind kind)
{
    return kind == Kind::MySql || kind == Kind::MariaDbDsn || kind == Kind::MariaDbDriver;
}

inline const QList<Kind> &allKinds()
{
    static const QList<Kind> kinds = {Kind::Access, Kind::MySql, Kind::PostgresDsn, Kind::MariaDbDsn,
                                      Kind::SqliteDsn, Kind::SqliteOdbcDriver, Kind::MariaDbDriver,
                                      Kind::PostgresDriver, Kind::Interbase};
    return kinds;
}

// An ODBC store named by the driver and the server of a test server whose variables
// begin with prefix; the port follows the host after the separator.
inline QString configureDriverAndServer(CDatabase &store, const char *prefix, QChar separator)
{
    auto var = [&](const char *name) { return qEnvironmentVariable((QByteArray(prefix) + name).constData()); };
    if (var("ODBC_DRIVER").isEmpty())
        return QStringLiteral("%1ODBC_DRIVER is not set (scripts/test-servers)").arg(QLatin1String(prefix));
    store.setDatabaseType(dbtODBC);
    store.DriverName = var("ODBC_DRIVER");
    store.ServerName = var("HOST") + separator + var("PORT");
    store.DatabaseName = var("DATABASE");
    store.UserName = var("USER");
    store.setPassword(var("PASSWORD"));
    return {};
}

// Fills the store's parameters for the kind; "" or the reason why the kind is not here.
inline QString configure(CDatabase &store, Kind kind, const QTemporaryDir &dir, const QString &fileName = "store.mdb")
{
    switch (kind) {
    case Kind::Access:
        store.setDatabaseType(dbtAccess);
        store.DatabaseFileName = dir.filePath(fileName);
        return {};
    case Kind::MySql:
        if (env("DRC_MARIADB_PORT").isEmpty())
            return QStringLiteral("DRC_MARIADB_PORT is not set (scripts/test-servers)");
        store.setDatabaseType(dbtMySQL);
        store.ServerName = env("DRC_MARIADB_HOST");
        store.PortAdress = env("DRC_MARIADB_PORT");
        store.DatabaseName = env("DRC_MARIADB_DATABASE");
        store.UserName = env("DRC_MARIADB_USER");
        store.setPassword(env("DRC_MARIADB_PASSWORD"));
        return {};
    case Kind::PostgresDsn:
        if (env("DRC_PG_DSN").isEmpty())
            return QStringLiteral("DRC_PG_DSN is not set (scripts/test-servers)");
        store.setDatabaseType(dbtODBC);
        store.DataSourceName = env("DRC_PG_DSN");
        store.UserName = env("DRC_PG_USER");
        store.setPassword(env("DRC_PG_PASSWORD"));
        return {};
    case Kind::MariaDbDsn:
        if (env("DRC_MARIADB_DSN").isEmpty())
            return QStringLiteral("DRC_MARIADB_DSN is not set (scripts/test-servers)");
        store.setDatabaseType(dbtODBC);
        store.DataSourceName = env("DRC_MARIADB_DSN");
        store.UserName = env("DRC_MARIADB_USER");
        store.setPassword(env("DRC_MARIADB_PASSWORD"));
        return {};
    case Kind::SqliteDsn:
        if (env("DRC_ODBC_SQLITE_DSN").isEmpty())
            return QStringLiteral("DRC_ODBC_SQLITE_DSN is not set (scripts/test-servers)");
        store.setDatabaseType(dbtODBC);
        store.DataSourceName = env("DRC_ODBC_SQLITE_DSN");
        return {};
    case Kind::MariaDbDriver:
        return configureDriverAndServer(store, "DRC_MARIADB_", u':');
    case Kind::PostgresDriver:
        return configureDriverAndServer(store, "DRC_PG_", u',');
    case Kind::SqliteOdbcDriver:
        if (env("DRC_ODBC_SQLITE_DRIVER").isEmpty())
            return QStringLiteral("DRC_ODBC_SQLITE_DRIVER is not set (scripts/test-servers)");
        store.setDatabaseType(dbtODBC);
        store.DriverName = env("DRC_ODBC_SQLITE_DRIVER");
        store.DatabaseName = dir.filePath(QStringLiteral("odbc.db"));
        return {};
    case Kind::Interbase: {
        // An embedded Firebird file, made as the data-access tests make theirs; the server
        // is this computer, as the store's dialog fills it in.
        const adotest::Store firebird = adotest::firebirdStore(dir);
        if (firebird.connectionText.isEmpty())
            return firebird.skipReason;
        store.setDatabaseType(dbtInterbase);
        store.DataSourceName = QSysInfo::machineHostName();
        store.UserName = QStringLiteral("SYSDBA");
        store.DatabaseName = dir.filePath(QStringLiteral("store.fdb"));
        return {};
    }
    }
    return {};
}

// Runs a statement on an open store; a failure fails the test.
inline void exec(CDatabase &store, const QString &sql)
{
    delete store.Connection()->Execute(sql);
}

// Runs a statement whose failure does not matter (dropping what may not be there).
inline void tryExec(CDatabase &store, const QString &sql)
{
    try {
        exec(store, sql);
    } catch (...) {
    }
}

inline void dropTable(CDatabase &store, const QString &name)
{
    tryExec(store, QStringLiteral("DROP TABLE ") + store.QuoteName(name));
}

inline void dropView(CDatabase &store, const QString &name)
{
    tryExec(store, QStringLiteral("DROP VIEW ") + store.QuoteName(name));
}

inline int countRows(CDatabase &store, const QString &table)
{
    std::unique_ptr<ado::Recordset> rows(
        store.Connection()->Execute(QStringLiteral("SELECT COUNT(*) FROM ") + store.QuoteName(table)));
    return vb::CLng(rows->value(0));
}

// A converter with its two stores; prompts that a test does not announce fail it.
class ConverterTest : public ::testing::Test
{
protected:
    ConverterTest()
    {
        m_prompts.setFailureHandler([](const QString &text) { ADD_FAILURE() << qPrintable(text); });
    }

    CDatabase &source() { return *m_converter.SourceDataBase(); }
    CDatabase &target() { return *m_converter.DestDataBase(); }

    // Configures and opens a store; "" or why the kind cannot be used here.
    QString openStore(CDatabase &store, Kind kind, const QString &fileName = "store.mdb")
    {
        const QString reason = configure(store, kind, m_dir, fileName);
        if (!reason.isEmpty())
            return reason;
        // A source file must be there already; targets make theirs when opened for writing.
        if (kind == Kind::Access && store.DatabaseDirection() == dbdSource && !QFile::exists(store.DatabaseFileName))
            ado::Catalog::create(store.ConnectionString());
        // A source opened through Active is only read; the tests fill theirs first.
        store.OpenForWriting();
        if (store.ErrorNumber() != 0)
            ADD_FAILURE() << qPrintable(store.LastErrorMessage());
        return {};
    }

    QTemporaryDir m_dir;
    CConverter m_converter;
    ui::ScriptedPromptService m_prompts;
};

} // namespace livetest

#define LIVE_OPEN_OR_SKIP(store, kind)                                   \
    do {                                                                  \
        const QString skipReason_ = openStore((store), (kind));           \
        if (!skipReason_.isEmpty())                                       \
            DRC_SKIP_WITHOUT_SERVER(skipReason_);                         \
    } while (false)
