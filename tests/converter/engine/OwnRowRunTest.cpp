// An update by key over rows that a first run copied: the second run finds every record's own
// row again, adds none and fails none, however the target keeps the values it compares — whole
// numbers beyond a Double's precision, a part of the primary key of single precision or of
// fewer decimal places, a key column of fixed width — and where the job's own script writes a
// part of the primary key itself. Where the script's writing leaves the row untold, the record
// fails with a line that names the column, and no row is added or changed.

#include <algorithm>
#include <cmath>

#include <QThread>

#include "EngineFixture.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"

using namespace enginetest;

namespace {

struct OwnRowTarget
{
    const char *name;
    Kind kind;
};

const OwnRowTarget Targets[] = {{"Sqlite", Kind::Access},
                                {"MariaDbMySqlPage", Kind::MySql},
                                {"MariaDbOdbcPage", Kind::MariaDbDsn},
                                {"Postgres", Kind::PostgresDsn},
                                {"Firebird", Kind::Interbase}};

// The type in which the user's table of a target keeps a column: the cases name it as it is
// on SQLite; the other targets have their own names for some of them.
QString typeOn(Kind kind, const QString &type)
{
    const bool mariaDb = livetest::isMariaDb(kind);
    if (type == u"REAL")
        return mariaDb ? QStringLiteral("FLOAT") : kind == Kind::Interbase ? QStringLiteral("FLOAT") : type;
    if (type == u"BETRAG")
        return kind == Kind::PostgresDsn ? QStringLiteral("drc_betrag") : QStringLiteral("NUMERIC(10,2)");
    return type;
}

struct OwnRowCase
{
    const char *name;
    Kind source;
    QString sourceColumns;      // the source table's columns and primary key
    QString rows;               // its rows, as VALUES takes them
    QString key;                // the job's key column
    QString targetColumns;      // the user's table in the target, in typeOn's names; "" the run makes it
    QString scriptStart;        // VBScript lines of the job's own script before the assignments
    QString scriptEnd;          // and after them; both "" for the generated script
    QString change;             // what changes in the source before the update
    QString shown;              // the columns whose values the rows show, by ","
    QStringList expected;       // the target's rows after the update, sorted
    QList<int> failed;          // the records of the update that fail
    QString failure;            // a text their lines hold
    int language = sclVBScript; // of the job's own script (JScript: the generated one, as the job's own)
};

const QString NamesChanged = QStringLiteral("UPDATE %1 SET name = name || '2'");

const OwnRowCase Cases[] = {
    // A Double holds 9007199254740993 only as 9007199254740992, a row of its own here.
    {"WholeKeysBeyondADouble", Kind::Access, QStringLiteral("nr BIGINT NOT NULL PRIMARY KEY, name VARCHAR(40)"),
     QStringLiteral("(9007199254740993, 'a'), (9007199254740992, 'b'), (4611686018427387905, 'c'), "
                    "(-9223372036854775807, 'd')"),
     QStringLiteral("nr"), QString(), QString(), QString(), NamesChanged, QStringLiteral("nr, name"),
     {QStringLiteral("-9223372036854775807|d2"), QStringLiteral("4611686018427387905|c2"),
      QStringLiteral("9007199254740992|b2"), QStringLiteral("9007199254740993|a2")},
     {}, QString()},
    // The job's own script in JScript, whose numbers are Doubles, writes the key it reads.
    {"WholeKeysBeyondADoubleThroughJScript", Kind::Access, QStringLiteral("nr BIGINT NOT NULL PRIMARY KEY, name VARCHAR(40)"),
     QStringLiteral("(9007199254740993, 'a'), (9007199254740992, 'b')"), QStringLiteral("nr"), QString(), QString(),
     QString(), NamesChanged, QStringLiteral("nr, name"),
     {QStringLiteral("9007199254740992|b2"), QStringLiteral("9007199254740993|a2")}, {}, QString(), sclJavaScript},
    {"WholeKeysBeyondADoubleInTheUsersTable", Kind::Access,
     QStringLiteral("nr BIGINT NOT NULL PRIMARY KEY, name VARCHAR(40)"),
     QStringLiteral("(9007199254740993, 'a'), (9007199254740992, 'b')"), QStringLiteral("nr"),
     QStringLiteral("nr BIGINT, name VARCHAR(40)"), QString(), QString(), NamesChanged, QStringLiteral("nr, name"),
     {QStringLiteral("9007199254740992|b2"), QStringLiteral("9007199254740993|a2")}, {}, QString()},
    // From 2^63 on only an unsigned column holds the number; other targets keep its digits.
    {"UnsignedKeysBeyondTheSignedRange", Kind::MySql,
     QStringLiteral("nr BIGINT UNSIGNED NOT NULL PRIMARY KEY, name VARCHAR(40)"),
     QStringLiteral("(9223372036854775808, 'a'), (9223372036854775809, 'b'), (18446744073709551615, 'c'), (1, 'd')"),
     QStringLiteral("nr"), QString(), QString(), QString(), QStringLiteral("UPDATE %1 SET name = CONCAT(name, '2')"),
     QStringLiteral("nr, name"),
     {QStringLiteral("18446744073709551615|c2"), QStringLiteral("1|d2"), QStringLiteral("9223372036854775808|a2"),
      QStringLiteral("9223372036854775809|b2")},
     {}, QString()},
    // A part of the primary key that the user's table keeps in single precision, where the
    // source has a Double.
    {"PartOfThePrimaryKeyInSinglePrecision", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, messwert REAL NOT NULL, name VARCHAR(40), "
                    "PRIMARY KEY (geraet, messwert)"),
     QStringLiteral("('a', 0.1, 'x'), ('a', 2.2, 'y'), ('b', 1.3, 'z')"), QStringLiteral("geraet"),
     QStringLiteral("geraet VARCHAR(10), messwert REAL, name VARCHAR(40)"), QString(), QString(), NamesChanged,
     QStringLiteral("geraet, name"), {QStringLiteral("a|x2"), QStringLiteral("a|y2"), QStringLiteral("b|z2")}, {},
     QString()},
    // A part of the primary key that the user's table keeps with two places (on PostgreSQL
    // in a domain): 12.345 is held as 12.35.
    {"PartOfThePrimaryKeyWithFewerPlaces", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, betrag NUMERIC(12,4) NOT NULL, name VARCHAR(40), "
                    "PRIMARY KEY (geraet, betrag)"),
     QStringLiteral("('a', 12.345, 'x'), ('a', 7.125, 'y')"), QStringLiteral("geraet"),
     QStringLiteral("geraet VARCHAR(10), betrag BETRAG, name VARCHAR(40)"), QString(), QString(), NamesChanged,
     QStringLiteral("geraet, name"), {QStringLiteral("a|x2"), QStringLiteral("a|y2")}, {}, QString()},
    // A key column of fixed width, which pads what it holds with blanks, fed from texts.
    {"KeyColumnOfFixedWidth", Kind::Access, QStringLiteral("geraet VARCHAR(5) NOT NULL, name VARCHAR(40)"),
     QStringLiteral("('ab', 'x'), ('abc', 'y'), ('ab c', 'z')"), QStringLiteral("geraet"),
     QStringLiteral("geraet CHAR(5), name VARCHAR(40)"), QString(), QString(), NamesChanged,
     QStringLiteral("name"), {QStringLiteral("x2"), QStringLiteral("y2"), QStringLiteral("z2")}, {}, QString()},
    // Rows of a shared key, told apart by an amount that the user's table keeps with two
    // places: 1.005 is held as 1.01.
    {"AmountWithFewerPlacesTellsRowsApart", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, betrag DECIMAL(10,3), name VARCHAR(40)"),
     QStringLiteral("('a', 1.005, 'x'), ('a', 2.5, 'y'), ('a', 3.125, 'z')"), QStringLiteral("geraet"),
     QStringLiteral("geraet VARCHAR(10), betrag NUMERIC(10,2), name VARCHAR(40)"), QString(), QString(), QString(),
     QStringLiteral("geraet, name"), {QStringLiteral("a|x"), QStringLiteral("a|y"), QStringLiteral("a|z")}, {},
     QString()},
    // The job's own script writes a part of the primary key: each record finds its row by the
    // key, and its script sees that row's values.
    {"ScriptWritesAPartOfThePrimaryKey", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, teil VARCHAR(10) NOT NULL, name VARCHAR(40), vorher VARCHAR(40), "
                    "PRIMARY KEY (geraet, teil)"),
     QStringLiteral("('a', '1', 'x', NULL), ('b', '1', 'y', NULL), ('c', '2', 'z', NULL)"), QStringLiteral("geraet"),
     QString(), QStringLiteral("\tDim vorher : vorher = Destination.Fields(\"name\")\r\n"),
     QStringLiteral("\tDestination.Fields(\"teil\") = \"X\" & Source.Fields(\"teil\")\r\n"
                    "\tDestination.Fields(\"vorher\") = vorher\r\n"),
     NamesChanged, QStringLiteral("geraet, teil, name, vorher"),
     {QStringLiteral("a|X1|x2|x"), QStringLiteral("b|X1|y2|y"), QStringLiteral("c|X2|z2|z")}, {}, QString()},
    // Where rows share the key, which of them a record's is cannot be told before its script
    // writes the part: nothing is added or changed.
    {"ScriptWritesAPartOfThePrimaryKeyOfASharedKey", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, teil VARCHAR(10) NOT NULL, name VARCHAR(40), "
                    "PRIMARY KEY (geraet, teil)"),
     QStringLiteral("('a', '1', 'x'), ('a', '2', 'y')"), QStringLiteral("geraet"), QString(), QString(),
     QStringLiteral("\tDestination.Fields(\"teil\") = \"X\" & Source.Fields(\"teil\")\r\n"), NamesChanged,
     QStringLiteral("geraet, teil, name"), {QStringLiteral("a|X1|x"), QStringLiteral("a|X2|y")}, {1, 2},
     QStringLiteral("Spalte „teil“ des Primärschlüssels")},
};

