// An update by key on a key column that is no key of the target table: keys that several
// target rows share, and keys that differ only in case, accents or blanks at their end,
// which a collation may take for the same. A record changes its own row or none, on every
// target and on both MariaDB pages: where the job carries the source row's primary key, the
// row that holds it, and where none does, a new row; else the row that holds all the
// record's other values, as the target keeps them.

#include "EngineFixture.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"

using namespace enginetest;

namespace {

const QString Table = QStringLiteral("Geraete");

// How the target table comes to be: made by the first run, or beforehand with a key column
// whose collation takes case, accents (and on MariaDB blanks at the end) for the same, or
// with a unique index on the key column.
enum class Made { ByRun, CaseBlind, UniqueKey };

struct Row
{
    int id;
    const char *maker;
    const char *key;
    const char *name;
};

struct SharedKeyCase
{
    const char *name;
    Made table;
    QString primaryKey;         // the source table's primary key, "" for none
    bool idMapped;              // whether the update still maps the column id
    QList<Row> rows;            // the source's rows
    QString change;             // what changes in the source before the update
    QList<Row> addedToTarget;   // rows the target gets besides the first run's
    QStringList expected;       // the target's rows after the update: id|maker|[key]|name
    QList<int> failed;          // the records that fail
    QString failure;            // what their line says: %1 the table, %2 the key column
};

struct SharedKeyTarget
{
    const char *name;
    Kind kind;
};

void PrintTo(const SharedKeyCase &c, std::ostream *os)
{
    *os << c.name;
}

void PrintTo(const SharedKeyTarget &t, std::ostream *os)
{
    *os << t.name;
}

const SharedKeyTarget Targets[] = {{"Sqlite", Kind::Access},
                                   {"MariaDbMySqlPage", Kind::MySql},
                                   {"MariaDbOdbcPage", Kind::MariaDbDsn},
                                   {"Postgres", Kind::PostgresDsn},
                                   {"Firebird", Kind::Interbase}};

// Device numbers that several makers share, and one of a single maker.
const QList<Row> PciDevices = {{1, "001c", "0001", "PCAN-PCI CAN-Bus controller"},
                               {2, "01de", "0001", "Propolis xHCI Controller"},
                               {3, "0e11", "0001", "PCI to EISA Bridge"},
                               {4, "8086", "1234", "Ethernet"}};

const QString PciNamesChanged = QStringLiteral("UPDATE Geraete SET name = name || ' (neu)' WHERE id IN (2, 4)");

const QStringList PciWithChangedNames = {QStringLiteral("1|001c|[0001]|PCAN-PCI CAN-Bus controller"),
                                         QStringLiteral("2|01de|[0001]|Propolis xHCI Controller (neu)"),
                                         QStringLiteral("3|0e11|[0001]|PCI to EISA Bridge"),
                                         QStringLiteral("4|8086|[1234]|Ethernet (neu)")};

// Without an identity of its own, the record whose name changed names none of the rows of
// its key; the record of a key of one row changes it as ever.
const QStringList PciWhereOnlyTheSoleKeyChanged = {QStringLiteral("1|001c|[0001]|PCAN-PCI CAN-Bus controller"),
                                                   QStringLiteral("2|01de|[0001]|Propolis xHCI Controller"),
                                                   QStringLiteral("3|0e11|[0001]|PCI to EISA Bridge"),
                                                   QStringLiteral("4|8086|[1234]|Ethernet (neu)")};

const QStringList PciUnchanged = {QStringLiteral("1|001c|[0001]|PCAN-PCI CAN-Bus controller"),
                                  QStringLiteral("2|01de|[0001]|Propolis xHCI Controller"),
                                  QStringLiteral("3|0e11|[0001]|PCI to EISA Bridge"),
                                  QStringLiteral("4|8086|[1234]|Ethernet")};

const QString NoRowHoldsTheOtherValues =
    QStringLiteral("3 Zeilen der Tabelle „%1“ haben im Schlüssel „%2“ den Wert ´0001´, und keine von ihnen hält die "
                   "übrigen Werte des Datensatzes: welche Zeile er ändern soll, ist nicht bestimmt. Es wurde keine "
                   "Zeile geändert.");

const QList<Row> Suffixes = {{1, "psl", "com", "a"}, {2, "psl", "com ", "b"}, {3, "psl", "COM", "c"},
                             {4, "psl", "trentin-sud-tirol.it", "d"}, {5, "psl", "trentin-süd-tirol.it", "e"}};

const QString SuffixesChange = QStringLiteral("UPDATE Geraete SET name = name || '2'");

const QStringList SuffixesChanged = {QStringLiteral("1|psl|[com]|a2"), QStringLiteral("2|psl|[com ]|b2"),
                                     QStringLiteral("3|psl|[COM]|c2"), QStringLiteral("4|psl|[trentin-sud-tirol.it]|d2"),
                                     QStringLiteral("5|psl|[trentin-süd-tirol.it]|e2")};

const SharedKeyCase Cases[] = {
    // The source row's primary key names its row among those of its key: the changed names
    // arrive, each in its own row.
    {"PrimaryKeyNamesTheRow", Made::ByRun, QStringLiteral("id"), true, PciDevices, PciNamesChanged, {},
     PciWithChangedNames, {}, QString()},
    // A primary key of two columns, the key column one of them.
    {"PrimaryKeyOfTwoColumns", Made::ByRun, QStringLiteral("hersteller, geraet"), true, PciDevices, PciNamesChanged,
     {}, PciWithChangedNames, {}, QString()},
    // A source without primary key, or one whose key the update does not carry: the rows of
    // a shared key are told apart by the record's other values.
    {"NoPrimaryKey", Made::ByRun, QString(), true, PciDevices, PciNamesChanged, {}, PciWhereOnlyTheSoleKeyChanged,
     {2}, NoRowHoldsTheOtherValues},
    {"PrimaryKeyNotMapped", Made::ByRun, QStringLiteral("id"), false, PciDevices, PciNamesChanged, {},
     PciWhereOnlyTheSoleKeyChanged, {2}, NoRowHoldsTheOtherValues},
    // Two target rows hold the record's primary key as well: which one is its own is not
    // known, and neither changes.
    {"SamePrimaryKeyInTwoRows", Made::ByRun, QStringLiteral("id"), true, PciDevices, PciNamesChanged,
     {{2, "01de", "0001", "Propolis xHCI Controller"}},
     {QStringLiteral("1|001c|[0001]|PCAN-PCI CAN-Bus controller"),
      QStringLiteral("2|01de|[0001]|Propolis xHCI Controller"), QStringLiteral("2|01de|[0001]|Propolis xHCI Controller"),
      QStringLiteral("3|0e11|[0001]|PCI to EISA Bridge"), QStringLiteral("4|8086|[1234]|Ethernet (neu)")},
     {2},
     QStringLiteral("2 Zeilen der Tabelle „%1“ haben im Schlüssel „%2“ den Wert ´0001´ und den Primärschlüssel des "
                    "Datensatzes („id“ = 2): welche Zeile er ändern soll, ist nicht bestimmt. Es wurde keine Zeile "
                    "geändert.")},
    // A new source row whose key rows of other makers hold: none of them is its own, it is
    // added.
    {"NewSourceRowOfASharedKey", Made::ByRun, QStringLiteral("id"), true, PciDevices,
     QStringLiteral("INSERT INTO Geraete VALUES (5, '1b36', '0001', 'QEMU PCI-PCI bridge')"), {},
     PciUnchanged + QStringList{QStringLiteral("5|1b36|[0001]|QEMU PCI-PCI bridge")}, {}, QString()},
    // A new source row whose key one row of another primary key holds: that row stays, the
    // new one is added.
    {"NewSourceRowOfAKeyOfOneRow", Made::ByRun, QStringLiteral("id"), true, {{1, "psl", "a", "x"}},
     QStringLiteral("INSERT INTO Geraete VALUES (2, 'psl', 'a', 'y')"), {},
     {QStringLiteral("1|psl|[a]|x"), QStringLiteral("2|psl|[a]|y")}, {}, QString()},
    // A source row whose primary key changed is a row the target does not hold yet.
    {"ChangedPrimaryKey", Made::ByRun, QStringLiteral("id"), true, PciDevices,
     QStringLiteral("UPDATE Geraete SET id = 7, name = 'Ethernet (neu)' WHERE id = 4"), {},
     PciUnchanged + QStringList{QStringLiteral("7|8086|[1234]|Ethernet (neu)")}, {}, QString()},
    // Where a unique index on the key column refuses the new row, the record fails and the row
    // that holds its key keeps its values.
    {"NewSourceRowRefusedByAUniqueKey", Made::UniqueKey, QStringLiteral("id"), true, {{1, "psl", "a", "x"}},
     QStringLiteral("INSERT INTO Geraete VALUES (2, 'psl', 'a', 'y')"), {}, {QStringLiteral("1|psl|[a]|x")}, {2},
     QString()},
    // Without the primary key, the key of one row names that row.
    {"KeyOfOneRowWithoutPrimaryKey", Made::ByRun, QString(), true, {{1, "psl", "a", "x"}},
     QStringLiteral("UPDATE Geraete SET name = 'y'"), {}, {QStringLiteral("1|psl|[a]|y")}, {}, QString()},
    // Keys that differ only in case, accents or a blank at the end: each record changes its
    // own row, in a table of the run and in one whose collation takes them for the same.
    {"CollatingKeysInATableOfTheRun", Made::ByRun, QStringLiteral("id"), true, Suffixes, SuffixesChange, {},
     SuffixesChanged, {}, QString()},
    {"CollatingKeysInACaseBlindTable", Made::CaseBlind, QStringLiteral("id"), true, Suffixes, SuffixesChange, {},
     SuffixesChanged, {}, QString()},
};

// A job that updates the target's table by key, from a SQLite source.
class KeyRunTest : public SqliteToTargetTest
{
protected:
    // The job of the table updating by the column of the given place.
    CJob *updatingJob(int keyColumn)
    {
        CJob *ours = job();
        ours->DestinationUpdate = true;
        ours->JobSource()->KeyField = ours->JobSource()->Columns()->Item(vb::Variant(keyColumn))->Name;
        ours->JobDest()->KeyField = ours->JobDest()->Columns()->Item(vb::Variant(keyColumn))->TargetColumn;
        return ours;
    }
};

class SharedKeyRunTest : public KeyRunTest,
                         public ::testing::WithParamInterface<std::tuple<SharedKeyTarget, SharedKeyCase>>
{
protected:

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

    void makeTable(Kind kind, Made made)
    {
        CDatabase &target = *m_project.DestDataBase();
        QStringList statements;
        if (made == Made::CaseBlind && kind == Kind::PostgresDsn) {
            statements << QStringLiteral("CREATE COLLATION IF NOT EXISTS drc_blind (provider = icu, locale = "
                                         "'und-u-ks-level1', deterministic = false)");
        }
        statements << QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 VARCHAR(10), %4 %5, %6 VARCHAR(60))")
                          .arg(quoted(target, Table), quoted(target, QStringLiteral("id")),
                               quoted(target, QStringLiteral("hersteller")), quoted(target, QStringLiteral("geraet")),
                               made == Made::CaseBlind ? caseBlindKey(kind) : QStringLiteral("VARCHAR(40)"),
                               quoted(target, QStringLiteral("name")));
        if (made == Made::UniqueKey) {
            statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                              .arg(quoted(target, QStringLiteral("ux_geraete")), quoted(target, Table),
                                   quoted(target, QStringLiteral("geraet")));
        }
        execAll(target, statements);
    }

