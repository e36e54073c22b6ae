// Target tables made from the source's tables.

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

class TableCreationTest : public ConverterTest, public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("quelle.mdb")), QString());
        exec(source(), QStringLiteral("CREATE TABLE \"Kunden Liste\" (nr INTEGER PRIMARY KEY, \"Vor Name\" VARCHAR(40), "
                                      "betrag DECIMAL(10,2), geburt DATE, notiz TEXT)"));
        exec(source(), QStringLiteral("CREATE INDEX ix_name ON \"Kunden Liste\" (\"Vor Name\")"));
        exec(source(), QStringLiteral("CREATE INDEX ix_betrag ON \"Kunden Liste\" (betrag)"));
        exec(source(), QStringLiteral("CREATE INDEX keys_geburt ON \"Kunden Liste\" (geburt)"));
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

INSTANTIATE_TEST_SUITE_P(Targets, TableCreationTest,
                         ::testing::Values(Kind::Access, Kind::MySql, Kind::PostgresDsn, Kind::Interbase),
                         [](const auto &info) { return std::string(kindName(info.param)); });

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
