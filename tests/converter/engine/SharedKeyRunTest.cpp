// An update by key on a key column that is no key of the target table: keys that several
// target rows share, and keys that differ only in case, accents or blanks at their end,
// which a collation may take for the same. A record changes its own row or none, on every
// target and on both MariaDB pages.

#include "EngineFixture.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"

using namespace enginetest;

namespace {

const QString Table = QStringLiteral("Geteilte_Schluessel");

// How the target table comes to be: made by the first run, or beforehand with a key column
// whose collation takes case, accents (and on MariaDB blanks at the end) for the same.
enum class Made { ByRun, CaseBlind };

struct Row
{
    int id;
    const char *key;
    const char *value;
};

struct SharedKeyCase
{
    const char *name;
    Made table;
    QList<Row> rows;           // the source's rows
    QString change;            // what changes in the source before the update
    QStringList expected;      // the target's rows after the update: id, [key], value
    QList<int> failed;         // the records that fail, each naming the key's value
    QString failedKey;         // that value, as a literal
};

struct SharedKeyTarget
{
    const char *name;
    Kind kind;
};

const QList<Row> PciDevices = {{1, "0001", "PCAN-PCI CAN-Bus controller"},
                               {2, "0001", "Propolis xHCI Controller"},
                               {3, "1234", "Ethernet"}};

const QList<Row> Suffixes = {{1, "com", "a"}, {2, "com ", "b"}, {3, "COM", "c"}, {4, "trentin-sud-tirol.it", "d"},
                             {5, "trentin-süd-tirol.it", "e"}};

const QStringList SuffixesChanged = {QStringLiteral("1|[com]|a2"), QStringLiteral("2|[com ]|b2"),
                                     QStringLiteral("3|[COM]|c2"), QStringLiteral("4|[trentin-sud-tirol.it]|d2"),
                                     QStringLiteral("5|[trentin-süd-tirol.it]|e2")};

const SharedKeyCase Cases[] = {
    // A device number that two makers share: the record whose name changed names neither
    // row, the unchanged one names its own, and a key of one row changes as ever.
    {"SharedKeyOneRowChanged", Made::ByRun, PciDevices,
     QStringLiteral("UPDATE Geteilte_Schluessel SET wert = wert || ' 2' WHERE id <> 1"),
     {QStringLiteral("1|[0001]|PCAN-PCI CAN-Bus controller"), QStringLiteral("2|[0001]|Propolis xHCI Controller"),
      QStringLiteral("3|[1234]|Ethernet 2")},
     {2},
     QStringLiteral("´0001´")},
    // Nothing changed: each record names its own row among those of its key.
    {"SharedKeyNothingChanged", Made::ByRun, PciDevices, QString(),
     {QStringLiteral("1|[0001]|PCAN-PCI CAN-Bus controller"), QStringLiteral("2|[0001]|Propolis xHCI Controller"),
      QStringLiteral("3|[1234]|Ethernet")},
     {},
     QString()},
    // Keys that differ only in case, accents or a blank at the end: each record changes its
    // own row, in a table of the run and in one whose collation takes them for the same.
    {"CollatingKeysInATableOfTheRun", Made::ByRun, Suffixes,
     QStringLiteral("UPDATE Geteilte_Schluessel SET wert = wert || '2'"), SuffixesChanged, {}, QString()},
    {"CollatingKeysInACaseBlindTable", Made::CaseBlind, Suffixes,
     QStringLiteral("UPDATE Geteilte_Schluessel SET wert = wert || '2'"), SuffixesChanged, {}, QString()},
};

class SharedKeyRunTest : public EngineTest,
                         public ::testing::WithParamInterface<std::tuple<SharedKeyTarget, SharedKeyCase>>
{
protected:
    void TearDown() override
    {
        if (m_configured) {
            tryExecAll(*m_project.SourceDataBase(), {QStringLiteral("DROP TABLE ") + Table});
            CDatabase &target = *m_project.DestDataBase();
            tryExecAll(target, {QStringLiteral("DROP TABLE ") + quoted(target, Table)});
        }
    }

    // The key column of a table made beforehand, in a collation that takes "com", "COM" and
    // "cöm" for the same; "" where the store has none.
    static QString caseBlindKey(Kind kind)
    {
        switch (kind) {
        case Kind::Access: return QStringLiteral("VARCHAR(40) COLLATE NOCASE");
        case Kind::MySql: case Kind::MariaDbDsn: return QStringLiteral("VARCHAR(40) COLLATE utf8mb4_general_ci");
        case Kind::PostgresDsn: return QStringLiteral("VARCHAR(40) COLLATE drc_blind");
        case Kind::Interbase: return QStringLiteral("VARCHAR(40) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI");
        default: return QString();
        }
    }

    void makeCaseBlindTable(Kind kind)
    {
        CDatabase &target = *m_project.DestDataBase();
        QStringList statements;
        if (kind == Kind::PostgresDsn) {
            statements << QStringLiteral("CREATE COLLATION IF NOT EXISTS drc_blind (provider = icu, locale = "
                                         "'und-u-ks-level1', deterministic = false)");
        }
        statements << QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 %4, %5 VARCHAR(40))")
                          .arg(quoted(target, Table), quoted(target, QStringLiteral("id")),
                               quoted(target, QStringLiteral("schluessel")), caseBlindKey(kind),
                               quoted(target, QStringLiteral("wert")));
        execAll(target, statements);
    }

