#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/WriteGroup.h"
#include "platform/vb/Conversions.h"
#include "StoreTest.h"

using namespace adotest;
using namespace ado;

namespace {

const char *const ChildConnection = "DRC_WRITE_GROUP_CHILD_CONNECTION";

// Writes rows as a run does, one Update per row, and collects the rows that failed, whether
// at once or later through the group.
class RowWriting
{
public:
    RowWriting(Connection &connection, WriteGroup &group, const QString &table)
        : m_group(group)
    {
        m_rows.Open(vb::Variant(QStringLiteral("SELECT * FROM %1").arg(table)), vb::Variant(&connection), adOpenKeyset,
                    adLockBatchOptimistic);
    }

    // Rows id..last with the name "Name <id>"; ids in nullNames get no name.
    void add(int first, int last, const QList<int> &nullNames = {})
    {
        for (int id = first; id <= last; ++id) {
            m_group.setRowTag(id);
            try {
                m_rows.AddNew();
                m_rows.fields()->Item(vb::Variant("id"))->setValue(vb::Variant(qint32(id)));
                m_rows.fields()->Item(vb::Variant("name"))->setValue(
                    nullNames.contains(id) ? vb::Variant::null() : vb::Variant(QStringLiteral("Name %1").arg(id)));
                m_rows.Update();
                m_rows.UpdateBatch();
            } catch (const vb::Error &) {
                m_failed.append(id);
                m_rows.CancelUpdate();
            }
        }
    }

    QList<int> failed()
    {
        for (const RowFailure &f : m_group.takeFailures())
            m_failed.append(f.tag.toInt());
        std::sort(m_failed.begin(), m_failed.end());
        return m_failed;
    }

    Recordset &rows() { return m_rows; }

private:
    WriteGroup &m_group;
    Recordset m_rows;
    QList<int> m_failed;
};

class WriteGroups : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        createTable(QStringLiteral("grp_rows"), QStringLiteral("id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40) NOT NULL"));
    }

    // The rows as another connection sees them: only what is committed.
    qint64 committedRows(const QString &where = QString())
    {
        auto other = open(m_store);
        std::unique_ptr<Recordset> rs(other->Execute(
            QStringLiteral("SELECT COUNT(*) FROM grp_rows%1").arg(where.isEmpty() ? QString() : " WHERE " + where)));
        return vb::CLng(rs->value(0));
    }
};

} // namespace

// A row that breaks a constraint is reported under its own tag, and all the others are written:
// on servers the new rows go in runs of many, where one bad row spoils its whole run, and a
// run may still be on its way while the next rows are written.
TEST_P(WriteGroups, AFailedRowIsReportedAloneAndCostsNoOtherRow)
{
    m_connection->Execute(QStringLiteral("INSERT INTO grp_rows (id, name) VALUES (50, 'schon da')"));
    m_connection->Execute(QStringLiteral("INSERT INTO grp_rows (id, name) VALUES (450, 'schon da')"));
    WriteGroup group(*m_connection);
    RowWriting writing(*m_connection, group, QStringLiteral("grp_rows"));
    writing.add(1, 900, {77, 777});
    group.commit();
    EXPECT_EQ(writing.failed(), (QList<int>{50, 77, 450, 777}));
    EXPECT_EQ(committedRows(), 898);
    EXPECT_EQ(committedRows(QStringLiteral("name = 'schon da'")), 2);
}

