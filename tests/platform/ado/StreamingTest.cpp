#include <gtest/gtest.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "ResidentMemory.h"
#include "StoreTest.h"

using namespace adotest;
using namespace ado;

namespace {

int id(Recordset &rs)
{
    return vb::CLng(rs.fields()->Item(vb::Variant("id"))->value());
}

} // namespace

TEST(Streaming, WalkingManyRowsKeepsMemoryFlatAndCountsExactly)
{
    QTemporaryDir dir;
    auto connection = open(sqliteStore(dir));
    const int rows = 200000;
    connection->Execute(QStringLiteral("CREATE TABLE big (id INTEGER, payload TEXT)"));
    connection->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "INSERT INTO big SELECT i, printf('%0200d', i) FROM n").arg(rows));

    Recordset rs;
    rs.Open(vb::Variant("SELECT * FROM big"), vb::Variant(connection.get()), adOpenKeyset, adLockOptimistic);
    EXPECT_EQ(rs.recordCount(), rows);
    const qint64 before = residentBytes();
    qint64 sum = 0;
    int seen = 0;
    for (; !rs.isEof(); rs.MoveNext()) {
        sum += id(rs);
        vb::CStr(rs.fields()->Item(vb::Variant("payload"))->value());
        ++seen;
    }
    const qint64 grown = residentBytes() - before;
    EXPECT_EQ(seen, rows);
    EXPECT_EQ(sum, qint64(rows) * (rows + 1) / 2);
    // 200,000 rows of 200 characters are 80 MB as texts: holding them would show.
    EXPECT_LT(grown, 16 * 1024 * 1024) << "memory grew by " << grown << " bytes";
    rs.Close();

    Recordset forward;
    forward.Open(vb::Variant("big"), vb::Variant(connection.get()), adOpenForwardOnly, adLockReadOnly);
    EXPECT_EQ(forward.recordCount(), -1);
}

TEST(Streaming, ThePostgresDriverStreamsToo)
{
    const Store store = postgresStore();
    ADO_SKIP_UNLESS_AVAILABLE(store);
    auto connection = open(store);
    dropTable(*connection, QStringLiteral("stream_big"));
    connection->Execute(QStringLiteral("CREATE TABLE stream_big (id INTEGER, payload VARCHAR(250))"));
    connection->Execute(QStringLiteral("INSERT INTO stream_big SELECT i, lpad(i::text, 200, '0') "
                                       "FROM generate_series(1, 200000) i"));
    const qint64 before = residentBytes();
    Recordset rs;
    rs.Open(vb::Variant("SELECT * FROM stream_big"), vb::Variant(connection.get()), adOpenKeyset, adLockOptimistic);
    int seen = 0;
    for (; !rs.isEof(); rs.MoveNext()) {
        vb::CStr(rs.fields()->Item(vb::Variant("payload"))->value());
        ++seen;
    }
    const qint64 grown = residentBytes() - before;
    EXPECT_EQ(seen, 200000);
    EXPECT_LT(grown, 16 * 1024 * 1024) << "memory grew by " << grown << " bytes";
    rs.Close();
    dropTable(*connection, QStringLiteral("stream_big"));
}

TEST(Streaming, MovingBackAndToTheEndOnStreamedRows)
{
    QTemporaryDir dir;
    auto connection = open(sqliteStore(dir));
    connection->Execute(QStringLiteral("CREATE TABLE five (id INTEGER)"));
    for (int i = 1; i <= 5; ++i)
        connection->Execute(QStringLiteral("INSERT INTO five VALUES (%1)").arg(i));
    Recordset rs;
    rs.Open(vb::Variant("SELECT id FROM five ORDER BY id"), vb::Variant(connection.get()), adOpenKeyset, adLockOptimistic);
    EXPECT_FALSE(rs.isBof());
    EXPECT_EQ(id(rs), 1);
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(id(rs), 3);
    rs.MovePrevious();
    EXPECT_EQ(id(rs), 2);
    rs.MoveLast();
    EXPECT_EQ(id(rs), 5);
    rs.MoveNext();
    EXPECT_TRUE(rs.isEof());
    EXPECT_THROW(id(rs), vb::Error);
    rs.MovePrevious();
    EXPECT_EQ(id(rs), 5);
    rs.MoveFirst();
    EXPECT_EQ(id(rs), 1);
    rs.MovePrevious();
    EXPECT_TRUE(rs.isBof());
    EXPECT_THROW(rs.MovePrevious(), vb::Error);
    rs.MoveNext();
    EXPECT_EQ(id(rs), 1);
    rs.Close();

    rs.Open(vb::Variant("SELECT id FROM five WHERE id > 99"), vb::Variant(connection.get()));
    EXPECT_TRUE(rs.isEof());
    EXPECT_TRUE(rs.isBof());
}

namespace {
class RowLimit : public StoreTest
{
};
} // namespace

TEST_P(RowLimit, MaxRecordsLimitsReadingAndCounting)
{
    createTable("lim_rows", "id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(10)");
    // Stored against the order asked for, so a limit that loses the order shows.
    for (int i = 40; i >= 1; --i)
        m_connection->Execute(QStringLiteral("INSERT INTO lim_rows VALUES (%1, 'n%1')").arg(i));

    auto handlerReads = [&] {
        std::unique_ptr<Recordset> status(m_connection->Execute(
            QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read_rnd_next'")));
        return vb::CLng(status->value(1));
    };
    const bool measured = GetParam() == Kind::MariaDb;
    const int readsBefore = measured ? handlerReads() : 0;

    Recordset rs;
    rs.setMaxRecords(3);
    rs.Open(vb::Variant("SELECT * FROM lim_rows ORDER BY id"), vb::Variant(m_connection.get()), adOpenKeyset,
            adLockOptimistic);
    QList<int> seen;
    for (; !rs.isEof(); rs.MoveNext())
        seen.append(id(rs));
    EXPECT_EQ(seen, QList<int>({1, 2, 3}));
    if (measured) {
        // The server itself stopped after the limit instead of reading the table.
        EXPECT_LT(handlerReads() - readsBefore, 20);
    }
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_THROW(rs.setMaxRecords(5), vb::Error);
    rs.Close();

    // A limit of its own stays in force beside MaxRecords.
    const QString ownLimit = GetParam() == Kind::Firebird ? QStringLiteral("SELECT * FROM lim_rows ORDER BY id ROWS 2")
                                                          : QStringLiteral("SELECT * FROM lim_rows ORDER BY id LIMIT 2");
    rs.Open(vb::Variant(ownLimit), vb::Variant(m_connection.get()), adOpenKeyset, adLockReadOnly);
    seen.clear();
    for (; !rs.isEof(); rs.MoveNext())
        seen.append(id(rs));
    EXPECT_EQ(seen, QList<int>({1, 2}));
    rs.Close();

    // A search by key finds its row; the limit does not get in its way.
    rs.setMaxRecords(1);
    rs.Open(vb::Variant("SELECT * FROM lim_rows WHERE id = 37"), vb::Variant(m_connection.get()), adOpenKeyset,
            adLockOptimistic);
    ASSERT_FALSE(rs.isEof());
    EXPECT_EQ(vb::CStr(rs.fields()->Item(vb::Variant("name"))->value()), QStringLiteral("n37"));
    rs.fields()->Item(vb::Variant("name"))->setValue(vb::Variant("neu"));
    rs.Update();
    rs.Close();
    EXPECT_EQ(count("lim_rows", "name = 'neu' AND id = 37"), 1);
}

ADO_INSTANTIATE_FOR_ALL_STORES(RowLimit);