    // Each row in the pattern: %1 its id, %2 its maker, %3 its key, %4 its name.
    static QStringList formatted(const QList<Row> &rows, const QString &pattern)
    {
        QStringList result;
        for (const Row &row : rows) {
            result << pattern.arg(row.id).arg(QString::fromUtf8(row.maker), QString::fromUtf8(row.key),
                                              QString::fromUtf8(row.name));
        }
        return result;
    }

    static QString values(const QList<Row> &rows)
    {
        return formatted(rows, QStringLiteral("(%1, '%2', '%3', '%4')")).join(u',');
    }

    // The rows as exactRows shows them.
    static QStringList lines(const QList<Row> &rows) { return formatted(rows, QStringLiteral("%1|%2|[%3]|%4")); }

    // The rows ordered by id, the key between brackets, so that a blank at its end shows.
    static QStringList exactRows(CDatabase &store)
    {
        return whileOpen(store, [&] {
            QStringList result;
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(
                QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ORDER BY %1")
                    .arg(store.QuoteName(QStringLiteral("id")), store.QuoteName(QStringLiteral("hersteller")),
                         store.QuoteName(QStringLiteral("geraet")), store.QuoteName(QStringLiteral("name")),
                         store.QuoteName(Table))));
            for (; !found->isEof(); found->MoveNext()) {
                result << QStringLiteral("%1|%2|[%3]|%4")
                              .arg(vb::CLng(found->value(0)))
                              .arg(vb::CStr(found->value(1)), vb::CStr(found->value(2)), vb::CStr(found->value(3)));
            }
            return result;
        });
    }
};