// Values of very different lengths in one run, nulls among them, each arrive whole.
TEST_P(WriteGroups, LongAndShortValuesOfOneRunArriveWhole)
{
    createTable(QStringLiteral("grp_notes"), QStringLiteral("id INTEGER NOT NULL PRIMARY KEY, note TEXT"));
    const auto note = [](int id) {
        if (id % 7 == 0)
            return QString();
        return QString(id == 450 ? 60000 : id % 300, QChar(u'a' + id % 26));
    };
    qint64 length = 0;
    {
        WriteGroup group(*m_connection);
        Recordset rows;
        rows.Open(vb::Variant(QStringLiteral("SELECT * FROM grp_notes")), vb::Variant(m_connection.get()), adOpenKeyset,
                  adLockBatchOptimistic);
        for (int id = 1; id <= 900; ++id) {
            rows.AddNew();
            rows.fields()->Item(vb::Variant("id"))->setValue(vb::Variant(qint32(id)));
            const QString text = note(id);
            rows.fields()->Item(vb::Variant("note"))->setValue(text.isNull() ? vb::Variant::null() : vb::Variant(text));
            rows.Update();
            rows.UpdateBatch();
            length += text.size();
        }
        rows.Close();
        group.commit();
        EXPECT_TRUE(group.takeFailures().isEmpty());
    }
    std::unique_ptr<Recordset> sums(m_connection->Execute(
        QStringLiteral("SELECT COUNT(*), COUNT(note), SUM(LENGTH(note)) FROM grp_notes")));
    EXPECT_EQ(vb::CLng(sums->value(0)), 900);
    EXPECT_EQ(vb::CLng(sums->value(1)), 900 - 900 / 7);
    EXPECT_EQ(qint64(vb::CDbl(sums->value(2))), length);
    EXPECT_EQ(count(QStringLiteral("grp_notes"), QStringLiteral("id = 451 AND note = '%1'").arg(note(451))), 1);
}

// Yes/no values of one run each arrive in their own row, in runs of every length: a store that
// takes a run's values side by side must find each row's value where it was put.
TEST_P(WriteGroups, YesNoValuesOfOneRunArriveInTheirOwnRows)
{
    createTable(QStringLiteral("grp_flags"),
                QStringLiteral("id INTEGER NOT NULL PRIMARY KEY, flag %1")
                    .arg(GetParam() == Kind::MariaDb ? QStringLiteral("BIT(1)") : QStringLiteral("BOOLEAN")));
    // Each run holds a yes between two no's, so that a value read from a neighbour shows.
    const auto flag = [](int id) { return id % 3 == 2; };
    int id = 0;
    for (int length = 2; length <= 40; ++length) {
        WriteGroup group(*m_connection);
        Recordset rows;
        rows.Open(vb::Variant(QStringLiteral("SELECT * FROM grp_flags")), vb::Variant(m_connection.get()), adOpenKeyset,
                  adLockBatchOptimistic);
        for (int i = 0; i < length; ++i) {
            ++id;
            rows.AddNew();
            rows.fields()->Item(vb::Variant("id"))->setValue(vb::Variant(qint32(id)));
            rows.fields()->Item(vb::Variant("flag"))->setValue(vb::Variant(flag(id)));
            rows.Update();
            rows.UpdateBatch();
        }
        rows.Close();
        group.commit();
        EXPECT_TRUE(group.takeFailures().isEmpty());
    }
    QList<int> wrong;
    std::unique_ptr<Recordset> found(m_connection->Execute(QStringLiteral("SELECT id, flag FROM grp_flags ORDER BY id")));
    int rowCount = 0;
    for (; !found->isEof(); found->MoveNext(), ++rowCount) {
        if (vb::CBool(found->value(1)) != flag(vb::CLng(found->value(0))))
            wrong.append(vb::CLng(found->value(0)));
    }
    EXPECT_EQ(rowCount, id);
    EXPECT_EQ(wrong, QList<int>());
}

// A statement that fails between rows (a search of a missing table, a broken statement) takes
// back only itself, even where a failed statement spoils the whole transaction.
TEST_P(WriteGroups, AFailedStatementInsideAGroupCostsNoRow)
{
    WriteGroup group(*m_connection);
    RowWriting writing(*m_connection, group, QStringLiteral("grp_rows"));
    writing.add(1, 10);
    EXPECT_THROW(m_connection->Execute(QStringLiteral("SELEC nothing")), vb::Error);
    Recordset search;
    search.setMaxRecords(1);
    EXPECT_THROW(search.Open(vb::Variant(QStringLiteral("SELECT * FROM grp_missing WHERE id = 3")),
                             vb::Variant(m_connection.get()), adOpenKeyset, adLockBatchOptimistic),
                 vb::Error);
    writing.add(11, 20);
    EXPECT_THROW(m_connection->Execute(QStringLiteral("UPDATE grp_rows SET name = NULL WHERE id = 15")), vb::Error);
    writing.add(21, 30);
    group.commit();
    EXPECT_TRUE(writing.failed().isEmpty());
    EXPECT_EQ(committedRows(), 30);
}

