// A failure that no later row of a server's store escapes, though its connection lives on (its
// disk is full, its table is full), is kept as the store's fault; a failure of the one
// statement alone (a duplicate key) is none. The statements run as texts of the connection,
// as a record's script runs them.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "support/ServerSkip.h"
#include "support/SmallTablespace.h"
#include "TestStores.h"

using namespace adotest;

namespace {

const QString Table = QStringLiteral("drc_store_fault");

struct FullCase
{
    const char *name;
    Store (*store)();
    const char *report;   // what the server's report of the full store says
};

void PrintTo(const FullCase &c, std::ostream *out)
{
    *out << c.name;
}

class StoreFaultTest : public ::testing::TestWithParam<FullCase>
{
};

TEST_P(StoreFaultTest, AFullStoreIsTheStoresFaultADuplicateKeyIsNot)
{
    const Store store = GetParam().store();
    ADO_SKIP_UNLESS_AVAILABLE(store);
    QTemporaryDir dir;
    std::optional<support::SmallTablespace> tablespace;
    QString options;
    if (store.kind == Kind::Postgres) {
        const QString folder = dir.filePath(QStringLiteral("voll"));
        QDir().mkdir(folder);
        tablespace.emplace(QStringLiteral("drc_store_fault_voll"), folder);
        if (const QString reason = tablespace->make(); !reason.isEmpty())
            GTEST_SKIP() << qPrintable(reason);
        options = QStringLiteral(" TABLESPACE ") + tablespace->name();
    } else {
        // MariaDB's answer to an InnoDB table on a full disk ("The table is full"), from a
        // table of few rows in memory: with an InnoDB table on a small file system, the server
        // ends itself as it takes back the rows of the statement that found no room.
        options = QStringLiteral(" ENGINE=MEMORY MAX_ROWS=100");
    }
    auto connection = open(store);
    dropTable(*connection, Table);
    delete connection->Execute(QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(200))%2")
                                   .arg(Table, options));
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (%2, '%3')").arg(Table);
    delete connection->Execute(insert.arg(1).arg(QString(150, u'x')));

    EXPECT_THROW(delete connection->Execute(insert.arg(1).arg(QString(150, u'x'))), vb::Error);
    EXPECT_EQ(connection->fault(), QString());

    QString report;
    for (int nr = 2; nr <= 5000 && report.isEmpty(); ++nr) {
        try {
            delete connection->Execute(insert.arg(nr).arg(QString(150, u'x')));
        } catch (const vb::Error &error) {
            report = error.description();
        }
    }
    EXPECT_TRUE(report.contains(QLatin1String(GetParam().report))) << qPrintable(report);
    EXPECT_TRUE(connection->fault().contains(QLatin1String(GetParam().report))) << qPrintable(connection->fault());
    connection->Close();
    dropTable(*open(store), Table);
}

INSTANTIATE_TEST_SUITE_P(Servers, StoreFaultTest,
                         ::testing::Values(FullCase{"PostgresDiskFull", postgresStore, "No space left on device"},
                                           FullCase{"MariaDbTableFull", mariaDbStore, "is full"}),
                         [](const auto &info) { return std::string(info.param.name); });

// MariaDB names the system's error of a write that failed, in every language of its texts:
// where it is that of a full disk, the store has its fault.
TEST(StoreFault, MariaDbWriteOnAFullDiskIsTheStoresFault)
{
    const QString socket = qEnvironmentVariable("DRC_MARIADB_ADMIN_SOCKET");
    if (socket.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(QStringLiteral("DRC_MARIADB_ADMIN_SOCKET is not set (scripts/test-servers)"));
    QTemporaryDir dir;
    const support::SmallFileSystem disk(dir.path(), 64 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << "only root mounts a small file system here";
    // Only root (here the user who started the server) writes files on the server.
    ado::Connection connection;
    connection.Open(QStringLiteral("Driver={%1};Socket=%2;UID=root;Database=%3")
                        .arg(env("DRC_MARIADB_ODBC_DRIVER"), socket, env("DRC_MARIADB_DATABASE")));
    delete connection.Execute(QStringLiteral("SET lc_messages = 'de_DE'"));
    const QString write = QStringLiteral("SELECT REPEAT('x', %1) INTO OUTFILE '%2'");

    EXPECT_THROW(delete connection.Execute(write.arg(10).arg(QStringLiteral("/nirgends/da.txt"))), vb::Error);
    EXPECT_EQ(connection.fault(), QString());

    EXPECT_THROW(delete connection.Execute(write.arg(200000).arg(dir.filePath(QStringLiteral("voll.txt")))), vb::Error);
    EXPECT_TRUE(connection.fault().contains(QStringLiteral("28 \""))) << qPrintable(connection.fault());
    connection.Close();
}

// Whether a failure cost a MariaDB store its connection is asked of the server (a ping) only
// when the failure's code tells of the connection: rows refused for a duplicate key cost no
// round trip beyond their own, whether written as statement texts or through a recordset.
struct RefusedRows
{
    const char *name;
    void (*write)(ado::Connection &connection, ado::Recordset &rows, int nr);
};

void PrintTo(const RefusedRows &c, std::ostream *out)
{
    *out << c.name;
}

class FailureRoundTripTest : public ::testing::TestWithParam<RefusedRows>
{
};

TEST_P(FailureRoundTripTest, ARefusedRowCostsNoQuestionToTheServer)
{
    const Store store = mariaDbStore();
    ADO_SKIP_UNLESS_AVAILABLE(store);
    auto connection = open(store);
    dropTable(*connection, Table);
    delete connection->Execute(QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20))").arg(Table));
    delete connection->Execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'eins')").arg(Table));
    ado::Recordset rows;
    rows.Open(vb::Variant(QStringLiteral("SELECT * FROM %1").arg(Table)), vb::Variant(connection.get()), ado::adOpenKeyset,
              ado::adLockOptimistic);
    // Pings are counted among the session's administrative commands.
    const auto questions = [&] {
        std::unique_ptr<ado::Recordset> status(
            connection->Execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_admin_commands'")));
        return vb::CLng(status->value(1));
    };
    const int before = questions();
    int refused = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        try {
            GetParam().write(*connection, rows, 1);
        } catch (const vb::Error &) {
            ++refused;
        }
    }
    EXPECT_EQ(refused, 50);
    EXPECT_EQ(questions(), before);
    EXPECT_EQ(connection->fault(), QString());
    rows.Close();
    dropTable(*connection, Table);
}

INSTANTIATE_TEST_SUITE_P(
    MariaDb, FailureRoundTripTest,
    ::testing::Values(RefusedRows{"StatementText",
                                  [](ado::Connection &connection, ado::Recordset &, int nr) {
                                      delete connection.Execute(
                                          QStringLiteral("INSERT INTO %1 VALUES (%2, 'doppelt')").arg(Table).arg(nr));
                                  }},
                      RefusedRows{"RecordsetRow",
                                  [](ado::Connection &, ado::Recordset &rows, int nr) {
                                      rows.AddNew();
                                      rows.fields()->Item(vb::Variant("nr"))->setValue(vb::Variant(qint32(nr)));
                                      rows.fields()->Item(vb::Variant("name"))->setValue(
                                          vb::Variant(QStringLiteral("doppelt")));
                                      try {
                                          rows.Update();
                                      } catch (const vb::Error &) {
                                          rows.CancelUpdate();
                                          throw;
                                      }
                                  }}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
