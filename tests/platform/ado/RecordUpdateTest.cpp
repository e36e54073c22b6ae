#include <gtest/gtest.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "StoreTest.h"

using namespace adotest;
using namespace ado;

namespace {

class RecordUpdate : public StoreTest
{
protected:
    std::unique_ptr<Recordset> openRows(const QString &sql, int lockType = adLockOptimistic)
    {
        auto rs = std::make_unique<Recordset>();
        rs->Open(vb::Variant(sql), vb::Variant(m_connection.get()), adOpenKeyset, lockType);
        return rs;
    }
    void set(Recordset &rs, const char *field, const vb::Variant &value)
    {
        rs.fields()->Item(vb::Variant(field))->setValue(value);
    }
    vb::Variant get(Recordset &rs, const char *field) { return rs.fields()->Item(vb::Variant(field))->value(); }
};

int errorNumberOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const vb::Error &e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST_P(RecordUpdate, RowsWithAPrimaryKeyAreAddedChangedAndDeleted)
{
    createTable("upd_key", "id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40), amount DECIMAL(10,2)");
    {
        auto rs = openRows("SELECT * FROM upd_key");
        for (int id = 1; id <= 3; ++id) {
            rs->AddNew();
            EXPECT_EQ(rs->editMode(), adEditAdd);
            set(*rs, "id", vb::Variant(qint32(id)));
            set(*rs, "name", vb::Variant(QStringLiteral("Name %1").arg(id)));
            set(*rs, "amount", vb::Variant(QStringLiteral("12.5")) );
            rs->Update();
            EXPECT_EQ(rs->editMode(), adEditNone);
        }
    }
    EXPECT_EQ(count("upd_key"), 3);

    auto rs = openRows("SELECT * FROM upd_key WHERE id = 2");
    ASSERT_FALSE(rs->isEof());
    set(*rs, "name", vb::Variant("Zwei"));
    EXPECT_EQ(rs->editMode(), adEditInProgress);
    EXPECT_EQ(vb::CStr(rs->fields()->Item(vb::Variant("name"))->originalValue()), QStringLiteral("Name 2"));
    rs->Update();
    rs->Close();
    EXPECT_EQ(count("upd_key", "name = 'Zwei'"), 1);

    // Writing the values a row already holds still finds that one row.
    rs = openRows("SELECT * FROM upd_key WHERE id = 2");
    set(*rs, "name", vb::Variant("Zwei"));
    EXPECT_NO_THROW(rs->Update());
    rs->Close();

    rs = openRows("SELECT * FROM upd_key WHERE id = 3");
    rs->Delete();
    EXPECT_THROW(get(*rs, "name"), vb::Error);
    rs->MoveNext();
    EXPECT_TRUE(rs->isEof());
    rs->Close();
    EXPECT_EQ(count("upd_key"), 2);

    // A row that went away meanwhile: an error, and the edit stays for the caller.
    rs = openRows("SELECT * FROM upd_key WHERE id = 1");
    m_connection->Execute("DELETE FROM upd_key WHERE id = 1");
    set(*rs, "name", vb::Variant("Eins"));
    EXPECT_EQ(errorNumberOf([&] { rs->Update(); }), errors::RowNotFound);
    EXPECT_EQ(rs->editMode(), adEditInProgress);
    rs->CancelUpdate();
    rs->Close();
}

TEST_P(RecordUpdate, RowsWithoutKeyAreFoundByAllOriginalValuesAndNeverSeveral)
{
    createTable("upd_nokey", "name VARCHAR(40), n INTEGER");
    m_connection->Execute("INSERT INTO upd_nokey (name, n) VALUES ('a', 1)");
    m_connection->Execute("INSERT INTO upd_nokey (name, n) VALUES ('a', 1)");
    m_connection->Execute("INSERT INTO upd_nokey (name, n) VALUES ('b', NULL)");

    auto rs = openRows("SELECT * FROM upd_nokey WHERE name = 'a'");
    set(*rs, "n", vb::Variant(qint32(5)));
    const int number = errorNumberOf([&] { rs->Update(); });
    EXPECT_NE(number, 0);
    EXPECT_NE(number, errors::RowNotFound);
    rs->CancelUpdate();
    rs->Close();
    EXPECT_EQ(count("upd_nokey", "n = 1"), 2) << "a refused change must not touch any row";

    // NULL originals are compared NULL-safe.
    rs = openRows("SELECT * FROM upd_nokey WHERE name = 'b'");
    EXPECT_TRUE(get(*rs, "n").isNull());
    set(*rs, "name", vb::Variant("c"));
    rs->Update();
    rs->Close();
    EXPECT_EQ(count("upd_nokey", "name = 'c' AND n IS NULL"), 1);

    // Deleting one of two equal rows is refused as well.
    rs = openRows("SELECT * FROM upd_nokey WHERE name = 'a'");
    EXPECT_NE(errorNumberOf([&] { rs->Delete(); }), 0);
    rs->Close();
    EXPECT_EQ(count("upd_nokey"), 3);
}

// Numbers that need all 17 digits may not read back from a driver bit for bit: a row of a
// table without primary key is found by the row key its caller names, by its other values
// where the key does not tell it alone, and never by comparing such numbers. Where only they tell two rows apart, the
// change is refused and no row is touched.
TEST_P(RecordUpdate, RowsWithoutKeyAreNotFoundByTheirApproximateNumbers)
{
    createTable("upd_approx", "name VARCHAR(40), share DOUBLE PRECISION, n INTEGER, f FLOAT, r REAL");
    {
        auto rs = openRows("SELECT * FROM upd_approx");
        const struct
        {
            const char *name;
            double share;
            int n;
        } rows[] = {{"a", 2.0 / 3.0, 1}, {"b", 0.1 * 7, 2}, {"c", 1.0 / 3.0, 3}, {"d", 2.0 / 3.0, 4}, {"d", 0.1 * 7, 4},
                      {"e", 2.0 / 3.0, 5}, {"e", 2.0 / 3.0, 6}};
        for (const auto &row : rows) {
            rs->AddNew();
            set(*rs, "name", vb::Variant(row.name));
            set(*rs, "share", vb::Variant(row.share));
            set(*rs, "n", vb::Variant(qint32(row.n)));
            set(*rs, "f", vb::Variant(row.share));
            set(*rs, "r", vb::Variant(row.share));
            rs->Update();
        }
    }
    struct Case
    {
        const char *name;
        QStringList rowKey;
        bool found;
    };
    const Case cases[] = {
        {"a", {QStringLiteral("name")}, true},
        {"b", {}, true},
        {"c", {QStringLiteral("share")}, true},   // a row key of approximate numbers is not used
        {"d", {}, false},
        {"d", {QStringLiteral("name")}, false},
        {"e", {QStringLiteral("name")}, true},   // several rows hold the key: the others tell them apart
    };
    for (const Case &c : cases) {
        Recordset rs;
        rs.setRowKey(c.rowKey);
        rs.Open(vb::Variant(QStringLiteral("SELECT * FROM upd_approx WHERE name = '%1'").arg(QLatin1String(c.name))),
                vb::Variant(m_connection.get()), adOpenKeyset, adLockOptimistic);
        ASSERT_FALSE(rs.isEof()) << c.name;
        set(rs, "share", vb::Variant(vb::CDbl(get(rs, "share")) / 7.0));
        set(rs, "n", vb::Variant(vb::CLng(get(rs, "n")) + 10));
        const int number = errorNumberOf([&] { rs.Update(); });
        if (number != 0)
            rs.CancelUpdate();
        rs.Close();
        if (c.found) {
            EXPECT_EQ(number, 0) << c.name;
        } else {
            EXPECT_NE(number, 0) << c.name;
            EXPECT_NE(number, errors::RowNotFound) << c.name;
        }
    }
    EXPECT_EQ(count("upd_approx", "n > 10"), 4);
    EXPECT_EQ(count("upd_approx", "name = 'e' AND n > 10"), 1);
    EXPECT_EQ(count("upd_approx", "name = 'd' AND n = 4"), 2) << "a refused change must not touch any row";
}

// Texts that a column's collation takes for the same (MariaDB's default one ignores case,
// accents and blanks at the end; Firebird pads with blanks) are different rows all the same:
// a row of a table without primary key is found by the texts it holds exactly.
TEST_P(RecordUpdate, RowsWithoutKeyAreFoundByTheirExactTexts)
{
    // A CHAR column, which pads its texts with blanks, compares them padded.
    createTable("upd_exact", "name VARCHAR(40), code CHAR(6), n INTEGER");
    const QStringList names = {QStringLiteral("com"), QStringLiteral("COM"), QStringLiteral("com "),
                               QStringLiteral("cöm")};
    for (const QString &name : names) {
        Recordset insert;
        insert.Open(QStringLiteral("INSERT INTO upd_exact (name, code, n) VALUES (?, ?, 1)"),
                    {{vb::Variant(name), adVarWChar}, {vb::Variant(name), adWChar}}, m_connection.get());
    }
    for (qsizetype changed = 1; changed <= names.size(); ++changed) {
        // Whichever of them the collation lets come first: that row alone changes.
        auto rs = openRows(QStringLiteral("SELECT * FROM upd_exact WHERE n = 1"));
        ASSERT_FALSE(rs->isEof());
        set(*rs, "n", vb::Variant(qint32(2)));
        EXPECT_NO_THROW(rs->Update()) << qPrintable(u'[' + vb::CStr(get(*rs, "name")) + u']');
        rs->Close();
        ASSERT_EQ(count("upd_exact", "n = 2"), changed);
    }
    EXPECT_EQ(count("upd_exact", "n = 2"), names.size()) << "each row changed once";
}

TEST_P(RecordUpdate, AConstraintViolationReachesTheCallerAsText)
{
    createTable("upd_unique", "id INTEGER NOT NULL PRIMARY KEY, code VARCHAR(10) NOT NULL");
    m_connection->Execute("INSERT INTO upd_unique (id, code) VALUES (1, 'x')");
    auto rs = openRows("SELECT * FROM upd_unique");
    rs->AddNew();
    set(*rs, "id", vb::Variant(qint32(1)));
    set(*rs, "code", vb::Variant("y"));
    try {
        rs->Update();
        FAIL() << "a duplicate key was accepted";
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), errors::IntegrityViolation) << qPrintable(e.description());
        EXPECT_GT(e.description().size(), 10);
    }
    EXPECT_EQ(rs->editMode(), adEditAdd);
    rs->CancelUpdate();
    EXPECT_EQ(count("upd_unique"), 1);
}

