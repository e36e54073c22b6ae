/*
 * Exercises Catalog and SqlDialect against each configured store. The store tests create a
 * database file, append tables, columns and indexes and read them back, keep index names apart
 * where a store shares them between tables, and check that changes made outside the catalog are
 * noticed. The pure SqlDialect tests cover the numbering clause, the sorting of statements into
 * reading and schema-changing ones, and the choice of an exact text collation from a server's
 * list. Two MariaDB tests, skipped without a server, check that only the store's own database is
 * described and that created texts use the exact collation.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include "platform/ado/Catalog.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Conversions.h"
#include "StoreTest.h"
#include "support/ServerSkip.h"

using namespace adotest;
using namespace ado;

TEST(CatalogFile, CreatesANewDatabaseFileButNeverOverwritesOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sub/Ziel.mdb"));
    // The path goes into the connection text with backslashes. The folder sub does not exist yet,
    // so create must also make it for the file to appear.
    const QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(QString(file).replace(u'/', u'\\'));
    Catalog::create(text);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_GT(QFileInfo(file).size(), 0);
    // A second create with the same text must throw instead of replacing the file just made.
    EXPECT_THROW(Catalog::create(text), vb::Error);

    Connection connection;
    connection.Open(text);
    // A freshly created file holds no tables, so a catalog on a connection to it lists none.
    EXPECT_TRUE(Catalog(&connection).tableNames().isEmpty());
}

namespace {

class CatalogStore : public StoreTest
{
protected:
    // Builds four columns: a numbering key, a text with a blank in its name, a number with scale 2
    // and a timestamp. It adds a primary key on Nr and a unique index ix_Name. Every call asks for
    // the same index name, so two tables built from it collide on ix_Name.
    TableDefinition customers(const QString &name)
    {
        TableDefinition t;
        t.name = name;
        ColumnDefinition id{QStringLiteral("Nr"), adInteger};
        id.autoIncrement = true;
        id.attributes = 0;
        ColumnDefinition label{QStringLiteral("Name mit Blank"), adVarWChar, 50};
        ColumnDefinition amount{QStringLiteral("Betrag"), adNumeric, 0, 10, 2};
        ColumnDefinition day{QStringLiteral("Tag"), adDBTimeStamp};
        t.columns = {id, label, amount, day};
        t.indexes = {IndexDefinition{QStringLiteral("PrimaryKey"), {QStringLiteral("Nr")}, true, true},
                     IndexDefinition{QStringLiteral("ix_Name"), {QStringLiteral("Name mit Blank")}, false, true}};
        return t;
    }
    void drop(const QString &name) { dropTable(*m_connection, name); }
};

} // namespace

TEST_P(CatalogStore, CreatesTablesWithNumberingKeyAndIndexesUnderUniqueNames)
{
    drop("cat_one");
    drop("cat_two");
    Catalog catalog(m_connection.get());
    const TableDefinition first = catalog.appendTable(customers(QStringLiteral("cat_one")));
    const TableDefinition second = catalog.appendTable(customers(QStringLiteral("cat_two")));
    // appendTable returns the definition as created, which may differ from the one passed in, so
    // index names are looked up in the returned value.
    ASSERT_NE(first.index(QStringLiteral("ix_Name")), nullptr);
    EXPECT_EQ(first.indexes.size(), 2);
    EXPECT_EQ(second.indexes.size(), 2);
    // The second table's index keeps its columns under a name of its own.
    QString secondName;
    // Only the non-key index is taken, because its name is the one that may have been changed.
    for (const IndexDefinition &i : second.indexes) {
        if (!i.primaryKey)
            secondName = i.name;
    }
    EXPECT_FALSE(secondName.isEmpty());
    // On MariaDB, index names belong to their table, so the second ix_Name may stay as it is
    // there. Every other store must give it a new name.
    if (GetParam() != Kind::MariaDb) {
        EXPECT_NE(secondName.toLower(), QStringLiteral("ix_name"));
    }

    const std::optional<TableDefinition> read = catalog.table(QStringLiteral("cat_two"));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->columns.size(), 4);
    // Reading back must recognise the numbering column as auto-incremented, whatever clause the
    // store used to create it.
    EXPECT_TRUE(read->columns.at(0).autoIncrement) << qPrintable(m_store.name);
    if (GetParam() == Kind::SqliteOdbc) {
        EXPECT_EQ(read->columns.at(2).type, adVarChar);   // that driver's word for DECIMAL
    } else {
        EXPECT_EQ(read->columns.at(2).type, adNumeric);
        EXPECT_EQ(read->columns.at(2).numericScale, 2);
    }
    bool keyFound = false, nameIndexFound = false;
    for (const IndexDefinition &i : read->indexes) {
        keyFound = keyFound || (i.primaryKey && i.columns == QStringList{QStringLiteral("Nr")});
        // The index is matched by the name appendTable returned, compared without regard to case.
        nameIndexFound = nameIndexFound || (!i.primaryKey && i.unique && i.name.compare(secondName, Qt::CaseInsensitive) == 0);
    }
    EXPECT_TRUE(keyFound) << qPrintable(m_store.name);
    EXPECT_TRUE(nameIndexFound) << qPrintable(m_store.name);
    EXPECT_FALSE(catalog.table(QStringLiteral("cat_none")).has_value());

    // Numbering works, and the unique index holds.
    Recordset rs;
    rs.Open(vb::Variant("cat_two"), vb::Variant(m_connection.get()), adOpenKeyset, adLockOptimistic, adCmdTable);
    for (const char *name : {"a", "b"}) {
        // Each AddNew and Update pair leaves Nr to the numbering, so rows a and b get 1 and 2 in
        // the freshly dropped and created table.
        rs.AddNew();
        rs.fields()->Item(vb::Variant("Name mit Blank"))->setValue(vb::Variant(name));
        rs.Update();
    }
    rs.AddNew();
    rs.fields()->Item(vb::Variant("Name mit Blank"))->setValue(vb::Variant("a"));
    // A second "a" breaks the unique index. CancelUpdate then discards the pending row before the
    // recordset is closed.
    EXPECT_THROW(rs.Update(), vb::Error);
    rs.CancelUpdate();
    rs.Close();
    // Exactly one row with Nr = 2 shows that the numbering ran for both rows added.
    EXPECT_EQ(count(m_connection->quoteIdentifier("cat_two"), m_connection->quoteIdentifier("Nr") + " = 2"), 1);

    // A column appended through the catalog must be found by its next table() call.
    catalog.appendColumn(QStringLiteral("cat_two"), ColumnDefinition{QStringLiteral("Neu"), adVarWChar, 10});
    EXPECT_NE(catalog.table(QStringLiteral("cat_two"))->column(QStringLiteral("Neu")), nullptr);

    // Another index of a taken name gets a further one.
    const QString third = catalog.appendIndex(QStringLiteral("cat_two"),
                                              IndexDefinition{QStringLiteral("ix_Name"), {QStringLiteral("Neu")}});
    // The new name must differ both from the requested ix_Name and from the name the second
    // table's index got earlier.
    EXPECT_NE(third.toLower(), QStringLiteral("ix_name"));
    EXPECT_NE(third.toLower(), secondName.toLower());
    drop("cat_one");
    drop("cat_two");
}

// A catalog keeps what it read while it alone changes the store: tables and indexes that
// it appends are there at once, and changes made otherwise on the connection, by another
// catalog or after reopening are seen.
TEST_P(CatalogStore, SeesEveryChangeOfTheStoreAfterReadingIt)
{
    // Dropping first means tables already in the store cannot decide the expectations below.
    for (const char *name : {"cat_cache_a", "cat_cache_b", "cat_cache_c"})
        drop(QString::fromLatin1(name));
    const auto simple = [](const QString &name) {
        return TableDefinition{
            name, {ColumnDefinition{QStringLiteral("Wert"), adInteger}, ColumnDefinition{QStringLiteral("Zweit"), adInteger}}, {}};
    };
    Catalog catalog(m_connection.get());
    // The catalog has now read the store, so the lookups that follow test whether it keeps an
    // outdated picture.
    EXPECT_FALSE(catalog.table(QStringLiteral("cat_cache_a")).has_value());

    catalog.appendTable(simple(QStringLiteral("cat_cache_a")));
    // Lookup ignores case: the table created as cat_cache_a is found as CAT_CACHE_A.
    EXPECT_TRUE(catalog.table(QStringLiteral("CAT_CACHE_A")).has_value());
    EXPECT_TRUE(catalog.tableNames().contains(QStringLiteral("cat_cache_a"), Qt::CaseInsensitive));
    const QString first = catalog.appendIndex(QStringLiteral("cat_cache_a"),
                                              IndexDefinition{QStringLiteral("ix_cache"), {QStringLiteral("Wert")}});

    // Made by a statement of the connection.
    const auto quoted = [&](const char *name) { return m_connection->quoteIdentifier(QString::fromLatin1(name)); };
    m_connection->Execute(QStringLiteral("CREATE TABLE %1 (%2 INTEGER)").arg(quoted("cat_cache_b"), quoted("Wert")));
    // A table created by a plain statement after the catalog's first read must still be found.
    EXPECT_TRUE(catalog.table(QStringLiteral("cat_cache_b")).has_value());

    // Made by another catalog: its index takes a name of its own where names are shared.
    Catalog other(m_connection.get());
    other.appendTable(simple(QStringLiteral("cat_cache_c")));
    const QString second = other.appendIndex(QStringLiteral("cat_cache_c"),
                                             IndexDefinition{QStringLiteral("ix_cache"), {QStringLiteral("Wert")}});
    // A table made by the other catalog must be visible to this one.
    EXPECT_TRUE(catalog.table(QStringLiteral("cat_cache_c")).has_value());
    const QString third = catalog.appendIndex(QStringLiteral("cat_cache_a"),
                                              IndexDefinition{QStringLiteral("ix_cache"), {QStringLiteral("Zweit")}});
    // On MariaDB, index names belong to their table, so only this catalog's two ix_cache requests
    // must differ. Elsewhere, all three names across both catalogs must be distinct.
    if (GetParam() == Kind::MariaDb) {
        EXPECT_NE(first.toLower(), third.toLower());
    } else {
        EXPECT_EQ(QSet<QString>({first.toLower(), second.toLower(), third.toLower()}).size(), 3)
            << qPrintable(first + u' ' + second + u' ' + third);
    }

    // A table dropped by a statement must disappear from this catalog's lookups.
    m_connection->Execute(QStringLiteral("DROP TABLE ") + quoted("cat_cache_b"));
    EXPECT_FALSE(catalog.table(QStringLiteral("cat_cache_b")).has_value());

    // The connection closed and opened again is another store for the catalog.
    m_connection->Close();
    {
        // The drop runs on a second connection while m_connection is closed. The inner block ends
        // that connection before m_connection is opened again.
        auto elsewhere = open(m_store);
        elsewhere->Execute(QStringLiteral("DROP TABLE ") + elsewhere->quoteIdentifier(QStringLiteral("cat_cache_c")));
    }
    m_connection->Open(m_store.connectionText);
    // After reopening, the catalog must not report cat_cache_c from its earlier reads, yet it
    // still finds cat_cache_a.
    EXPECT_FALSE(catalog.table(QStringLiteral("cat_cache_c")).has_value());
    EXPECT_TRUE(catalog.table(QStringLiteral("cat_cache_a")).has_value());
    drop(QStringLiteral("cat_cache_a"));
}

// A "%" in a name is no place for a number, however the numbering clause is written.
TEST_P(CatalogStore, NumberingColumnNamedWithPercentSignsIsCreatedAsNamed)
{
    // The table and column names hold %1, %3 and %2, which QString::arg would replace. Finding the
    // columns again under their exact names shows that no name was substituted.
    const QString table = QStringLiteral("cat_pct%1");
    drop(table);
    ColumnDefinition id{QStringLiteral("Nr%3x%1"), adInteger};
    id.autoIncrement = true;
    Catalog catalog(m_connection.get());
    catalog.appendTable(TableDefinition{table,
                                        {id, ColumnDefinition{QStringLiteral("a%2b"), adVarWChar, 10}},
                                        {IndexDefinition{QStringLiteral("PrimaryKey"), {id.name}, true, true}}});
    const std::optional<TableDefinition> read = catalog.table(table);
    ASSERT_TRUE(read.has_value());
    ASSERT_NE(read->column(id.name), nullptr);
    EXPECT_TRUE(read->column(id.name)->autoIncrement) << qPrintable(m_store.name);
    EXPECT_NE(read->column(QStringLiteral("a%2b")), nullptr);
    drop(table);
}

TEST(SqlDialect, NumberingClauseKeepsTheQuotedNameAsItIs)
{
    ColumnDefinition column{QStringLiteral("x"), adInteger};
    // The quoted name holds %1, %3 and %4. Each clause must begin with it unchanged and contain
    // exactly three percent signs, so the rest of the clause adds none.
    const QString quoted = QStringLiteral("\"a%1b%3c%4\"");
    for (SqlDialect::Kind kind : {SqlDialect::Sqlite, SqlDialect::MySql, SqlDialect::PostgreSql, SqlDialect::Firebird,
                                  SqlDialect::SqlServer, SqlDialect::Oracle}) {
        const QString clause = SqlDialect(kind).autoIncrementColumn(quoted, column, true);
        EXPECT_TRUE(clause.startsWith(quoted + u' ')) << qPrintable(clause);
        EXPECT_EQ(clause.count(u'%'), 3) << qPrintable(clause);
    }
}

// The collation of the texts of created tables, from the collations of utf8mb4 that each
// kind of server lists: one that every such server has and that keeps apart what differs
// in case, accents and, where the server can, in blanks at the end.
TEST(SqlDialect, StatementsThatReadAndThatChangeTables)
{
    struct Case
    {
        const char *statement;
        bool reads;
        bool changesSchema;
    };
    const Case cases[] = {
        {"SELECT * FROM t", true, false},
        {"  \r\n\tselect 1", true, false},
        {"((SELECT a FROM t) UNION (SELECT b FROM u))", true, false},
        {"WITH x AS (SELECT 1) SELECT * FROM x", true, false},
        {"SELECTION", false, false},
        {"SELECT_x", false, false},
        {"INSERT INTO t SELECT * FROM u", false, false},
        {"create table t (a int)", false, true},
        {" DROP TABLE t", false, true},
        {"ALTER TABLE t ADD b INT", false, true},
        {"RENAME TABLE t TO u", false, true},
        {"CREATED", false, false},
        {"(CREATE TABLE t (a int))", false, false},
        {"", false, false},
    };
    // The cases fix these rules. Leading blanks and line breaks are skipped, and opening
    // parentheses and WITH still count as reading. The keyword must stand as a whole word, so
    // SELECTION, SELECT_x and CREATED match nothing. INSERT ... SELECT is not reading, a
    // parenthesised CREATE is no schema change, and an empty text is neither.
    for (const Case &c : cases) {
        const QString statement = QString::fromLatin1(c.statement);
        EXPECT_EQ(SqlDialect::isReading(statement), c.reads) << c.statement;
        EXPECT_EQ(SqlDialect::changesSchema(statement), c.changesSchema) << c.statement;
    }
}

TEST(SqlDialect, ExactTextCollationIsOneTheServerLists)
{
    struct Case
    {
        const char *server;
        QStringList listed;
        const char *expected;
    };
    const QStringList common{QStringLiteral("utf8mb4_general_ci"),   QStringLiteral("utf8mb4_bin"),
                             QStringLiteral("utf8mb4_unicode_ci"),   QStringLiteral("utf8mb4_german2_ci"),
                             QStringLiteral("utf8mb4_unicode_520_ci"), QStringLiteral("utf8mb4_vietnamese_ci")};
    const Case cases[] = {
        {"MariaDB 10", common + QStringList{QStringLiteral("utf8mb4_croatian_mysql561_ci"), QStringLiteral("utf8mb4_general_nopad_ci"),
                                            QStringLiteral("utf8mb4_nopad_bin"), QStringLiteral("utf8mb4_unicode_nopad_ci"),
                                            QStringLiteral("utf8mb4_unicode_520_nopad_ci")},
         "utf8mb4_nopad_bin"},
        {"MySQL 5.7", common, "utf8mb4_bin"},
        {"MySQL 8", common + QStringList{QStringLiteral("utf8mb4_0900_ai_ci"), QStringLiteral("utf8mb4_de_pb_0900_ai_ci"),
                                         QStringLiteral("utf8mb4_0900_as_cs"), QStringLiteral("utf8mb4_0900_as_ci"),
                                         QStringLiteral("utf8mb4_0900_bin"), QStringLiteral("utf8mb4_ja_0900_as_cs")},
         "utf8mb4_0900_bin"},
        // Before 8.0.17 MySQL had no binary collation without padding.
        {"MySQL 8.0.16", common + QStringList{QStringLiteral("utf8mb4_0900_ai_ci"), QStringLiteral("utf8mb4_0900_as_cs")},
         "utf8mb4_bin"},
        {"a server that listed nothing", {}, "utf8mb4_bin"},
    };
    for (const Case &c : cases) {
        // utf8mb4_nopad_bin is chosen where it is listed, as on MariaDB 10, and utf8mb4_0900_bin
        // where that is listed, as on MySQL 8. Otherwise the choice is utf8mb4_bin, even for an
        // empty list.
        const QString chosen = SqlDialect::exactTextCollation(c.listed);
        EXPECT_EQ(chosen, QLatin1String(c.expected)) << c.server;
        // A dialect given the chosen collation writes it into the type of a wide text column. For
        // the MySQL 8 list, a 40-character adVarWChar becomes VARCHAR(40) CHARACTER SET utf8mb4
        // COLLATE utf8mb4_0900_bin.
        EXPECT_EQ(SqlDialect(SqlDialect::MySql, chosen).columnType(ColumnDefinition{QStringLiteral("t"), adVarWChar, 40}),
                  QStringLiteral("VARCHAR(40) CHARACTER SET utf8mb4 COLLATE ") + QLatin1String(c.expected))
            << c.server;
    }
    // A server that was not asked: the collation that every one of them has.
    EXPECT_EQ(SqlDialect(SqlDialect::MySql).exactTextCollation(), QStringLiteral("utf8mb4_bin"));
}

ADO_INSTANTIATE_FOR_ALL_STORES(CatalogStore);

// A server's other databases are not the store's: MariaDB lets every user see some tables
// of performance_schema, and a table of the same name in the store's own database is the
// one the catalog describes, with its own key and indexes.
TEST(CatalogOfAServer, SeesOnlyTheTablesOfItsOwnDatabase)
{
    const Store store = mariaDbStore();
    // Without a reachable MariaDB server, the test is skipped instead of failed.
    ADO_SKIP_UNLESS_AVAILABLE(store);
    auto connection = open(store);
    // Any session_status table of the store's own is removed first, so the lookups below can see
    // only the performance_schema tables, which must not be found.
    dropTable(*connection, QStringLiteral("session_status"));
    Catalog catalog(connection.get());
    EXPECT_FALSE(catalog.table(QStringLiteral("session_status")).has_value());
    EXPECT_FALSE(catalog.table(QStringLiteral("global_status")).has_value());
    EXPECT_FALSE(catalog.tableNames().contains(QStringLiteral("global_status")));

    connection->Execute(QStringLiteral("CREATE TABLE session_status (own_key INTEGER PRIMARY KEY, own_value INTEGER, "
                                       "UNIQUE INDEX own_index (own_value))"));
    // The table is read before the drop, and the drop comes before the asserts, so it is removed
    // even when an assertion ends the test.
    const std::optional<TableDefinition> own = catalog.table(QStringLiteral("session_status"));
    dropTable(*connection, QStringLiteral("session_status"));
    ASSERT_TRUE(own.has_value());
    ASSERT_EQ(own->columns.size(), 2);
    EXPECT_EQ(own->columns.at(0).name, QStringLiteral("own_key"));
    ASSERT_EQ(own->indexes.size(), 2);
    for (const IndexDefinition &index : own->indexes) {
        // Each index must list only its own column: own_key for the key and own_value for the
        // unique index.
        EXPECT_EQ(index.columns, QStringList{index.primaryKey ? QStringLiteral("own_key") : QStringLiteral("own_value")})
            << qPrintable(index.name);
    }
}

// The texts of a table that the catalog creates on the server are of the collation that the
// server lists for keeping them apart: a unique index takes keys that differ only in case,
// accents or blanks at their end.
TEST(CatalogOfAServer, CreatedTextsAreKeptApartInACollationOfTheServer)
{
    const Store store = mariaDbStore();
    ADO_SKIP_UNLESS_AVAILABLE(store);
    auto connection = open(store);
    // The connection's dialect already holds the collation chosen from this server's list.
    EXPECT_EQ(connection->provider().dialect().exactTextCollation(), QStringLiteral("utf8mb4_nopad_bin"));
    const QString table = QStringLiteral("catalog_exact_keys");
    dropTable(*connection, table);
    Catalog catalog(connection.get());
    ColumnDefinition key{QStringLiteral("schluessel"), adVarWChar, 20};
    key.attributes = 0;
    catalog.appendTable(TableDefinition{table, {key}, {IndexDefinition{QStringLiteral("exakt"), {key.name}, false, true}}});
    // The guard drops the table when the test ends, including after a failed expectation.
    auto cleanup = qScopeGuard([&] { dropTable(*connection, table); });
    std::unique_ptr<Recordset> collation(connection->Execute(
        QStringLiteral("SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                       "AND TABLE_NAME = '%1'")
            .arg(table)));
    // The created column itself is checked in information_schema, not just the dialect's choice.
    EXPECT_EQ(vb::CStr(collation->value(0)), QStringLiteral("utf8mb4_nopad_bin"));
    // These keys differ from "com" only in case, accent or a trailing blank, and each insert must
    // succeed under the unique index. The recordset that Execute returns is deleted at once.
    for (const char *value : {"com", "COM", "cöm", "com "}) {
        EXPECT_NO_THROW(delete connection->Execute(
            QStringLiteral("INSERT INTO %1 VALUES ('%2')").arg(table, QString::fromUtf8(value))))
            << value;
    }
}