TEST_P(SharedKeyRunTest, ARecordChangesItsOwnRowOrNone)
{
    const auto &[t, c] = GetParam();
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QString reason = useStores(t.kind, Table);
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);

    const QString primaryKey = c.primaryKey.isEmpty() ? QString() : QStringLiteral(", PRIMARY KEY (%1)").arg(c.primaryKey);
    execAll(source, {QStringLiteral("CREATE TABLE Geraete (id INTEGER NOT NULL, hersteller VARCHAR(10) NOT NULL, "
                                    "geraet VARCHAR(40) NOT NULL, name VARCHAR(60)%1)")
                         .arg(primaryKey),
                     QStringLiteral("INSERT INTO Geraete VALUES ") + values(c.rows)});
    if (c.table != Made::ByRun)
        makeTable(t.kind, c.table);
    makeJobs(Table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();

    RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    ASSERT_EQ(exactRows(target), lines(c.rows)) << "the first run copies every row";

    if (!c.change.isEmpty())
        execAll(source, {c.change});
    if (!c.addedToTarget.isEmpty()) {
        execAll(target, {QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES ")
                             .arg(quoted(target, Table), quoted(target, QStringLiteral("id")),
                                  quoted(target, QStringLiteral("hersteller")),
                                  quoted(target, QStringLiteral("geraet")), quoted(target, QStringLiteral("name")))
                         + values(c.addedToTarget)});
    }
    updatingJob(3);
    if (!c.idMapped)
        ours->JobDest()->Columns()->Item(vb::Variant(1))->SourceColumn.clear();
    r = run();
    EXPECT_EQ(exactRows(target), c.expected) << qPrintable(r.log);
    EXPECT_EQ(failedRecords(r.log), c.failed) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, c.failed.size());
    if (!c.failure.isEmpty()) {
        // The report's apostrophes are the run log's accents.
        const QString line = c.failure.arg(Table, ours->JobDest()->KeyField);
        EXPECT_TRUE(r.log.contains(line)) << qPrintable(line) << "\n" << qPrintable(r.log);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SharedKeyRunTest,
    ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(Cases)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
    });

