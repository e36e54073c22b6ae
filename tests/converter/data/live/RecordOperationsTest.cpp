// Row and table operations of a store: what the conversion run does with a target.

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "LiveStores.h"
#include "converter/data/CRecordset.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"

using namespace livetest;

namespace {

// Runs each case once per store kind; SetUp opens only the target, and LIVE_OPEN_OR_SKIP skips a
// kind whose server variables are not set instead of failing it.
class RecordOperationsTest : public ConverterTest, public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override { LIVE_OPEN_OR_SKIP(target(), GetParam()); }

    // Opens the rows that a search condition selects, as the run does for its target.
    std::unique_ptr<ado::Recordset> openRows(const QString &table, const QString &where)
    {
        // A keyset cursor with pessimistic locking lets rows be added and edited in place. The
        // table name goes to RecordSetOpen apart from the SQL, and an empty condition selects
        // every row. A failed open is recorded, but the recordset is still handed back.
        auto rows = std::make_unique<ado::Recordset>();
        const QString sql = QStringLiteral("SELECT * FROM ") + target().QuoteName(table)
            + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        const QString result = target().RecordSetOpen(rows.get(), sql, table, 0, ado::adOpenKeyset, ado::adLockPessimistic);
        EXPECT_EQ(result, QString());
        return rows;
    }

    // Adds or edits a row the way the run does and saves it; the save's error text.
    QString save(ado::Recordset &rows, bool add, const QString &column, const vb::Variant &value)
    {
        // With add false, save edits the current row, or one the caller already began with AddNew.
        if (add)
            rows.AddNew();
        rows.fields()->Item(vb::Variant(column))->setValue(value);
        // Preset to "alt" so the test sees UpdateRecordset overwrite it: success must leave it
        // empty. The return value stays empty even when the save fails, because the database's
        // text comes back only through error.
        QString error = QStringLiteral("alt");
        EXPECT_TRUE(target().UpdateRecordset(&rows, QString(), error).isEmpty());
        return error;
    }
};

TEST_P(RecordOperationsTest, RowsWithAPrimaryKeyAreAddedEditedAndGuarded)
{
    const QString table = QStringLiteral("mit_schluessel");
    // dropTable ignores failure, so a table left from an earlier run cannot block the CREATE.
    dropTable(target(), table);
    EXPECT_EQ(target().CreateObject(table, QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(30))")
                                               .arg(target().QuoteName(table))),
              QString());

    // "id = 1" matches nothing in the new table. AddNew runs here rather than inside save so the
    // key can be set before the name.
    auto rows = openRows(table, QStringLiteral("id = 1"));
    ASSERT_TRUE(rows->isEof());
    rows->AddNew();
    rows->fields()->Item(vb::Variant(QStringLiteral("id")))->setValue(vb::Variant(1));
    EXPECT_EQ(save(*rows, false, QStringLiteral("name"), vb::Variant(QStringLiteral("Anna"))), QString());
    EXPECT_EQ(target().RecordSetClose(rows.get()), QString());
    // Closing a recordset that is already closed also answers "".
    EXPECT_EQ(target().RecordSetClose(rows.get()), QString()) << "closing twice is no error";

    // Reopened, the row is found and edited in place, so its name becomes "Berta".
    rows = openRows(table, QStringLiteral("id = 1"));
    ASSERT_FALSE(rows->isEof());
    EXPECT_EQ(save(*rows, false, QStringLiteral("name"), vb::Variant(QStringLiteral("Berta"))), QString());
    target().RecordSetClose(rows.get());

    // A second row under the same key violates the table's key: the caller gets the text.
    rows = openRows(table, QStringLiteral("id = 2"));
    rows->AddNew();
    rows->fields()->Item(vb::Variant(QStringLiteral("id")))->setValue(vb::Variant(1));
    // The key 1 is set again under a cursor opened for "id = 2", so the insert collides with the
    // existing row.
    const QString violation = save(*rows, false, QStringLiteral("name"), vb::Variant(QStringLiteral("Doppelt")));
    // The database's own words for the violation, without the report's frame.
    EXPECT_TRUE(violation.contains(QRegularExpression(QStringLiteral("unique|duplicate|primary|constraint"),
                                                      QRegularExpression::CaseInsensitiveOption)))
        << qPrintable(violation);
    // A failed save gives the description alone, without the "Fehler Nr.:" frame that
    // DeleteRecords and RecordSetOpen failures carry.
    EXPECT_FALSE(violation.contains(QStringLiteral("Fehler Nr.:"))) << "the plain description, no report";
    target().RecordSetClose(rows.get());

    // Exactly one row remains and it reads "Berta", so the refused insert left nothing behind.
    std::unique_ptr<ado::Recordset> check(target().Connection()->Execute(
        QStringLiteral("SELECT name FROM ") + target().QuoteName(table)));
    ASSERT_FALSE(check->isEof());
    EXPECT_EQ(vb::CStr(check->value(0)), QStringLiteral("Berta"));
    check->MoveNext();
    EXPECT_TRUE(check->isEof());
    dropTable(target(), table);
}