TEST_P(RecordUpdate, BatchUpdatesWaitForUpdateBatchAndReadOnlyRowsRefuseChanges)
{
    createTable("upd_batch", "id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40)");
    auto rs = openRows("SELECT * FROM upd_batch", adLockBatchOptimistic);
    rs->AddNew();
    set(*rs, "id", vb::Variant(qint32(7)));
    rs->Update();
    EXPECT_EQ(count("upd_batch"), 0);
    rs->UpdateBatch();
    EXPECT_EQ(count("upd_batch"), 1);
    rs->Close();

    // A batch recordset closed with an unsaved new row drops it, and can be opened again.
    rs = openRows("SELECT * FROM upd_batch", adLockBatchOptimistic);
    rs->AddNew();
    set(*rs, "id", vb::Variant(qint32(8)));
    rs->Close();
    EXPECT_EQ(count("upd_batch"), 1);
    rs->Open(vb::Variant("SELECT * FROM upd_batch"), vb::Variant(m_connection.get()), adOpenKeyset, adLockOptimistic);
    rs->AddNew();
    EXPECT_THROW(rs->Close(), vb::Error);
    rs->CancelUpdate();
    rs->Close();

    rs = openRows("SELECT * FROM upd_batch", adLockReadOnly);
    EXPECT_EQ(errorNumberOf([&] { set(*rs, "name", vb::Variant("x")); }), errors::FeatureNotAvailable);
    EXPECT_EQ(errorNumberOf([&] { rs->AddNew(); }), errors::FeatureNotAvailable);
}