void PrintTo(const OwnRowCase &c, std::ostream *os)
{
    *os << c.name;
}

void PrintTo(const OwnRowTarget &t, std::ostream *os)
{
    *os << t.name;
}

class OwnRowRunTest : public StorePairTest,
                      public ::testing::WithParamInterface<std::tuple<OwnRowTarget, OwnRowCase>>
{
protected:
    static inline const QString SourceTable = QStringLiteral("Eigene_Zeilen");

    // A MariaDB target holds the MariaDB source's table too.
    static QString targetTable(Kind source, Kind target)
    {
        return livetest::isMariaDb(source) && livetest::isMariaDb(target) ? SourceTable + QStringLiteral("_Ziel")
                                                                           : SourceTable;
    }

    // The job's own script: the generated one with lines before and after its assignments.
    void ownScript(const QString &start, const QString &end)
    {
        convertIn(sclVBScript, end);
        CJob *ours = job();
        const QString head = QStringLiteral("Function drConvertMain()");
        const qsizetype at = ours->Script.indexOf(head);
        ASSERT_GE(at, 0) << qPrintable(ours->Script);
        const qsizetype lineEnd = ours->Script.indexOf(u'\n', at) + 1;
        ours->Script.insert(lineEnd, start);
    }

    // The target's rows: the shown columns' values joined by "|", sorted; a fixed-width text
    // without the blanks that pad it.
    static QStringList shownRows(CDatabase &store, const QString &table, const QString &shown)
    {
        return whileOpen(store, [&] {
            QStringList columns;
            for (const QString &column : shown.split(u','))
                columns << store.QuoteName(column.trimmed());
            QStringList lines;
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(
                QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), store.QuoteName(table))));
            for (; !found->isEof(); found->MoveNext()) {
                QStringList values;
                for (int i = 0; i < found->fields()->count(); ++i) {
                    const vb::Variant value = found->value(i);
                    // A whole number as its digits, where a Double holds it.
                    const bool whole = value.type() == vb::vbDouble && value.doubleValue() == std::floor(value.doubleValue());
                    values << (value.isNull() ? QStringLiteral("-")
                               : whole        ? QString::number(qint64(value.doubleValue()))
                                              : vb::CStr(value).trimmed());
                }
                lines << values.join(u'|');
            }
            std::sort(lines.begin(), lines.end());
            return lines;
        });
    }
};

