// An update by key over rows that a first run copied: each update over the unchanged source
// finds every record's own row again, adds none and fails none, however the target keeps the
// values it compares — whole numbers beyond a Double's precision, a part of the primary key of
// single precision or of fewer decimal places, an amount or time in a domain over a domain, a
// key column of fixed width, a key or another value that is Null, a time beyond 2079 finer than
// a Date holds — and where the job's own script writes a part of the primary key itself. Where
// a record's row cannot be told, the record fails with a line that names the column or the
// values as the source holds them, and no row is added or changed.

#include <algorithm>
#include <cmath>

#include <QThread>

#include "EngineFixture.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "platform/vb/OleDateFractions.h"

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

// Domains of PostgreSQL, each over the one before or a base type, which the user's tables of
// the cases take for amounts of two places and times of whole seconds.
const QStringList PostgresDomains = {QStringLiteral("CREATE DOMAIN drc_betrag AS NUMERIC(10,2)"),
                                     QStringLiteral("CREATE DOMAIN drc_betrag_aussen AS drc_betrag"),
                                     QStringLiteral("CREATE DOMAIN drc_betrag_ganz_aussen AS drc_betrag_aussen"),
                                     QStringLiteral("CREATE DOMAIN drc_zeit AS TIMESTAMP(0)"),
                                     QStringLiteral("CREATE DOMAIN drc_zeit_aussen AS drc_zeit")};

// The type in which the user's table of a target keeps a column: the cases name it as it is
// on SQLite; the other targets have their own names for some of them. BETRAG… is an amount
// of two places and ZEIT… a time of whole seconds, on PostgreSQL in the domain of that name;
// STEMPEL a time stamp with every fraction of a second the target keeps.
QString typeOn(Kind kind, const QString &type)
{
    const bool mariaDb = livetest::isMariaDb(kind);
    if (type == u"REAL")
        return mariaDb ? QStringLiteral("FLOAT") : kind == Kind::Interbase ? QStringLiteral("FLOAT") : type;
    const bool amount = type.startsWith(u"BETRAG");
    if (kind == Kind::PostgresDsn && (amount || type.startsWith(u"ZEIT")))
        return QStringLiteral("drc_") + type.toLower();
    if (amount)
        return QStringLiteral("NUMERIC(10,2)");
    if (type == u"STEMPEL") {
        return mariaDb                ? QStringLiteral("DATETIME(6)")
               : kind == Kind::Access ? QStringLiteral("DATETIME")
                                      : QStringLiteral("TIMESTAMP");
    }
    if (type.startsWith(u"ZEIT"))
        return kind == Kind::Interbase ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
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
    bool settled = true;        // a second update over the unchanged source changes nothing more
};

void PrintTo(const OwnRowCase &c, std::ostream *os)
{
    *os << c.name;
}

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
     {QStringLiteral("a|X1|x2|x"), QStringLiteral("b|X1|y2|y"), QStringLiteral("c|X2|z2|z")}, {}, QString(),
     sclVBScript, false},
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

const QString ValuesDoubled = QStringLiteral("UPDATE %1 SET wert = wert * 2");