TEST_P(RecordOperationsTest, RowsWithoutAKeyAreFoundByTheirValues)
{
    const QString table = QStringLiteral("ohne_schluessel");
    dropTable(target(), table);
    exec(target(), QStringLiteral("CREATE TABLE %1 (nr INTEGER, name VARCHAR(30))").arg(target().QuoteName(table)));
    exec(target(), QStringLiteral("INSERT INTO %1 VALUES (1, 'eins')").arg(target().QuoteName(table)));
    exec(target(), QStringLiteral("INSERT INTO %1 VALUES (2, 'zwei')").arg(target().QuoteName(table)));
    // The second insert makes two rows equal in every column; the table has no key to tell them
    // apart.
    exec(target(), QStringLiteral("INSERT INTO %1 VALUES (2, 'zwei')").arg(target().QuoteName(table)));

    auto rows = openRows(table, QStringLiteral("nr = 1"));
    // "nr = 1" matches one row, so the edit goes through.
    EXPECT_EQ(save(*rows, false, QStringLiteral("name"), vb::Variant(QStringLiteral("EINS"))), QString());
    target().RecordSetClose(rows.get());

    // Two equal rows: the change would hit both and is refused.
    rows = openRows(table, QStringLiteral("nr = 2"));
    EXPECT_FALSE(save(*rows, false, QStringLiteral("name"), vb::Variant(QStringLiteral("ZWEI"))).isEmpty());
    target().RecordSetClose(rows.get());

    std::unique_ptr<ado::Recordset> check(target().Connection()->Execute(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name IN ('EINS', 'zwei')").arg(target().QuoteName(table))));
    // Three rows match: "EINS" plus both untouched "zwei" rows, which shows that the refused edit
    // changed neither of them.
    EXPECT_EQ(vb::CLng(check->value(0)), 3);

    // DeleteRecords takes the table name and the statement; "" means success, and the table stays
    // in place to be dropped.
    EXPECT_EQ(target().DeleteRecords(table, QStringLiteral("DELETE FROM ") + target().QuoteName(table)), QString());
    EXPECT_EQ(countRows(target(), table), 0);
    dropTable(target(), table);
}

INSTANTIATE_TEST_SUITE_P(Stores, RecordOperationsTest,
                         ::testing::Values(Kind::Access, Kind::MySql, Kind::PostgresDsn, Kind::Interbase),
                         [](const auto &info) { return std::string(kindName(info.param)); });

// The fixture has no SetUp: each test opens the stores it needs, or none at all.
class StoreOperationsTest : public ConverterTest
{
};

TEST_F(StoreOperationsTest, FailuresComeBackAsGermanTextWithLineBreaks)
{
    LIVE_OPEN_OR_SKIP(target(), Kind::Access);
    // The table "fehlt" does not exist. The German report carries real CRLF breaks rather than an
    // escaped "\n".
    const QString deleteFailure = target().DeleteRecords(QStringLiteral("fehlt"), QStringLiteral("DELETE FROM fehlt"));
    EXPECT_TRUE(deleteFailure.contains(QStringLiteral("\r\n"))) << qPrintable(deleteFailure);
    EXPECT_FALSE(deleteFailure.contains(QStringLiteral("\\n")));
    EXPECT_TRUE(deleteFailure.contains(QStringLiteral("Fehler Nr.:")));

    EXPECT_FALSE(target().CreateObject(QStringLiteral("x"), QStringLiteral("CREATE TABLE (")).isEmpty());
    // An empty statement creates nothing and reports no error, while a malformed one answers a
    // message.
    EXPECT_EQ(target().CreateObject(QStringLiteral("x"), QString()), QString());

    ado::Recordset rows;
    const QString openFailure = target().RecordSetOpen(&rows, QStringLiteral("SELECT * FROM fehlt"), QString(), 0,
                                                       ado::adOpenKeyset, ado::adLockPessimistic);
    EXPECT_TRUE(openFailure.contains(QStringLiteral("Fehler Nr.:"))) << qPrintable(openFailure);
    // Row-level failures come back only as text.
    EXPECT_EQ(target().ErrorNumber(), 0) << "row operations leave the store's error state alone";
}

TEST_F(StoreOperationsTest, TextAndXmlStoresDoNothingWhereTheyHaveNothingToDo)
{
    // Neither store is opened. For both types, CreateObject answers "", and the cursor queries
    // answer False, False and 0.
    for (int type : {int(dbtText), int(dbtXML)}) {
        CDatabase store;
        store.setDatabaseType(type);
        EXPECT_EQ(store.CreateObject(QStringLiteral("t"), QStringLiteral("CREATE TABLE t (a INTEGER)")), QString());
        EXPECT_FALSE(store.RecordsetEOF());
        EXPECT_FALSE(store.RecordsetMoveNext());
        EXPECT_EQ(store.RecordsetRecordCount(), 0);
    }
    CDatabase xml;
    xml.setDatabaseType(dbtXML);
    EXPECT_EQ(xml.DeleteRecords(QStringLiteral("t"), QStringLiteral("DELETE FROM t")), QString());
    EXPECT_FALSE(xml.ObjectExists(QStringLiteral("t")));
}

// A text table is its file: a job names it with or without the ".TXT" that its statements
// add, and the run asks for it under that name before it would start the file anew.
TEST_F(StoreOperationsTest, TextTableExistsUnderTheNamesItsStatementsWrite)
{
    const QString folder = m_dir.filePath(QStringLiteral("Texte"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // One ".txt" file with a space and an umlaut in its name, and one ".csv" file, each with a
    // header and one row.
    for (const QString &file : {QStringLiteral("Kunden Übersicht.txt"), QStringLiteral("Daten.csv")}) {
        QFile text(QDir(folder).filePath(file));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("nr;name\r\n1;Anna\r\n");
    }
    CDatabase &store = target();
    store.setDatabaseType(dbtText);
    store.DatabaseFileName = folder;
    // Activating the store opens the folder, and each file in it is a table.
    store.setActive(true);
    ASSERT_EQ(store.ErrorNumber(), 0) << qPrintable(store.LastErrorMessage());
    const struct
    {
        const char *name;
        bool exists;
    } cases[] = {
        {"Kunden Übersicht", true},      {"Kunden Übersicht.TXT", true}, {"kunden übersicht.txt", true},
        {" Kunden Übersicht ", true},    {"Daten.csv", true},            {"Daten.csv.TXT", true},
        {"Kunden", false},               {"Daten", false},               {"Daten.txt", false},
    };
    // Matching ignores case and surrounding spaces and accepts a trailing ".TXT". "Daten.csv" is
    // found with or without ".TXT", but "Daten" and "Daten.txt" are not, and the prefix "Kunden"
    // is no match.
    for (const auto &c : cases)
        EXPECT_EQ(store.ObjectExists(QString::fromUtf8(c.name)), c.exists) << c.name;
    store.setActive(false);
}

TEST_F(StoreOperationsTest, TransactionsFollowTheConnection)
{
    // Closed: the failure is the store's error state and no transaction is open.
    const QString failure = vb::CStr(target().BeginTrans());
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(target().OnTransaction());
    EXPECT_NE(target().ErrorNumber(), 0);
    // LastErrorMessage answers the same text, and reading it resets ErrorNumber to 0, as the next
    // line checks.
    EXPECT_EQ(target().LastErrorMessage(), failure);
    EXPECT_EQ(target().ErrorNumber(), 0);

    LIVE_OPEN_OR_SKIP(target(), Kind::Access);
    exec(target(), QStringLiteral("CREATE TABLE t (a INTEGER)"));
    EXPECT_EQ(vb::CStr(target().BeginTrans()), QString());
    // OnTransaction stays true until the rollback.
    EXPECT_TRUE(target().OnTransaction());
    exec(target(), QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_EQ(vb::CStr(target().RollbackTrans()), QString());
    EXPECT_FALSE(target().OnTransaction());
    // The rollback discards the insert.
    EXPECT_EQ(countRows(target(), QStringLiteral("t")), 0);
}

TEST_F(StoreOperationsTest, StoreCursorWalksTheStoresOwnRecordset)
{
    LIVE_OPEN_OR_SKIP(source(), Kind::Access);
    exec(source(), QStringLiteral("CREATE TABLE t (a INTEGER)"));
    exec(source(), QStringLiteral("INSERT INTO t VALUES (1)"));
    exec(source(), QStringLiteral("INSERT INTO t VALUES (2)"));
    // Handing RecordSetOpen the store's own Recordset() is what the Recordset* members then walk;
    // the cursor is read-only.
    EXPECT_EQ(source().RecordSetOpen(source().Recordset(), QStringLiteral("SELECT a FROM t ORDER BY a"), QString(), 1,
                                     ado::adOpenKeyset, ado::adLockReadOnly),
              QString());
    EXPECT_EQ(source().RecordsetRecordCount(), 2);
    EXPECT_FALSE(source().RecordsetEOF());
    // The answer says nothing about success, so callers must test RecordsetEOF instead.
    EXPECT_FALSE(source().RecordsetMoveNext()) << "moving answers False even when it moved";
    EXPECT_FALSE(source().RecordsetEOF());
    source().RecordsetMoveNext();
    EXPECT_TRUE(source().RecordsetEOF());
    source().RecordSetClose(source().Recordset());
    // A closed cursor answers like the text and XML stores above: False and 0.
    EXPECT_FALSE(source().RecordsetEOF()) << "a closed cursor answers False";
    EXPECT_EQ(source().RecordsetRecordCount(), 0);
}

TEST_F(StoreOperationsTest, RecordsetWrapperPassesTheRecordsetThrough)
{
    LIVE_OPEN_OR_SKIP(source(), Kind::Access);
    exec(source(), QStringLiteral("CREATE TABLE t (a INTEGER)"));
    exec(source(), QStringLiteral("INSERT INTO t VALUES (7)"));
    CRecordset wrapper;
    EXPECT_EQ(wrapper.MaxRecords(), 0);
    // A new wrapper has no recordset yet, so reading EOF raises vb::Error.
    EXPECT_THROW(wrapper.isEof(), vb::Error);
    // A second round shows that the wrapper opens again after CloseRecordset.
    for (int round = 0; round < 2; ++round) {
        wrapper.OpenRS(vb::Variant(QStringLiteral("SELECT a FROM t")), vb::Variant(source().Connection()),
                       ado::adOpenKeyset, ado::adLockOptimistic, -1);
        ASSERT_FALSE(wrapper.isEof());
        EXPECT_EQ(vb::CLng(wrapper.Fields()->Item(vb::Variant(0))->value()), 7);
        wrapper.MoveNext();
        EXPECT_TRUE(wrapper.isEof());
        wrapper.CloseRecordset();
    }
    // After the last close, MoveFirst raises just as isEof did before the first open.
    EXPECT_THROW(wrapper.MoveFirst(), vb::Error);
}

} // namespace