    // The rows ordered by id, the key between brackets, so that a blank at its end shows.
    static QStringList exactRows(CDatabase &store)
    {
        return whileOpen(store, [&] {
            QStringList lines;
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(
                QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1")
                    .arg(store.QuoteName(QStringLiteral("id")), store.QuoteName(QStringLiteral("schluessel")),
                         store.QuoteName(QStringLiteral("wert")), store.QuoteName(Table))));
            for (; !found->isEof(); found->MoveNext()) {
                lines << QStringLiteral("%1|[%2]|%3")
                             .arg(vb::CLng(found->value(0)))
                             .arg(vb::CStr(found->value(1)), vb::CStr(found->value(2)));
            }
            return lines;
        });
    }

    bool m_configured = false;
    QTemporaryDir m_targetDir;
};

// The records of the run log that failed ("Datensatz n wurde nicht gesichert").
QList<int> failedRecords(const QString &log)
{
    static const QRegularExpression failure(QStringLiteral("Datensatz (\\d+) wurde nicht gesichert"));
    QList<int> records;
    for (auto it = failure.globalMatch(log); it.hasNext();)
        records << it.next().captured(1).toInt();
    return records;
}

TEST_P(SharedKeyRunTest, ARecordChangesItsOwnRowOrNone)
{
    const auto &[t, c] = GetParam();
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    target.setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(source, Kind::Access, m_dir, QStringLiteral("quelle.mdb")), QString());
    const QString reason = configure(target, t.kind, m_targetDir, QStringLiteral("ziel.mdb"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    m_configured = true;
    TearDown();

    QStringList values;
    QStringList copied;
    for (const Row &row : c.rows) {
        const QString key = QString::fromUtf8(row.key);
        const QString value = QString::fromUtf8(row.value);
        values << QStringLiteral("(%1, '%2', '%3')").arg(row.id).arg(key, value);
        copied << QStringLiteral("%1|[%2]|%3").arg(row.id).arg(key, value);
    }
    execAll(source, {QStringLiteral("CREATE TABLE Geteilte_Schluessel (id INTEGER NOT NULL PRIMARY KEY, "
                                    "schluessel VARCHAR(40), wert VARCHAR(60))"),
                     QStringLiteral("INSERT INTO Geteilte_Schluessel VALUES ") + values.join(u',')});
    if (c.table == Made::CaseBlind)
        makeCaseBlindTable(t.kind);
    makeJobs(Table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();

    RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    ASSERT_EQ(exactRows(target), copied) << "the first run copies every row";

    if (!c.change.isEmpty())
        execAll(source, {c.change});
    ours->DestinationUpdate = true;
    ours->JobSource()->KeyField = ours->JobSource()->Columns()->Item(vb::Variant(2))->Name;
    ours->JobDest()->KeyField = ours->JobDest()->Columns()->Item(vb::Variant(2))->TargetColumn;
    r = run();
    EXPECT_EQ(exactRows(target), c.expected) << qPrintable(r.log);
    EXPECT_EQ(failedRecords(r.log), c.failed) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, c.failed.size());
    if (!c.failed.isEmpty()) {
        // The report's apostrophes are the run log's accents.
        const QString line = QStringLiteral("2 Zeilen der Tabelle „%1“ haben im Schlüssel „%2“ den Wert %3")
                                 .arg(Table, ours->JobDest()->KeyField, c.failedKey);
        EXPECT_TRUE(r.log.contains(line)) << qPrintable(line) << "\n" << qPrintable(r.log);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SharedKeyRunTest,
    ::testing::Combine(::testing::Values(SharedKeyTarget{"Sqlite", Kind::Access},
                                         SharedKeyTarget{"MariaDbMySqlPage", Kind::MySql},
                                         SharedKeyTarget{"MariaDbOdbcPage", Kind::MariaDbDsn},
                                         SharedKeyTarget{"Postgres", Kind::PostgresDsn},
                                         SharedKeyTarget{"Firebird", Kind::Interbase}),
                       ::testing::ValuesIn(Cases)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
    });

} // namespace