// A key that is Null finds the rows whose key is Null, and among several of them its own by
// its other values, as any key does; so does a Null among those other values.
const OwnRowCase NullKeyCases[] = {
    {"NullKeyWithoutPrimaryKey", Kind::Access, QStringLiteral("nr INTEGER, name VARCHAR(40)"),
     QStringLiteral("(1, 'a'), (NULL, 'b')"), QStringLiteral("nr"), QString(), QString(), QString(), NamesChanged,
     QStringLiteral("nr, name"), {QStringLiteral("-|b2"), QStringLiteral("1|a2")}, {}, QString()},
    // The rows of the Null key are told apart by their names; the floating-point values, which
    // tell no row, change.
    {"NullKeyOfSeveralRows", Kind::Access, QStringLiteral("nr INTEGER, name VARCHAR(40), wert DOUBLE"),
     QStringLiteral("(NULL, 'a', 1.5), (NULL, 'b', 2.5), (1, 'c', 0.5)"), QStringLiteral("nr"), QString(), QString(),
     QString(), ValuesDoubled, QStringLiteral("nr, name, wert"),
     {QStringLiteral("-|a|3"), QStringLiteral("-|b|5"), QStringLiteral("1|c|1")}, {}, QString()},
    {"NullAmongTheOtherValues", Kind::Access, QStringLiteral("nr INTEGER, name VARCHAR(40), wert DOUBLE"),
     QStringLiteral("(1, NULL, 1.5), (1, 'b', 2.5)"), QStringLiteral("nr"), QString(), QString(), QString(),
     ValuesDoubled, QStringLiteral("nr, name, wert"), {QStringLiteral("1|-|3"), QStringLiteral("1|b|5")}, {},
     QString()},
    // The key beside the source's primary key, which names each row.
    {"NullKeyBesideThePrimaryKey", Kind::Access,
     QStringLiteral("id INTEGER NOT NULL PRIMARY KEY, nr INTEGER, name VARCHAR(40)"),
     QStringLiteral("(1, NULL, 'a'), (2, NULL, 'b'), (3, 5, 'c')"), QStringLiteral("nr"), QString(), QString(),
     QString(), NamesChanged, QStringLiteral("id, nr, name"),
     {QStringLiteral("1|-|a2"), QStringLiteral("2|-|b2"), QStringLiteral("3|5|c2")}, {}, QString()},
    // A unique index on the key holds Null in several rows: the first row found is not the
    // record's for that.
    {"NullKeyInAUniqueColumn", Kind::Access, QStringLiteral("nr INTEGER, name VARCHAR(40), wert DOUBLE"),
     QStringLiteral("(NULL, 'a', 1.5), (NULL, 'b', 2.5), (1, 'c', 0.5)"), QStringLiteral("nr"),
     QStringLiteral("nr INTEGER UNIQUE, name VARCHAR(40), wert DOUBLE PRECISION"), QString(), QString(), ValuesDoubled,
     QStringLiteral("nr, name, wert"), {QStringLiteral("-|a|3"), QStringLiteral("-|b|5"), QStringLiteral("1|c|1")},
     {}, QString()},
};

// Times finer than a Date holds beyond 2079 arrive cut to the millisecond, in their own
// second, day and year, as the key and as a part of the primary key.
const OwnRowCase LastInstantCases[] = {
    {"LastInstantsAsTheKey", Kind::Access, QStringLiteral("zeit DATETIME, name VARCHAR(40)"),
     QStringLiteral("('9999-12-31 23:59:59.999999', 'a'), ('9999-12-30 23:59:59.9995', 'b'), "
                    "('9998-12-31 23:59:59.999999', 'c')"),
     QStringLiteral("zeit"), QString(), QString(), QString(), NamesChanged, QStringLiteral("zeit, name"),
     {QStringLiteral("9998-12-31 23:59:59.999|c2"), QStringLiteral("9999-12-30 23:59:59.999|b2"),
      QStringLiteral("9999-12-31 23:59:59.999|a2")},
     {}, QString()},
    // The first and the last year a Date holds, in the user's table: a time on the first day
    // lies below that day's number.
    {"FirstAndLastYearsAsTheKeyInTheUsersTable", Kind::Access, QStringLiteral("zeit DATETIME, name VARCHAR(40)"),
     QStringLiteral("('0100-01-01 12:00:00', 'a'), ('0100-01-01 23:59:59.999999', 'b'), "
                    "('9999-12-31 23:59:59.999999', 'c')"),
     QStringLiteral("zeit"), QStringLiteral("zeit STEMPEL, name VARCHAR(40)"), QString(), QString(), NamesChanged,
     QStringLiteral("zeit, name"),
     {QStringLiteral("0100-01-01 12:00:00.000|a2"), QStringLiteral("0100-01-01 23:59:59.999|b2"),
      QStringLiteral("9999-12-31 23:59:59.999|c2")},
     {}, QString()},
    // Into whole seconds, as the key: cut where it is written and where it is searched.
    {"EndOfADayAsAKeyOfWholeSeconds", Kind::Access, QStringLiteral("zeit DATETIME, name VARCHAR(40)"),
     QStringLiteral("('1899-12-31 23:59:59.999999', 'a'), ('2024-05-06 10:00:00.5', 'b')"), QStringLiteral("zeit"),
     QStringLiteral("zeit ZEIT, name VARCHAR(40)"), QString(), QString(), NamesChanged, QStringLiteral("name"),
     {QStringLiteral("a2"), QStringLiteral("b2")}, {}, QString()},
    // The open end of a history table's validity.
    {"LastInstantAsAPartOfThePrimaryKey", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, gueltig_bis DATETIME NOT NULL, name VARCHAR(40), "
                    "PRIMARY KEY (geraet, gueltig_bis)"),
     QStringLiteral("('a', '9999-12-31 23:59:59.999999', 'x'), ('a', '2023-12-31 23:59:59.999', 'y'), "
                    "('b', '9999-12-31 23:59:59.9995', 'z')"),
     QStringLiteral("geraet"), QString(), QString(), QString(), NamesChanged, QStringLiteral("geraet, gueltig_bis, name"),
     {QStringLiteral("a|2023-12-31 23:59:59.999|y2"), QStringLiteral("a|9999-12-31 23:59:59.999|x2"),
      QStringLiteral("b|9999-12-31 23:59:59.999|z2")},
     {}, QString()},
};