TEST_P(OwnRowRunTest, TheUpdateFindsEveryRecordsOwnRow)
{
    const auto &[t, c] = GetParam();
    const QString targetTable = OwnRowRunTest::targetTable(c.source, t.kind);
    if (const QString reason = configurePair(c.source, t.kind, SourceTable, targetTable); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE %1 (%2)").arg(SourceTable, c.sourceColumns),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(SourceTable, c.rows)});
    if (!c.targetColumns.isEmpty()) {
        QStringList columns;
        for (const QString &column : c.targetColumns.split(QStringLiteral(", "))) {
            const qsizetype blank = column.indexOf(u' ');
            columns << quoted(target, column.left(blank)) + u' ' + typeOn(t.kind, column.mid(blank + 1));
        }
        if (t.kind == Kind::PostgresDsn && c.targetColumns.contains(QStringLiteral("BETRAG"))) {
            tryExecAll(target, {QStringLiteral("CREATE DOMAIN drc_betrag AS NUMERIC(10,2)")});
        }
        execAll(target, {QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(target, targetTable), columns.join(u','))});
    }
    makeJobs(SourceTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();
    ours->JobDest()->setItemObjectName(targetTable);
    if (c.language != sclVBScript)
        convertIn(c.language, QString());
    else if (!c.scriptStart.isEmpty() || !c.scriptEnd.isEmpty())
        ownScript(c.scriptStart, c.scriptEnd);

    RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);

    if (!c.change.isEmpty())
        execAll(source, {c.change.arg(SourceTable)});
    ours->DestinationUpdate = true;
    ours->JobSource()->KeyField = c.key;
    ours->JobDest()->KeyField = c.key;
    r = run();
    EXPECT_EQ(shownRows(target, targetTable, c.shown), c.expected) << qPrintable(r.log);
    EXPECT_EQ(failedRecords(r.log), c.failed) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, c.failed.size());
    if (!c.failure.isEmpty()) {
        EXPECT_TRUE(r.log.contains(c.failure)) << qPrintable(r.log);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, OwnRowRunTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(Cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
                         });

} // namespace