TEST_P(RecordUpdate, AnAutomaticNumberIsReadBackAfterAnInsert)
{
    if (GetParam() == Kind::Sqlite || GetParam() == Kind::SqliteOdbc)
        createTable("upd_auto", "id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(20)");
    else if (GetParam() == Kind::MariaDb)
        createTable("upd_auto", "id INTEGER NOT NULL AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20)");
    else
        createTable("upd_auto", "id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, name VARCHAR(20)");
    auto rs = openRows("SELECT * FROM upd_auto");
    rs->AddNew();
    set(*rs, "name", vb::Variant("first"));
    rs->Update();
    rs->Close();
    EXPECT_EQ(count("upd_auto", "id = 1 AND name = 'first'"), 1);
}

// A change of a batch that fails is reported and dropped: the others are written, and the
// next batch does not fail on it again.
TEST_P(RecordUpdate, AFailedChangeOfABatchCostsNoOtherChange)
{
    createTable("upd_batch", "id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40)");
    m_connection->Execute("INSERT INTO upd_batch (id, name) VALUES (2, 'schon da')");
    auto rs = openRows("SELECT * FROM upd_batch WHERE 1 = 0", adLockBatchOptimistic);
    for (int id : {1, 2, 3}) {
        rs->AddNew();
        set(*rs, "id", vb::Variant(qint32(id)));
        set(*rs, "name", vb::Variant("neu"));
        rs->Update();
    }
    EXPECT_NE(errorNumberOf([&] { rs->UpdateBatch(); }), 0);
    rs->AddNew();
    set(*rs, "id", vb::Variant(qint32(4)));
    set(*rs, "name", vb::Variant("neu"));
    rs->Update();
    EXPECT_NO_THROW(rs->UpdateBatch());
    rs->Close();
    EXPECT_EQ(count("upd_batch", "name = 'neu'"), 3);
    EXPECT_EQ(count("upd_batch", "id = 2 AND name = 'schon da'"), 1);
}