// Rows of a shared key told apart by a value that the user's table keeps coarser, in a
// PostgreSQL domain over a domain (elsewhere in the base type): compared as the base type at
// the end of the chain keeps it.
const OwnRowCase DomainChainCases[] = {
    {"AmountInADomainOverADomain", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, betrag DECIMAL(10,3), name VARCHAR(40)"),
     QStringLiteral("('a', 1.005, 'w'), ('a', 2.675, 'x'), ('a', 0.125, 'y'), ('a', 1.015, 'z')"),
     QStringLiteral("geraet"), QStringLiteral("geraet VARCHAR(10), betrag BETRAG_AUSSEN, name VARCHAR(40)"), QString(),
     QString(), QString(), QStringLiteral("geraet, name"),
     {QStringLiteral("a|w"), QStringLiteral("a|x"), QStringLiteral("a|y"), QStringLiteral("a|z")}, {}, QString()},
    {"AmountInADomainOfThreeLevels", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, betrag DECIMAL(10,3), name VARCHAR(40)"),
     QStringLiteral("('a', 1.005, 'w'), ('a', 2.675, 'x'), ('a', 0.125, 'y'), ('a', 1.015, 'z')"),
     QStringLiteral("geraet"), QStringLiteral("geraet VARCHAR(10), betrag BETRAG_GANZ_AUSSEN, name VARCHAR(40)"),
     QString(), QString(), QString(), QStringLiteral("geraet, name"),
     {QStringLiteral("a|w"), QStringLiteral("a|x"), QStringLiteral("a|y"), QStringLiteral("a|z")}, {}, QString()},
    // Whole seconds: PostgreSQL rounds to them, MariaDB cuts.
    {"TimeInADomainOverADomain", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, zeit DATETIME, name VARCHAR(40)"),
     QStringLiteral("('a', '2024-05-01 10:00:00.250', 'x'), ('a', '2024-05-01 11:30:15.500', 'y')"),
     QStringLiteral("geraet"), QStringLiteral("geraet VARCHAR(10), zeit ZEIT_AUSSEN, name VARCHAR(40)"), QString(),
     QString(), QString(), QStringLiteral("geraet, name"), {QStringLiteral("a|x"), QStringLiteral("a|y")}, {},
     QString()},
};