// Rows of a shared key in a table without primary key, told apart by a time and an amount
// that the target table keeps coarser than the source gives them: in whole seconds (which
// MariaDB cuts and PostgreSQL rounds to) and with two decimal places.
class HeldValueRunTest : public KeyRunTest, public ::testing::WithParamInterface<SharedKeyTarget>
{
protected:
    static QString timeType(Kind kind)
    {
        switch (kind) {
        case Kind::PostgresDsn: return QStringLiteral("TIMESTAMP(0)");
        case Kind::Interbase: return QStringLiteral("TIMESTAMP");
        default: return QStringLiteral("DATETIME");
        }
    }

    // The rows as the target reads them.
    static QStringList heldRows(CDatabase &store)
    {
        return whileOpen(store, [&] {
            QStringList result;
            const QString key = store.QuoteName(QStringLiteral("geraet"));
            const QString time = store.QuoteName(QStringLiteral("zeit"));
            const QString amount = store.QuoteName(QStringLiteral("betrag"));
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(
                QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %1, %2, %3")
                    .arg(key, time, amount, store.QuoteName(Table))));
            for (; !found->isEof(); found->MoveNext()) {
                result << QStringLiteral("%1|%2|%3").arg(vb::CStr(found->value(0)), vb::CStr(found->value(1)),
                                                         vb::CStr(found->value(2)));
            }
            return result;
        });
    }
};

TEST_P(HeldValueRunTest, AnUnchangedSourceFindsItsRowsAgain)
{
    const SharedKeyTarget &t = GetParam();
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QString reason = useStores(t.kind, Table);
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);

    execAll(source, {QStringLiteral("CREATE TABLE Geraete (geraet VARCHAR(40) NOT NULL, zeit DATETIME, betrag "
                                    "NUMERIC(12,4))"),
                     QStringLiteral("INSERT INTO Geraete VALUES ('0001', '2024-05-01 10:00:00.750', 12.345), "
                                    "('0001', '2024-05-01 10:00:00.750', 7.125), ('0001', '2024-05-01 11:30:15.500', "
                                    "12.345), ('0002', '2024-05-01 12:00:00.250', 1.005)")});
    execAll(target, {QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(40), %3 %4, %5 NUMERIC(10,2))")
                         .arg(quoted(target, Table), quoted(target, QStringLiteral("geraet")),
                              quoted(target, QStringLiteral("zeit")), timeType(t.kind),
                              quoted(target, QStringLiteral("betrag")))});
    makeJobs(Table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QStringList copied = heldRows(target);
    ASSERT_EQ(copied.size(), 4);

    updatingJob(1);
    r = run();
    EXPECT_EQ(failedRecords(r.log), QList<int>()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(heldRows(target), copied);
}

INSTANTIATE_TEST_SUITE_P(Targets, HeldValueRunTest, ::testing::ValuesIn(Targets),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
