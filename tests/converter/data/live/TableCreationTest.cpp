// Target tables made from the source's tables.

#include <QDir>
#include <QFile>

#include "LiveStores.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "platform/ado/Catalog.h"

using namespace livetest;

namespace {

// A source table with a key and three more indexes, its name and a column's with blanks.
class SourceTableTest : public ConverterTest
{
protected:
    void createSourceTable()
    {
        ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("quelle.mdb")), QString());
        exec(source(), QStringLiteral("CREATE TABLE \"Kunden Liste\" (nr INTEGER PRIMARY KEY, \"Vor Name\" VARCHAR(40), "
                                      "betrag DECIMAL(10,2), geburt DATE, notiz TEXT)"));
        exec(source(), QStringLiteral("CREATE INDEX ix_name ON \"Kunden Liste\" (\"Vor Name\")"));
        exec(source(), QStringLiteral("CREATE INDEX ix_betrag ON \"Kunden Liste\" (betrag)"));
        exec(source(), QStringLiteral("CREATE INDEX keys_geburt ON \"Kunden Liste\" (geburt)"));
    }
};

class TableCreationTest : public SourceTableTest, public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        createSourceTable();
        const QString reason = openStore(target(), GetParam(), QStringLiteral("ziel.mdb"));
        if (!reason.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(reason);
        for (const QString &table : {QStringLiteral("Kunden_Liste"), QStringLiteral("andere")})
            dropTable(target(), table);
    }

    void TearDown() override
    {
        if (target().Active()) {
            for (const QString &table : {QStringLiteral("Kunden_Liste"), QStringLiteral("andere")})
                dropTable(target(), table);
        }
    }

    ado::TableDefinition targetTable(const QString &name)
    {
        const std::optional<ado::TableDefinition> table = ado::Catalog(target().Connection()).table(name);
        EXPECT_TRUE(table.has_value());
        return table.value_or(ado::TableDefinition{});
    }
};

TEST_P(TableCreationTest, MissingTableIsCreatedWithCleanNamesAndUniqueIndexNames)
{
    // An index of the same name elsewhere in the target: the copy must not clash with it.
    exec(target(), QStringLiteral("CREATE TABLE andere (x INTEGER)"));
    exec(target(), QStringLiteral("CREATE INDEX ix_name ON andere (x)"));

    QString name = QStringLiteral("Kunden Liste");
    EXPECT_EQ(vb::CStr(target().CreateTableFromSource(name)), QString());
    EXPECT_EQ(name, QStringLiteral("Kunden_Liste"));

    const ado::TableDefinition table = targetTable(name);
    QStringList columns;
    for (const ado::ColumnDefinition &column : table.columns)
        columns << column.name;
    EXPECT_EQ(columns, (QStringList{"nr", "Vor_Name", "betrag", "geburt", "notiz"}));
    ASSERT_NE(table.column(QStringLiteral("Vor_Name")), nullptr);
    EXPECT_TRUE(ado::isTextType(table.column(QStringLiteral("Vor_Name"))->type));

    // Four indexes in the source (key and three): all but the one whose name holds "s_".
    QStringList indexes;
    bool hasKey = false;
    for (const ado::IndexDefinition &index : table.indexes) {
        hasKey = hasKey || index.primaryKey;
        if (!index.primaryKey)
            indexes << index.name;
    }
    EXPECT_TRUE(hasKey);
    ASSERT_EQ(indexes.size(), 2) << qPrintable(indexes.join(u','));
    EXPECT_TRUE(indexes.contains(QStringLiteral("ix_betrag"), Qt::CaseInsensitive));
    // Index names are the database's in SQLite and PostgreSQL, the table's in MySQL.
    if (GetParam() != Kind::MySql) {
        EXPECT_FALSE(indexes.contains(QStringLiteral("ix_name"), Qt::CaseInsensitive)) << "the name is taken";
    }

    // Rows go in under the new names.
    exec(target(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'Anna')")
                       .arg(target().QuoteName(name), target().QuoteName(QStringLiteral("nr")),
                            target().QuoteName(QStringLiteral("Vor_Name"))));
    EXPECT_EQ(countRows(target(), name), 1);

    // Once all columns are there, nothing changes.
    QString again = QStringLiteral("Kunden Liste");
    EXPECT_EQ(vb::CStr(target().CreateTableFromSource(again)), QString());
    EXPECT_EQ(targetTable(name).columns.size(), 5);
}