// Where a record's row cannot be told, the run log names its values as the source holds
// them: a whole number without places, whatever the column, a time with its fractions.
const OwnRowCase NamedValueCases[] = {
    // A record whose row cannot be searched, as a value of its primary key is no date, fails
    // alone: the job goes on.
    {"UnsearchableValueFailsItsRecordAlone", Kind::Access,
     QStringLiteral("geraet VARCHAR(10) NOT NULL, zeit DATETIME NOT NULL, name VARCHAR(40), PRIMARY KEY (geraet, zeit)"),
     QStringLiteral("('a', '2024-01-01 10:00:00', 'x'), ('b', '2024-01-02 10:00:00', 'y'), ('c', '2024-01-03 10:00:00', 'z')"),
     QStringLiteral("geraet"), QString(), QString(), QString(),
     QStringLiteral("UPDATE %1 SET name = name || '2', zeit = CASE geraet WHEN 'b' THEN 'kein Datum' ELSE zeit END"),
     QStringLiteral("geraet, name"), {QStringLiteral("a|x2"), QStringLiteral("b|y"), QStringLiteral("c|z2")}, {2},
     QStringLiteral("Der Wert „kein Datum“ passt nicht zum Typ des Feldes „zeit“.")},
    {"WholeNumberKeyIsNamedWithoutPlaces", Kind::Access, QStringLiteral("nr DECIMAL(20,0), name VARCHAR(40)"),
     QStringLiteral("(9007199254740992, 'a'), (9007199254740992, 'a')"), QStringLiteral("nr"), QString(), QString(),
     QString(), QString(), QStringLiteral("nr, name"),
     {QStringLiteral("9007199254740992|a"), QStringLiteral("9007199254740992|a")}, {1, 2},
     QStringLiteral("haben im Schlüssel „nr“ den Wert 9007199254740992, und 2 von ihnen")},
    {"TimeKeyIsNamedWithItsFractions", Kind::Access, QStringLiteral("zeit DATETIME, name VARCHAR(40)"),
     QStringLiteral("('2024-01-01 12:00:00.600', 'a'), ('2024-01-01 12:00:00.600', 'a')"), QStringLiteral("zeit"),
     QString(), QString(), QString(), QString(), QStringLiteral("zeit, name"),
     {QStringLiteral("2024-01-01 12:00:00.600|a"), QStringLiteral("2024-01-01 12:00:00.600|a")}, {1, 2},
     QStringLiteral("haben im Schlüssel „zeit“ den Wert ´2024-01-01 12:00:00.600´, und 2 von ihnen")},
};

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
    // without the blanks that pad it, a time with its milliseconds.
    static QString timeText(const vb::Variant &value)
    {
        QDate date;
        qint64 usecs = 0;
        vb::splitOleDateUsecs(value.dateValue(), date, usecs);
        return date.toString(u"yyyy-MM-dd") + u' '
               + QTime::fromMSecsSinceStartOfDay(int(usecs / 1000)).toString(u"HH:mm:ss.zzz");
    }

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
                    values << (value.isNull()                ? QStringLiteral("-")
                               : whole                         ? QString::number(qint64(value.doubleValue()))
                               : value.type() == vb::vbDate    ? timeText(value)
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
        // Made once for all cases; each statement fails once its domain is there.
        if (t.kind == Kind::PostgresDsn)
            tryExecAll(target, PostgresDomains);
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
    for (int update = 1; update <= (c.settled ? 2 : 1); ++update) {
        r = run();
        EXPECT_EQ(shownRows(target, targetTable, c.shown), c.expected) << "update " << update << qPrintable(r.log);
        EXPECT_EQ(failedRecords(r.log), c.failed) << "update " << update << qPrintable(r.log);
        EXPECT_EQ(r.errorCount, c.failed.size());
        if (!c.failure.isEmpty()) {
            EXPECT_TRUE(r.log.contains(c.failure)) << qPrintable(r.log);
        }
    }
}

const auto CaseName = [](const auto &info) {
    return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
};