// A statement that fails where no transaction is open (before a group's first row, or with no
// group at all) leaves the connection as it was: PostgreSQL's driver, told to leave rollbacks
// to the layer, kept the transaction of its own cursor open and refused everything after.
TEST_P(WriteGroups, AFailedStatementOutsideATransactionLeavesTheConnectionUsable)
{
    const auto failAndWrite = [&](int id) {
        try {
            // MySQL and SQLite compare the text as a number and find nothing.
            delete m_connection->Execute(QStringLiteral("SELECT COUNT(*) FROM grp_rows WHERE id = 'keine Zahl'"));
        } catch (const vb::Error &) {
        }
        EXPECT_THROW(m_connection->Execute(QStringLiteral("SELECT no_such_column FROM grp_rows")), vb::Error);
        m_connection->Execute(QStringLiteral("INSERT INTO grp_rows (id, name) VALUES (%1, 'danach')").arg(id));
    };
    failAndWrite(1);
    {
        WriteGroup group(*m_connection);
        failAndWrite(2);
        RowWriting(*m_connection, group, QStringLiteral("grp_rows")).add(3, 5);
    }
    EXPECT_EQ(committedRows(), 5);
}

// Cancelling a run commits at once; a run that fails unwinds through the group, which commits.
TEST_P(WriteGroups, ACancelledOrFailedRunKeepsEveryRowWrittenBeforeIt)
{
    WriteGroup group(*m_connection);
    RowWriting writing(*m_connection, group, QStringLiteral("grp_rows"));
    writing.add(1, 250);
    group.commit();
    EXPECT_EQ(committedRows(), 250);

    try {
        WriteGroup failing(*m_connection);
        RowWriting more(*m_connection, failing, QStringLiteral("grp_rows"));
        more.add(251, 370);
        throw vb::Error(5);
    } catch (const vb::Error &) {
    }
    EXPECT_EQ(committedRows(), 370);
}

// Runs of new rows into a wide table: a run of many rows of many columns each must still fit
// what the driver takes in one statement (psqlODBC drops the connection beyond about 7,500
// bound values).
TEST_P(WriteGroups, RunsOfWideRowsAreWritten)
{
    constexpr int Columns = 90, Rows = 120;
    QStringList definition{QStringLiteral("id INTEGER NOT NULL PRIMARY KEY")};
    for (int c = 1; c < Columns; ++c)
        definition.append(QStringLiteral("c%1 VARCHAR(20)").arg(c));
    createTable(QStringLiteral("grp_wide"), definition.join(QStringLiteral(", ")));
    WriteGroup group(*m_connection);
    Recordset rows;
    rows.Open(vb::Variant(QStringLiteral("SELECT * FROM grp_wide")), vb::Variant(m_connection.get()), adOpenKeyset,
              adLockBatchOptimistic);
    for (int id = 1; id <= Rows; ++id) {
        group.setRowTag(id);
        rows.AddNew();
        rows.fields()->Item(vb::Variant("id"))->setValue(vb::Variant(qint32(id)));
        for (int c = 1; c < Columns; ++c)
            rows.fields()->Item(vb::Variant(qint32(c)))->setValue(vb::Variant(QStringLiteral("Wert %1/%2").arg(id).arg(c)));
        rows.Update();
        rows.UpdateBatch();
    }
    rows.Close();
    group.commit();
    EXPECT_TRUE(group.takeFailures().isEmpty());
    EXPECT_EQ(count(QStringLiteral("grp_wide")), Rows);
    EXPECT_EQ(count(QStringLiteral("grp_wide"), QStringLiteral("id = 97 AND c89 = 'Wert 97/89'")), 1);
}