TEST_P(TableCreationTest, ExistingTableGainsTheColumnsItLacks)
{
    const QString quoted = target().QuoteName(QStringLiteral("Kunden_Liste"));
    const QString nr = target().QuoteName(QStringLiteral("nr"));
    const QString betrag = target().QuoteName(QStringLiteral("betrag"));
    exec(target(), QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 DECIMAL(10,2))").arg(quoted, nr, betrag));
    exec(target(), QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (5, 1.5)").arg(quoted, nr, betrag));
    QString name = QStringLiteral("Kunden Liste");
    EXPECT_EQ(vb::CStr(target().CreateTableFromSource(name)), QString());
    const ado::TableDefinition table = targetTable(QStringLiteral("Kunden_Liste"));
    QStringList columns;
    for (const ado::ColumnDefinition &column : table.columns)
        columns << column.name;
    EXPECT_EQ(columns, (QStringList{"nr", "betrag", "Vor_Name", "geburt", "notiz"}));
    EXPECT_EQ(countRows(target(), QStringLiteral("Kunden_Liste")), 1);
}

TEST_P(TableCreationTest, UnknownSourceTableCreatesNothing)
{
    QString name = QStringLiteral("gibt es nicht");
    const QString result = vb::CStr(target().CreateTableFromSource(name));
    EXPECT_TRUE(result.contains(QStringLiteral("Fehler Nr.:"))) << qPrintable(result);
    EXPECT_EQ(name, QStringLiteral("gibt es nicht"));
    EXPECT_FALSE(target().ObjectExists(QStringLiteral("gibt_es_nicht")));
}

// A source table's key counts among its indexes wherever the source keeps it: a table
// with its key and two more indexes has three and is created with all three, a table
// without a key and two indexes gets none.
TEST_P(TableCreationTest, SourceKeyCountsAsAnIndex)
{
    struct Shape
    {
        const char *table;
        const char *definition;
        QStringList indexedColumns;   // one more index on each
        QStringList key;              // the key that the target must have; empty: none
    };
    const Shape shapes[] = {
        // SQLite's row id: no index of its own in SQLite's list.
        {"bestellung", "nr INTEGER PRIMARY KEY, kunde VARCHAR(20), datum DATE", {"kunde", "datum"}, {"nr"}},
        // A declared key, indexed under a name SQLite makes from the table's ("..s_1").
        {"artikels", "code VARCHAR(10) PRIMARY KEY, gruppe VARCHAR(10), preis DECIMAL(10,2)", {"gruppe", "preis"},
         {"code"}},
        {"posten", "bestellung INTEGER, zeile INTEGER, menge INTEGER, PRIMARY KEY (bestellung, zeile)", {"menge", "zeile"},
         {"bestellung", "zeile"}},
        {"notiz", "nr INTEGER, text VARCHAR(20)", {"nr", "text"}, {}},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.table);
        const QString table = QString::fromLatin1(shape.table);
        dropTable(target(), table);
        exec(source(), QStringLiteral("CREATE TABLE %1 (%2)").arg(table, QString::fromLatin1(shape.definition)));
        // Named so that no name holds "s_", which keeps an index from being copied.
        int n = 0;
        for (const QString &column : shape.indexedColumns)
            exec(source(), QStringLiteral("CREATE INDEX ix%1_%2 ON %2 (%3)").arg(++n).arg(table, column));

        QString name = table;
        const QString result = vb::CStr(target().CreateTableFromSource(name));
        EXPECT_EQ(result, QString()) << qPrintable(result);
        const ado::TableDefinition created = targetTable(table);
        dropTable(target(), table);

        QStringList key;
        int others = 0;
        for (const ado::IndexDefinition &index : created.indexes) {
            if (index.primaryKey) {
                for (const QString &column : index.columns)
                    key << column.toLower();
            } else {
                ++others;
            }
        }
        EXPECT_EQ(key, shape.key);
        EXPECT_EQ(others, shape.key.isEmpty() ? 0 : 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TableCreationTest,
                         ::testing::Values(Kind::Access, Kind::MySql, Kind::PostgresDsn, Kind::Interbase),
                         [](const auto &info) { return std::string(kindName(info.param)); });

// File stores as targets: the table keeps the source's name, its columns take their clean
// names, no index is copied, and the new table is in its file once the store closes.
struct FileTarget
{
    const char *name;
    int type;
    const char *location;   // the store's file or folder
    const char *file;       // the table's file in a folder store
    const char *listed;     // the table as the store lists it
};

class FileTableCreationTest : public SourceTableTest, public ::testing::WithParamInterface<FileTarget>
{
};

TEST_P(FileTableCreationTest, TableKeepsItsNameAndGetsNoIndexes)
{
    const FileTarget &c = GetParam();
    createSourceTable();
    CDatabase &store = target();
    store.setDatabaseDirection(dbdTarget);
    store.setDatabaseType(c.type);
    const QString location = m_dir.filePath(QString::fromUtf8(c.location));
    if (c.type != dbtExcel) {
        ASSERT_TRUE(QDir().mkpath(location));
    }
    store.DatabaseFileName = location;
    store.OpenForWriting();
    ASSERT_EQ(store.ErrorNumber(), 0) << qPrintable(store.LastErrorMessage());

    QString name = QStringLiteral("Kunden Liste");
    EXPECT_EQ(vb::CStr(store.CreateTableFromSource(name)), QString());
    EXPECT_EQ(name, QStringLiteral("Kunden Liste"));
    store.setActive(false);
    const QString file = *c.file ? QDir(location).filePath(QString::fromUtf8(c.file)) : location;
    EXPECT_TRUE(QFile::exists(file)) << qPrintable(file);

    store.setActive(true);
    ASSERT_EQ(store.ErrorNumber(), 0) << qPrintable(store.LastErrorMessage());
    const std::optional<ado::TableDefinition> table = ado::Catalog(store.Connection()).table(QString::fromUtf8(c.listed));
    ASSERT_TRUE(table.has_value());
    QStringList columns;
    for (const ado::ColumnDefinition &column : table->columns)
        columns << column.name;
    EXPECT_EQ(columns, (QStringList{"nr", "Vor_Name", "betrag", "geburt", "notiz"}));
    EXPECT_TRUE(table->indexes.isEmpty());

    // A second call finds every column there and changes nothing.
    QString again = QStringLiteral("Kunden Liste");
    const QString second = vb::CStr(store.CreateTableFromSource(again));
    EXPECT_EQ(second, QString()) << qPrintable(second);
    store.setActive(false);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FileTableCreationTest,
    ::testing::Values(FileTarget{"Text", dbtText, "Texte", "Kunden Liste.txt", "Kunden Liste.txt"},
                      FileTarget{"Excel", dbtExcel, "Mappe.xlsx", "", "Kunden Liste"},
                      FileTarget{"Paradox", dbtParadox, "Tabellen", "Kunden Liste.db", "Kunden Liste"}),
    [](const auto &info) { return std::string(info.param.name); });

class VerifyTablesTest : public ConverterTest
{
};

TEST_F(VerifyTablesTest, TargetGetsTheMissingTablesAndJobsTheirNewNames)
{
    ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("quelle.mdb")), QString());
    ASSERT_EQ(openStore(target(), Kind::Access, QStringLiteral("ziel.mdb")), QString());
    exec(source(), QStringLiteral("CREATE TABLE \"Alte Kunden\" (a INTEGER)"));
    exec(source(), QStringLiteral("CREATE TABLE orte (plz VARCHAR(5))"));
    exec(target(), QStringLiteral("CREATE TABLE orte (plz VARCHAR(5))"));
    ASSERT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
    ASSERT_EQ(target().Reload(false, false, nullptr, nullptr), QString());
    CJob *job = m_converter.Jobs()->Add();
    job->ObjectName = QStringLiteral("Alte Kunden");
    job->JobDest()->setItemObjectName(QStringLiteral("Alte Kunden"));

    EXPECT_EQ(source().VerifyTables(false, false, nullptr, nullptr), QString()) << "a source store does nothing";
    EXPECT_EQ(target().VerifyTables(false, false, nullptr, nullptr), QString());
    EXPECT_TRUE(target().ObjectExists(QStringLiteral("Alte_Kunden")));
    EXPECT_EQ(job->JobDest()->ItemObjectName(), QStringLiteral("Alte_Kunden"));
    EXPECT_EQ(m_converter.Logs()->Count(), 0);
    QString error;
    EXPECT_NE(target().ObjectByName(QStringLiteral("Alte_Kunden"), error, false), nullptr);
    EXPECT_EQ(target().Objects()->Count(), 2) << "each table once after the reload";
}

} // namespace