// An update by an exact-number key on PostgreSQL finds each record's row through the key's
// index: the run reads the whole table a few times at most, not once or twice per record.
class IndexedKeyRunTest : public StorePairTest
{
protected:
    static inline const QString Table = QStringLiteral("Betraege");
    static constexpr int Rows = 3000;

    // The times the table was read whole and read through an index, as the server counts
    // them once a run's session has ended; waits for the index reads of a run to show.
    QPair<qint64, qint64> scans(qint64 indexReadsAtLeast)
    {
        CDatabase &target = *m_project.DestDataBase();
        QPair<qint64, qint64> counted{-1, -1};
        for (int attempt = 0; attempt < 50; ++attempt) {
            const QStringList values = firstValues(
                target, QStringLiteral("SELECT seq_scan || '|' || COALESCE(idx_scan, 0) FROM pg_stat_user_tables "
                                       "WHERE relname = '%1'")
                            .arg(Table));
            if (!values.isEmpty()) {
                const QStringList parts = values.first().split(u'|');
                counted = {parts.at(0).toLongLong(), parts.at(1).toLongLong()};
                if (counted.second >= indexReadsAtLeast)
                    return counted;
            }
            QThread::msleep(100);
        }
        return counted;
    }
};

TEST_F(IndexedKeyRunTest, EachRecordIsFoundThroughTheKeysIndex)
{
    if (const QString reason = configurePair(Kind::Access, Kind::PostgresDsn, Table, Table); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    QStringList rows;
    for (int i = 1; i <= Rows; ++i)
        rows << QStringLiteral("(%1.%2, 'n%1')").arg(i).arg(i % 100, 2, 10, QLatin1Char('0'));
    execAll(source, {QStringLiteral("CREATE TABLE %1 (betrag NUMERIC(12,2) NOT NULL PRIMARY KEY, name VARCHAR(40))")
                         .arg(Table),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(Table, rows.join(u','))});
    execAll(target, {QStringLiteral("CREATE TABLE %1 (betrag NUMERIC(12,2) PRIMARY KEY, name VARCHAR(40))")
                         .arg(quoted(target, Table))});
    makeJobs(Table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();
    RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QPair<qint64, qint64> before = scans(0);

    execAll(source, {QStringLiteral("UPDATE %1 SET name = name || '2'").arg(Table)});
    ours->DestinationUpdate = true;
    ours->JobSource()->KeyField = QStringLiteral("betrag");
    ours->JobDest()->KeyField = QStringLiteral("betrag");
    r = run();
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QPair<qint64, qint64> after = scans(before.second + Rows);
    EXPECT_GE(after.second - before.second, Rows) << "every record is looked up through the index";
    // A few whole reads belong to the job (its counts), not to its records.
    EXPECT_LT(after.first - before.first, Rows / 100)
        << "the table is read whole " << after.first - before.first << " times";
    EXPECT_EQ(firstValues(target, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE name LIKE '%2'")
                                      .arg(quoted(target, Table), QStringLiteral("n%2"))),
              QStringList{QString::number(Rows)});
}