// Rows that wait to be written with others are written before anything reads the store.
TEST_P(WriteGroups, RowsThatWaitAreSeenByTheNextSearch)
{
    WriteGroup group(*m_connection);
    RowWriting writing(*m_connection, group, QStringLiteral("grp_rows"));
    writing.add(1, 5);
    Recordset search;
    search.setMaxRecords(1);
    search.Open(vb::Variant(QStringLiteral("SELECT * FROM grp_rows WHERE id = 3")), vb::Variant(m_connection.get()),
                adOpenKeyset, adLockBatchOptimistic);
    ASSERT_FALSE(search.isEof());
    EXPECT_EQ(vb::CStr(search.fields()->Item(vb::Variant("name"))->value()), QStringLiteral("Name 3"));
    search.Close();
    EXPECT_EQ(count(QStringLiteral("grp_rows")), 5);
}

// Found rows edited one by one: each search and each change stands alone too.
TEST_P(WriteGroups, ChangesOfFoundRowsStandAlone)
{
    {
        WriteGroup group(*m_connection);
        RowWriting(*m_connection, group, QStringLiteral("grp_rows")).add(1, 40);
    }
    WriteGroup group(*m_connection);
    QList<int> failed;
    Recordset found;
    for (int id = 1; id <= 41; ++id) {
        group.setRowTag(id);
        if (found.state() == adStateOpen)
            found.Close();
        found.setMaxRecords(1);
        found.Open(vb::Variant(QStringLiteral("SELECT * FROM grp_rows WHERE grp_rows.id = %1").arg(id)),
                   vb::Variant(m_connection.get()), adOpenKeyset, adLockBatchOptimistic);
        if (found.isEof())
            continue;
        try {
            found.fields()->Item(vb::Variant("name"))->setValue(id == 13 ? vb::Variant::null()
                                                                          : vb::Variant(QStringLiteral("Neu %1").arg(id)));
            found.Update();
            found.UpdateBatch();
        } catch (const vb::Error &) {
            failed.append(id);
            found.CancelUpdate();
        }
    }
    found.Close();
    group.commit();
    for (const RowFailure &f : group.takeFailures())
        failed.append(f.tag.toInt());
    EXPECT_EQ(failed, QList<int>{13});
    EXPECT_EQ(committedRows(QStringLiteral("name LIKE 'Neu %'")), 39);
    EXPECT_EQ(committedRows(QStringLiteral("name = 'Name 13'")), 1);
}

// A transaction of the caller begins after the group has committed, and is the caller's to end.
TEST_P(WriteGroups, ACallersTransactionIsTheCallers)
{
    WriteGroup group(*m_connection);
    RowWriting writing(*m_connection, group, QStringLiteral("grp_rows"));
    writing.add(1, 5);
    m_connection->BeginTrans();
    EXPECT_EQ(committedRows(), 5);
    writing.add(6, 10);
    m_connection->RollbackTrans();
    writing.add(11, 15);
    group.commit();
    EXPECT_TRUE(writing.failed().isEmpty());
    EXPECT_EQ(committedRows(), 10);
    EXPECT_EQ(committedRows(QStringLiteral("id BETWEEN 6 AND 10")), 0);
}

TEST_P(WriteGroups, ClosingTheConnectionCommits)
{
    WriteGroup group(*m_connection);
    RowWriting(*m_connection, group, QStringLiteral("grp_rows")).add(1, 30);
    m_connection->Close();
    EXPECT_EQ(committedRows(), 30);
    group.commit();
    EXPECT_TRUE(group.takeFailures().isEmpty());
}

// The writer of rows in a process of its own, which dies early in its third group.
TEST(WriteGroupChild, DiesInTheThirdGroup)
{
    const QString text = qEnvironmentVariable(ChildConnection);
    if (text.isEmpty())
        GTEST_SKIP() << "runs only as the child of AProcessThatDiesLosesAtMostTheOpenGroup";
    Connection connection;
    connection.Open(text);
    WriteGroup group(connection);
    RowWriting(connection, group, QStringLiteral("grp_rows")).add(1, 2100);
    std::_Exit(0);
}