// The search of a row by a key value, as a run makes it for every record: the value may be
// bound in place of its literal, and must then find exactly what the literal finds.
TEST_P(RecordUpdate, SearchesByKeyValueFindWhatTheirLiteralFinds)
{
    createTable("upd_search", "id INTEGER NOT NULL PRIMARY KEY, code VARCHAR(20)");
    m_connection->Execute("INSERT INTO upd_search (id, code) VALUES (1, 'a')");
    m_connection->Execute("INSERT INTO upd_search (id, code) VALUES (2, 'O''Brien')");
    m_connection->Execute("INSERT INTO upd_search (id, code) VALUES (3, '3')");
    m_connection->Execute("INSERT INTO upd_search (id, code) VALUES (-4, 'minus')");
    struct Case
    {
        const char *condition;
        int id;   // 0: no row
    };
    const Case cases[] = {
        {"upd_search.id = 2", 2},       {"upd_search.code = 'O''Brien'", 2}, {"code = 'a'", 1},
        {"upd_search.code = '3'", 3},   {"upd_search.id = '3'", 3},          {"upd_search.id = -4", -4},
        {"upd_search.id = 99", 0},      {"upd_search.code = 'A'", 0},        {"upd_search.code = ''", 0},
    };
    // Each search runs again and again, as a run repeats it with other values.
    for (int round = 0; round < 3; ++round) {
        for (const Case &c : cases) {
            if (m_store.kind == Kind::MariaDb && QByteArray(c.condition) == "upd_search.code = 'A'")
                continue;   // MariaDB compares texts without regard to case
            Recordset rs;
            rs.setMaxRecords(1);
            rs.Open(vb::Variant(QStringLiteral("SELECT * FROM upd_search WHERE %1").arg(c.condition)),
                    vb::Variant(m_connection.get()), adOpenKeyset, adLockBatchOptimistic);
            if (c.id == 0) {
                EXPECT_TRUE(rs.isEof()) << c.condition;
            } else {
                ASSERT_FALSE(rs.isEof()) << c.condition;
                EXPECT_EQ(vb::CLng(get(rs, "id")), c.id) << c.condition;
            }
        }
    }
}

// A search for the one row of a record reads up to two rows, and tells whether the second is
// there without leaving the first: the first keeps its values and is the one a change writes.
TEST_P(RecordUpdate, ASearchTellsASecondRowAndStillChangesItsFirst)
{
    createTable("upd_follows", "id INTEGER NOT NULL PRIMARY KEY, k VARCHAR(10), name VARCHAR(40)");
    m_connection->Execute("INSERT INTO upd_follows (id, k, name) VALUES (1, 'a', 'x')");
    m_connection->Execute("INSERT INTO upd_follows (id, k, name) VALUES (2, 'a', 'y')");
    m_connection->Execute("INSERT INTO upd_follows (id, k, name) VALUES (3, 'b', 'z')");
    struct Case
    {
        const char *key;
        int rows;
    };
    for (const Case &c : {Case{"a", 2}, Case{"b", 1}, Case{"c", 0}}) {
        Recordset rs;
        rs.setMaxRecords(2);
        rs.Open(QStringLiteral("SELECT * FROM upd_follows WHERE k = ?"),
                {Parameter{vb::Variant(QString::fromLatin1(c.key)), adVarWChar}}, m_connection.get(), adOpenKeyset,
                adLockBatchOptimistic);
        ASSERT_EQ(rs.isEof(), c.rows == 0) << c.key;
        EXPECT_EQ(rs.rowFollows(), c.rows == 2) << c.key;
        EXPECT_EQ(rs.rowFollows(), c.rows == 2) << c.key << ", asked again";
        if (c.rows == 0)
            continue;
        const int first = vb::CLng(get(rs, "id"));
        set(rs, "name", vb::Variant(QStringLiteral("neu")));
        rs.Update();
        rs.UpdateBatch();
        EXPECT_EQ(count(QStringLiteral("upd_follows"), QStringLiteral("id = %1 AND name = 'neu'").arg(first)), 1)
            << c.key;
        if (c.rows == 2) {
            rs.MoveNext();
            ASSERT_FALSE(rs.isEof()) << c.key;
            EXPECT_NE(vb::CLng(get(rs, "id")), first) << c.key;
            EXPECT_FALSE(rs.rowFollows()) << c.key;
            rs.MoveNext();
            EXPECT_TRUE(rs.isEof()) << c.key;
        }
    }
    EXPECT_EQ(count("upd_follows", "name = 'neu'"), 2);
}

