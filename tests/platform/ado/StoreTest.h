/*
 * A base fixture that runs each test once per store kind. SetUp builds the store for the current
 * kind, skips when that store is not available, and opens one connection that the tests share
 * through m_connection; createTable and count send their SQL over that connection.
 * ADO_INSTANTIATE_FOR_ALL_STORES runs a suite over all five kinds, and storeName names each run.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestStores.h"
#include "support/ServerSkip.h"

namespace adotest {

// A test that runs once per store.
class StoreTest : public ::testing::TestWithParam<Kind>
{
protected:
    void SetUp() override
    {
        switch (GetParam()) {
        case Kind::Sqlite: m_store = sqliteStore(m_dir); break;
        case Kind::SqliteOdbc: m_store = sqliteOdbcStore(m_dir); break;
        case Kind::MariaDb: m_store = mariaDbStore(); break;
        case Kind::Postgres: m_store = postgresStore(); break;
        case Kind::Firebird: m_store = firebirdStore(m_dir); break;
        }
        // An empty connection text means the store could not be made; the test skips with the
        // store's own reason and never opens a connection.
        if (m_store.connectionText.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(m_store.skipReason);
        m_connection = open(m_store);
    }

    // Creates a table afresh under a plain name; columns as SQL, in the store's types.
    void createTable(const QString &name, const QString &columns)
    {
        // DROP of a table that does not exist throws vb::Error; it is swallowed, so the table need
        // not exist beforehand.
        try {
            m_connection->Execute(QStringLiteral("DROP TABLE ") + name);
        } catch (const vb::Error &) {
        }
        m_connection->Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns));
    }

    qint64 count(const QString &table, const QString &where = QString())
    {
        // The condition is optional: count("t", "id = 1") sends "SELECT COUNT(*) FROM t WHERE id =
        // 1", and an empty one sends the count with no WHERE.
        std::unique_ptr<ado::Recordset> rs(m_connection->Execute(
            QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table,
                                                            where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)));
        return vb::CLng(rs->value(0));
    }

    // Declared first, so it is destroyed last: the connection closes before the folder holding the
    // file stores is removed.
    QTemporaryDir m_dir;
    Store m_store;
    std::unique_ptr<ado::Connection> m_connection;
};

inline std::string storeName(const ::testing::TestParamInfo<Kind> &info)
{
    // Indexed by the enum's value, so the order must follow Kind: Sqlite, SqliteOdbc, MariaDb,
    // Postgres, Firebird.
    static const char *const names[] = {"SqliteNative", "SqliteOdbc", "MariaDbOdbc", "PostgresOdbc", "Firebird"};
    return names[int(info.param)];
}

#define ADO_INSTANTIATE_FOR_ALL_STORES(suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Stores, suite,                                                                      \
                             ::testing::Values(adotest::Kind::Sqlite, adotest::Kind::SqliteOdbc,                 \
                                               adotest::Kind::MariaDb, adotest::Kind::Postgres,                  \
                                               adotest::Kind::Firebird),                                         \
                             adotest::storeName)

} // namespace adotest