TEST_P(WriteGroups, AProcessThatDiesLosesAtMostTheOpenGroup)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildConnection), m_store.connectionText);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WriteGroupChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    // Groups of up to 1000 rows: a group that ends may not wait for the next rows to be committed.
    const qint64 kept = committedRows();
    EXPECT_GE(kept, 1100);
    EXPECT_LE(kept, 2100);
}

INSTANTIATE_TEST_SUITE_P(Stores, WriteGroups,
                         ::testing::Values(Kind::Sqlite, Kind::MariaDb, Kind::Postgres), storeName);

// The statements that write the rows of groups, which a store may keep prepared only for the
// transaction of one group (Firebird).
class GroupStatements : public WriteGroups
{
};

// Rows added and changed across the transactions of several groups all arrive, and once the
// groups have ended, their table can be altered and dropped.
TEST_P(GroupStatements, RowsOfSeveralGroupsArriveAndTheirTableCanBeDroppedAfterwards)
{
    {
        WriteGroup group(*m_connection, 100);
        RowWriting writing(*m_connection, group, QStringLiteral("grp_rows"));
        writing.add(1, 250);
        group.commit();
        EXPECT_TRUE(writing.failed().isEmpty());
    }
    m_connection->Execute(QStringLiteral("ALTER TABLE grp_rows ADD extra INTEGER"));
    {
        WriteGroup group(*m_connection, 100);
        Recordset found;
        for (int id = 1; id <= 150; ++id) {
            group.setRowTag(id);
            if (found.state() == adStateOpen)
                found.Close();
            found.Open(vb::Variant(QStringLiteral("SELECT * FROM grp_rows WHERE id = %1").arg(id)),
                       vb::Variant(m_connection.get()), adOpenKeyset, adLockBatchOptimistic);
            ASSERT_FALSE(found.isEof()) << id;
            found.fields()->Item(vb::Variant("name"))->setValue(vb::Variant(QStringLiteral("Neu %1").arg(id)));
            found.fields()->Item(vb::Variant("extra"))->setValue(vb::Variant(qint32(id)));
            found.Update();
            found.UpdateBatch();
        }
        found.Close();
        group.commit();
        EXPECT_TRUE(group.takeFailures().isEmpty());
    }
    EXPECT_EQ(committedRows(), 250);
    EXPECT_EQ(committedRows(QStringLiteral("name LIKE 'Neu %' AND extra = id")), 150);
    m_connection->Execute(QStringLiteral("DROP TABLE grp_rows"));
}

INSTANTIATE_TEST_SUITE_P(Stores, GroupStatements,
                         ::testing::Values(Kind::Sqlite, Kind::MariaDb, Kind::Postgres, Kind::Firebird), storeName);

// SQLite takes back the whole transaction on a constraint declared ON CONFLICT ROLLBACK: every
// row of the open group is then reported, none is lost unseen.
TEST(WriteGroupsOnSqlite, RowsOfAGroupTheStoreTookBackAreReported)
{
    QTemporaryDir dir;
    const Store store = sqliteStore(dir);
    auto connection = open(store);
    connection->Execute(QStringLiteral("CREATE TABLE grp_rows (id INTEGER PRIMARY KEY ON CONFLICT ROLLBACK, name TEXT)"));
    connection->Execute(QStringLiteral("INSERT INTO grp_rows (id, name) VALUES (3, 'schon da')"));
    WriteGroup group(*connection);
    RowWriting writing(*connection, group, QStringLiteral("grp_rows"));
    writing.add(1, 2);
    writing.add(4, 5);
    writing.add(3, 3);
    writing.add(6, 7);
    group.commit();
    EXPECT_EQ(writing.failed(), (QList<int>{1, 2, 3, 4, 5}));
    std::unique_ptr<Recordset> rs(connection->Execute(QStringLiteral("SELECT COUNT(*) FROM grp_rows")));
    EXPECT_EQ(vb::CLng(rs->value(0)), 3);
}