// A run copies every column, the key too: the key given its own value again changes nothing
// of the key, a new key value moves the row.
TEST_P(RecordUpdate, AKeyGivenItsOwnValueOrANewOneIsWrittenAsGiven)
{
    createTable("upd_own_key", "id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40)");
    m_connection->Execute("INSERT INTO upd_own_key (id, name) VALUES (1, 'eins')");
    m_connection->Execute("INSERT INTO upd_own_key (id, name) VALUES (2, 'zwei')");
    for (const auto &[from, to] : {std::pair{1, 1}, std::pair{2, 7}}) {
        auto rs = openRows(QStringLiteral("SELECT * FROM upd_own_key WHERE id = %1").arg(from));
        set(*rs, "id", vb::Variant(qint32(to)));
        set(*rs, "name", vb::Variant(QStringLiteral("neu %1").arg(to)));
        rs->Update();
    }
    EXPECT_EQ(count("upd_own_key", "id = 1 AND name = 'neu 1'"), 1);
    EXPECT_EQ(count("upd_own_key", "id = 7 AND name = 'neu 7'"), 1);
    EXPECT_EQ(count("upd_own_key"), 2);
}

// A Field kept by a script while the recordset is opened again on fewer columns answers with
// an error, not with another column's value or a crash.
TEST_P(RecordUpdate, AFieldOfAnEarlierOpeningIsRefused)
{
    createTable("upd_fields", "id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40), extra INTEGER");
    m_connection->Execute("INSERT INTO upd_fields (id, name, extra) VALUES (1, 'eins', 5)");
    auto rs = openRows("SELECT * FROM upd_fields");
    Field *extra = rs->fields()->Item(vb::Variant("extra"));
    EXPECT_EQ(vb::CLng(extra->value()), 5);
    rs->Close();
    rs->Open(vb::Variant(QStringLiteral("SELECT id FROM upd_fields")), vb::Variant(m_connection.get()), adOpenKeyset,
             adLockOptimistic);
    EXPECT_THROW(extra->value(), vb::Error);
    EXPECT_THROW(extra->setValue(vb::Variant(qint32(6))), vb::Error);
    EXPECT_THROW(rs->fields()->Item(vb::Variant("extra")), vb::Error);
    EXPECT_EQ(rs->fields()->count(), 1);
}

TEST_P(RecordUpdate, ATableMadeAnewWithAnotherKeyIsWrittenByItsNewKey)
{
    createTable("upd_remade", "id INTEGER NOT NULL PRIMARY KEY, code INTEGER");
    m_connection->Execute("INSERT INTO upd_remade (id, code) VALUES (1, 1)");
    auto rs = openRows("SELECT * FROM upd_remade");
    set(*rs, "code", vb::Variant(qint32(2)));
    rs->Update();
    rs->Close();

    createTable("upd_remade", "id INTEGER, code INTEGER NOT NULL PRIMARY KEY");
    m_connection->Execute("INSERT INTO upd_remade (id, code) VALUES (5, 1)");
    m_connection->Execute("INSERT INTO upd_remade (id, code) VALUES (5, 2)");
    rs = openRows("SELECT * FROM upd_remade WHERE code = 2");
    set(*rs, "id", vb::Variant(qint32(6)));
    rs->Update();
    rs->Close();
    EXPECT_EQ(count("upd_remade", "id = 6 AND code = 2"), 1);
    EXPECT_EQ(count("upd_remade", "id = 5 AND code = 1"), 1);
}

ADO_INSTANTIATE_FOR_ALL_STORES(RecordUpdate);
