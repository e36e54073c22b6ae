/*
 * Checks that recordsets read rows without holding the whole result. On SQLite and PostgreSQL,
 * resident memory is measured while 200,000 rows are walked, and the counts and sums must be
 * exact. Moving back, forward and to either end must work on streamed rows. MaxRecords is checked
 * on every store. On MariaDB, a walk that reads in pages of the key is compared, case by case,
 * with the count and sum that SQL itself gives for the same statement.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "support/ResidentMemory.h"
#include "StoreTest.h"
#include "support/ServerSkip.h"

using namespace adotest;
using support::residentBytes;
using namespace ado;

namespace {

// Reads the current row's "id" as a Long. With no current row it throws vb::Error, as the walk
// past the end below expects.
int id(Recordset &rs)
{
    return vb::CLng(rs.fields()->Item(vb::Variant("id"))->value());
}

} // namespace

TEST(Streaming, WalkingManyRowsKeepsMemoryFlatAndCountsExactly)
{
    QTemporaryDir dir;
    auto connection = open(sqliteStore(dir));
    // A bare SQLite file with no server, so this test runs everywhere.
    const int rows = 200000;
    connection->Execute(QStringLiteral("CREATE TABLE big (id INTEGER, payload TEXT)"));
    // The recursive query yields i = 1..200000; printf('%0200d', i) pads each number with zeros to
    // 200 characters.
    connection->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "INSERT INTO big SELECT i, printf('%0200d', i) FROM n").arg(rows));

    Recordset rs;
    rs.Open(vb::Variant("SELECT * FROM big"), vb::Variant(connection.get()), adOpenKeyset, adLockOptimistic);
    // A keyset recordset knows its exact count right after Open, before any row is walked.
    EXPECT_EQ(rs.recordCount(), rows);
    // Taken after Open, so only the walk's growth is measured.
    const qint64 before = residentBytes();
    qint64 sum = 0;
    int seen = 0;
    for (; !rs.isEof(); rs.MoveNext()) {
        sum += id(rs);
        // Converting each payload makes the value really be read; a recordset that kept the rows
        // would show here.
        vb::CStr(rs.fields()->Item(vb::Variant("payload"))->value());
        ++seen;
    }
    const qint64 grown = residentBytes() - before;
    EXPECT_EQ(seen, rows);
    // 200000 * 200001 / 2 = 20,000,100,000, which is beyond 32 bits, hence the qint64 sum.
    EXPECT_EQ(sum, qint64(rows) * (rows + 1) / 2);
    // 200,000 rows of 200 characters are 80 MB as texts: holding them would show.
    EXPECT_LT(grown, 16 * 1024 * 1024) << "memory grew by " << grown << " bytes";
    rs.Close();

    Recordset forward;
    // A table name opened forward-only and read-only reports -1: its count is not known.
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
    // Unlike the SQLite test, the baseline comes before Open, so the opening's memory counts as
    // well.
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
    // Moving past the last row gives EOF, and reading a field there throws.
    rs.MoveNext();
    EXPECT_TRUE(rs.isEof());
    EXPECT_THROW(id(rs), vb::Error);
    rs.MovePrevious();
    EXPECT_EQ(id(rs), 5);
    rs.MoveFirst();
    EXPECT_EQ(id(rs), 1);
    // Moving before the first row gives BOF; a second MovePrevious at BOF throws, while MoveNext
    // returns to row 1.
    rs.MovePrevious();
    EXPECT_TRUE(rs.isBof());
    EXPECT_THROW(rs.MovePrevious(), vb::Error);
    rs.MoveNext();
    EXPECT_EQ(id(rs), 1);
    rs.Close();

    // Opened with the default cursor and lock; an empty result is at EOF and BOF at once.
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

    // MariaDB counts the rows its handler reads in this session, so the difference shows how far
    // the server scanned.
    auto handlerReads = [&] {
        std::unique_ptr<Recordset> status(m_connection->Execute(
            QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read_rnd_next'")));
        return vb::CLng(status->value(1));
    };
    // Only MariaDB has this status; on the other stores the reads are never asked for.
    const bool measured = GetParam() == Kind::MariaDb;
    const int readsBefore = measured ? handlerReads() : 0;

    Recordset rs;
    // The limit is set before Open; once the recordset is open, setting it throws.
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
    // The count shows that Update wrote to row 37 itself.
    EXPECT_EQ(count("lim_rows", "name = 'neu' AND id = 37"), 1);
}

ADO_INSTANTIATE_FOR_ALL_STORES(RowLimit);

namespace {

// A MariaDB table of generated rows: the driver holds whole results, so the recordset
// reads it in pages of its key.
class MariaDbPages : public ::testing::Test
{
protected:
    // Every test of this fixture needs the MariaDB server and skips without it.
    void SetUp() override
    {
        const Store store = mariaDbStore();
        ADO_SKIP_UNLESS_AVAILABLE(store);
        m_connection = open(store);
    }

    // Drops any table left from a prior run, then fills the new one from a SELECT in a single
    // statement.
    void generate(const QString &table, const QString &columns, const QString &select)
    {
        dropTable(*m_connection, table);
        m_connection->Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns));
        m_connection->Execute(QStringLiteral("INSERT INTO %1 %2").arg(table, select));
    }

    // Returns a null QVariant when the first value converts to an empty text, otherwise that text.
    QVariant single(const QString &select)
    {
        std::unique_ptr<Recordset> rs(m_connection->Execute(select));
        return vb::CStr(rs->value(0)).isEmpty() ? QVariant() : QVariant(vb::CStr(rs->value(0)));
    }

    std::unique_ptr<Connection> m_connection;
};

} // namespace

TEST_F(MariaDbPages, WalkingManyRowsKeepsMemoryFlatAndReadsEveryValue)
{
    const int rows = 100000;
    // Texts of varying length that end in their row's number, so a lost or doubled row shows.
    generate(QStringLiteral("pages_big"), QStringLiteral("id INTEGER NOT NULL PRIMARY KEY, payload VARCHAR(250)"),
             QStringLiteral("SELECT seq, CONCAT(REPEAT('x', 100 + seq % 100), seq) FROM seq_1_to_%1").arg(rows));
    const qint64 before = residentBytes();
    Recordset rs;
    // Forward-only and read-only; the walk still pages, as the memory bound shows.
    rs.Open(vb::Variant("SELECT * FROM pages_big"), vb::Variant(m_connection.get()), adOpenForwardOnly, adLockReadOnly);
    qint64 count = 0, checksum = 0;
    for (; !rs.isEof(); rs.MoveNext()) {
        const qint64 id = vb::CLng(rs.fields()->Item(vb::Variant("id"))->value());
        const QString payload = vb::CStr(rs.fields()->Item(vb::Variant("payload"))->value());
        ASSERT_TRUE(payload.endsWith(QString::number(id))) << id;
        // Weighting by length ties each text to its own row, so swapped or truncated payloads
        // change the sum.
        checksum += id * payload.size();
        ++count;
    }
    const qint64 grown = residentBytes() - before;
    rs.Close();
    EXPECT_EQ(count, rows);
    // The checksum is compared as text with what the server sums over the same rows.
    EXPECT_EQ(QString::number(checksum),
              single(QStringLiteral("SELECT SUM(id * CHAR_LENGTH(payload)) FROM pages_big")).toString());
    // Held at once, the rows take some 25 MB in the driver; a page takes one.
    EXPECT_LT(grown, 8 * 1024 * 1024) << "memory grew by " << grown << " bytes";
    dropTable(*m_connection, QStringLiteral("pages_big"));
}

TEST_F(MariaDbPages, PagedRowsAreTheStatementsRows)
{
    // 12,000 rows span three pages; the composite key changes its first column in the middle of a page.
    generate(QStringLiteral("pages_one"), QStringLiteral("id INTEGER NOT NULL PRIMARY KEY, v INTEGER"),
             QStringLiteral("SELECT seq, seq * 7 FROM seq_1_to_12000"));
    generate(QStringLiteral("pages_two"),
             QStringLiteral("a INTEGER NOT NULL, b BIGINT NOT NULL, v INTEGER, PRIMARY KEY (a, b)"),
             QStringLiteral("SELECT seq % 7, seq, seq * 7 FROM seq_1_to_12000"));
    // Text keys whose order in their collation is not the order of their bytes; the first
    // page of the second table ends on a key with a letter outside ASCII.
    generate(QStringLiteral("pages_text"), QStringLiteral("code VARCHAR(20) NOT NULL PRIMARY KEY, v INTEGER"),
             QStringLiteral("SELECT CONCAT(ELT(1 + seq % 4, 'a', 'B', 'ä', 'Z'), seq), seq * 7 FROM seq_1_to_12000"));
    generate(QStringLiteral("pages_latin"),
             QStringLiteral("code VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_german1_ci NOT NULL PRIMARY KEY, "
                            "v INTEGER"),
             QStringLiteral("SELECT CONCAT(ELT(1 + seq % 2, 'ä', 'B'), seq), seq * 7 FROM seq_1_to_12000"));
    generate(QStringLiteral("pages_nokey"), QStringLiteral("id INTEGER, v INTEGER"),
             QStringLiteral("SELECT seq, seq * 7 FROM seq_1_to_12000"));
    // Half the keys begin with U+FEFF, which orders them after the others: the last key of all
    // is one of them, and the pages end with it only when it is read with that character.
    generate(QStringLiteral("pages_mark"),
             QStringLiteral("code VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL PRIMARY KEY, v INTEGER"),
             QStringLiteral("SELECT CONCAT(IF(seq % 2 = 1, CHAR(0xEFBBBF USING utf8mb4), ''), seq), seq * 7 "
                            "FROM seq_1_to_12000"));

    const struct
    {
        const char *source;
        // 0 reads every row. In the ORDER BY v DESC case, 6000 keeps the highest v; since v = 7 *
        // id, those are the rows with id above 6000.
        int maxRecords;
        const char *sqlCountAndSum;   // what SQL itself says of the same rows
    } cases[] = {
        {"SELECT * FROM pages_one", 0, "SELECT COUNT(*), SUM(v) FROM pages_one"},
        {"pages_one", 0, "SELECT COUNT(*), SUM(v) FROM pages_one"},
        {" SELECT * \r\n FROM `pages_one` p WHERE p.id % 2 = 0 OR (v IN (21, 35) AND 'x(' <> ')');",
         0, "SELECT COUNT(*), SUM(v) FROM pages_one WHERE id % 2 = 0 OR id IN (3, 5)"},
        {"SELECT * FROM pages_one WHERE 1", 7001, "SELECT COUNT(*), SUM(v) FROM pages_one WHERE id <= 7001"},
        {"SELECT * FROM pages_one WHERE id > 11000 -- the last rows\n", 0,
         "SELECT COUNT(*), SUM(v) FROM pages_one WHERE id > 11000"},
        {"SELECT * FROM pages_one WHERE id < 0", 0, "SELECT COUNT(*), SUM(v) FROM pages_one WHERE id < 0"},
        {"SELECT * FROM pages_two", 0, "SELECT COUNT(*), SUM(v) FROM pages_two"},
        {"SELECT * FROM pages_two WHERE b % 3 <> 0", 0, "SELECT COUNT(*), SUM(v) FROM pages_two WHERE b % 3 <> 0"},
        {"SELECT * FROM pages_text", 0, "SELECT COUNT(*), SUM(v) FROM pages_text"},
        {"SELECT * FROM pages_latin", 0, "SELECT COUNT(*), SUM(v) FROM pages_latin"},
        {"SELECT * FROM pages_mark", 0, "SELECT COUNT(*), SUM(v) FROM pages_mark"},
        {"SELECT * FROM pages_nokey", 0, "SELECT COUNT(*), SUM(v) FROM pages_nokey"},
        {"SELECT * FROM pages_one ORDER BY v DESC", 0, "SELECT COUNT(*), SUM(v) FROM pages_one"},
        {"SELECT * FROM pages_one ORDER BY v DESC", 6000, "SELECT COUNT(*), SUM(v) FROM pages_one WHERE id > 6000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        std::unique_ptr<Recordset> expected(m_connection->Execute(QString::fromUtf8(c.sqlCountAndSum)));
        const qint64 expectedCount = vb::CLng(expected->value(0));
        // SUM over no rows is NULL, so an empty case expects a sum of 0 and does not convert it.
        const qint64 expectedSum = expectedCount ? qint64(vb::CDbl(expected->value(1))) : 0;
        Recordset rs;
        rs.setMaxRecords(c.maxRecords);
        rs.Open(vb::Variant(c.source), vb::Variant(m_connection.get()), adOpenKeyset, adLockOptimistic);
        EXPECT_EQ(rs.recordCount(), expectedCount);
        // BOF right after Open holds only for an empty result.
        EXPECT_EQ(rs.isBof(), expectedCount == 0);
        qint64 count = 0, sum = 0, first = 0, twice = 0;
        QSet<qint64> seen;
        for (; !rs.isEof(); rs.MoveNext()) {
            const qint64 v = vb::CLng(rs.fields()->Item(vb::Variant("v"))->value());
            if (count == 0)
                first = v;
            twice += seen.contains(v) ? 1 : 0;
            seen.insert(v);
            sum += v;
            ++count;
        }
        EXPECT_EQ(twice, 0);
        EXPECT_EQ(count, expectedCount);
        EXPECT_EQ(sum, expectedSum);
        if (expectedCount > 0) {
            // Back to the start runs the statement again.
            rs.MoveFirst();
            EXPECT_FALSE(rs.isBof());
            EXPECT_EQ(vb::CLng(rs.fields()->Item(vb::Variant("v"))->value()), first);
        }
        rs.Close();
    }

    // Rows added while the walk goes on stay out of it, as they would from a statement read at
    // once; a run that copies a table into itself ends.
    Recordset growing;
    // Forward-only; each thousandth row adds a row with v = 1, which the filter v > 0 would match
    // if the walk saw it.
    growing.Open(vb::Variant("SELECT * FROM pages_one WHERE v > 0"), vb::Variant(m_connection.get()), adOpenForwardOnly,
                 adLockReadOnly);
    qint64 walked = 0;
    for (; !growing.isEof(); growing.MoveNext()) {
        if (++walked % 1000 == 0)
            m_connection->Execute(QStringLiteral("INSERT INTO pages_one VALUES (%1, 1)").arg(100000 + walked));
        // Stops the test if the added rows join the walk, which would otherwise never end.
        ASSERT_LE(walked, 12000);
    }
    growing.Close();
    EXPECT_EQ(walked, 12000);
    // The added rows all have ids above 100000, so this removes exactly them.
    m_connection->Execute(QStringLiteral("DELETE FROM pages_one WHERE id > 100000"));

    // A change in a later page finds its row by key, and the walk goes on after it.
    Recordset rs;
    rs.Open(vb::Variant("SELECT * FROM pages_one"), vb::Variant(m_connection.get()), adOpenKeyset, adLockOptimistic);
    // The key column of this MariaDB table reads as adInteger.
    EXPECT_EQ(rs.fields()->Item(vb::Variant("id"))->type(), adInteger);
    qint64 count = 0;
    for (; !rs.isEof(); rs.MoveNext()) {
        // Row 7777 lies in a later page; the Update must find it by its key, and the walk must
        // still count all 12000 rows after it.
        if (vb::CLng(rs.fields()->Item(vb::Variant("id"))->value()) == 7777) {
            rs.fields()->Item(vb::Variant("v"))->setValue(vb::Variant(qint32(-1)));
            rs.Update();
        }
        ++count;
    }
    EXPECT_EQ(count, 12000);
    rs.Close();
    // The server itself confirms that the change reached row 7777.
    EXPECT_EQ(single(QStringLiteral("SELECT id FROM pages_one WHERE v = -1")).toString(), QStringLiteral("7777"));
    for (const char *table : {"pages_one", "pages_two", "pages_text", "pages_latin", "pages_nokey"})
        dropTable(*m_connection, QString::fromUtf8(table));
}