INSTANTIATE_TEST_SUITE_P(Targets, OwnRowRunTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(Cases)), CaseName);
INSTANTIATE_TEST_SUITE_P(NullKeys, OwnRowRunTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(NullKeyCases)), CaseName);
INSTANTIATE_TEST_SUITE_P(LastInstants, OwnRowRunTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(LastInstantCases)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(DomainChains, OwnRowRunTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(DomainChainCases)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(NamedValues, OwnRowRunTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(NamedValueCases)),
                         CaseName);

// A record whose search fails (its key is a number that the user's key column cannot hold)
// fails with the server's reason, counted as any failed record; the job goes on or ends as
// CancelOnError says, and the run log names no column as missing that the target has. Where
// the search finds no row instead, the record fails as its key is written into the row, by
// name, as it does in the first copy.
struct FailedSearchCase
{
    const char *name;
    Kind kind;
    // Whether the user's column refuses the number, and the server's reason where the search
    // fails at it (nullptr where it finds no row).
    bool refused;
    const char *searchFailure;
    bool cancelOnError;
};

void PrintTo(const FailedSearchCase &c, std::ostream *os)
{
    *os << c.name;
}

const FailedSearchCase FailedSearchCases[] = {
    {"Sqlite", Kind::Access, false, nullptr, false},
    // MariaDB's CAST gives the largest number the column holds, which no row holds.
    {"MariaDbMySqlPage", Kind::MySql, true, nullptr, false},
    {"MariaDbOdbcPage", Kind::MariaDbDsn, true, nullptr, false},
    {"Postgres", Kind::PostgresDsn, true, "numeric field overflow", false},
    {"PostgresEndingOnError", Kind::PostgresDsn, true, "numeric field overflow", true},
    {"Firebird", Kind::Interbase, true, "numeric value is out of range", false},
};

class FailedSearchRunTest : public StorePairTest, public ::testing::WithParamInterface<FailedSearchCase>
{
protected:
    static inline const QString Table = QStringLiteral("Suche_Scheitert");
};

TEST_P(FailedSearchRunTest, TheRecordFailsWithTheServersReason)
{
    const FailedSearchCase &c = GetParam();
    if (const QString reason = configurePair(Kind::Access, c.kind, Table, Table); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr NUMERIC(20,4) NOT NULL, name VARCHAR(40))").arg(Table),
                     QStringLiteral("INSERT INTO %1 VALUES (1.5, 'a'), (12345678901234567.8901, 'b'), (2.5, 'c')")
                         .arg(Table)});
    execAll(target, {QStringLiteral("CREATE TABLE %1 (%2 NUMERIC(18,4), %3 VARCHAR(40))")
                         .arg(quoted(target, Table), quoted(target, QStringLiteral("nr")),
                              quoted(target, QStringLiteral("name")))});
    makeJobs(Table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();
    const QString refusal = QStringLiteral("passt nicht zum Typ des Feldes „nr“");
    RunOutcome r = run();
    ASSERT_EQ(r.errorCount, c.refused ? 1 : 0) << qPrintable(r.log);
    EXPECT_EQ(r.log.contains(refusal), c.refused) << qPrintable(r.log);

    execAll(source, {NamesChanged.arg(Table)});
    ours->DestinationUpdate = true;
    ours->CancelOnError = c.cancelOnError;
    ours->JobSource()->KeyField = QStringLiteral("nr");
    ours->JobDest()->KeyField = QStringLiteral("nr");
    r = run();
    EXPECT_EQ(r.errorCount, c.refused ? 1 : 0) << qPrintable(r.log);
    EXPECT_EQ(failedRecords(r.log), c.searchFailure ? QList<int>{2} : QList<int>{}) << qPrintable(r.log);
    EXPECT_FALSE(r.log.contains(QStringLiteral("konnte in der Zieltabelle nicht gefunden werden"))) << qPrintable(r.log);
    const bool ended = c.refused && c.cancelOnError;
    const QStringList names = c.refused ? QStringList{QStringLiteral("a2"), ended ? QStringLiteral("c") : QStringLiteral("c2")}
                                        : QStringList{QStringLiteral("a2"), QStringLiteral("b2"), QStringLiteral("c2")};
    EXPECT_EQ(firstValues(target, QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                      .arg(quoted(target, QStringLiteral("name")), quoted(target, Table))),
              names)
        << qPrintable(r.log);
    if (!c.refused)
        return;
    if (c.searchFailure) {
        EXPECT_TRUE(r.log.contains(QLatin1String(c.searchFailure), Qt::CaseInsensitive)) << qPrintable(r.log);
        EXPECT_TRUE(r.log.contains(QStringLiteral("Datensatz 2 wurde nicht gesichert: seine Zeile in der Tabelle „%1“ "
                                                  "ließ sich nicht suchen.")
                                       .arg(Table)))
            << qPrintable(r.log);
    } else {
        EXPECT_TRUE(r.log.contains(refusal)) << qPrintable(r.log);
    }
    EXPECT_EQ(r.log.contains(QStringLiteral("Job.CancelOnError = Wahr; Konvertierung wird abgebrochen.")), ended);
    EXPECT_EQ(r.log.contains(QStringLiteral("Es wurden 3 Datensätze konvertiert.")), !ended) << qPrintable(r.log);
    EXPECT_EQ(r.result.isEmpty(), !ended) << qPrintable(r.result);
}

INSTANTIATE_TEST_SUITE_P(Targets, FailedSearchRunTest, ::testing::ValuesIn(FailedSearchCases),
                         [](const auto &info) { return std::string(info.param.name); });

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
