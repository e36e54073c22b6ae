// Exact numbers arrive exactly, on every database target and in dBase tables: every digit of
// a DECIMAL or NUMERIC, of a whole number of 64 bits and of a Double, in the tables that a run
// makes and in the user's own, through a record script in either language. A second run over the
// unchanged source, updating by key, finds every row again: it adds none and fails none. A
// value that a column cannot hold, or that has more digits than a run carries, fails its
// record with a line that names the column and the value.

#include <QtEndian>
#include <charconv>

#include "EngineFixture.h"
#include "converter/model/CJobItem.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/files/DbaseTable.h"
#include "support/DbaseFileBytes.h"

using namespace enginetest;

namespace {

struct ExactTarget
{
    const char *name;
    Kind kind;
};

void PrintTo(const ExactTarget &t, std::ostream *os)
{
    *os << t.name;
}

const ExactTarget Targets[] = {{"Sqlite", Kind::Access},
                               {"MariaDbMySqlPage", Kind::MySql},
                               {"MariaDbOdbcPage", Kind::MariaDbDsn},
                               {"Postgres", Kind::PostgresDsn},
                               {"Firebird", Kind::Interbase}};

struct Language
{
    const char *name;
    int language;
};

const Language Languages[] = {{"VBScript", sclVBScript}, {"JScript", sclJavaScript}};

// A number as the target gives it back, in one form whatever the store made of it: all its
// digits without zeros at the end of its places, a Double as the fewest digits that read back
// as it, a text as it is.
QString shown(const vb::Variant &value)
{
    if (value.isNull())
        return QStringLiteral("-");
    vb::Decimal exact;
    if (value.isString())
        return value.stringValue().trimmed();
    if (ado::values::exactNumber(value, exact))
        return exact.toString(u'.', false);
    return vb::CStr(value);
}

// What a column of the kind keeps of the exact number that a run writes: SQLite's numeric
// columns keep a number with places as the Double nearest it (shown as shown() shows a Double
// beyond a Decimal's range), a whole number as it is. A literal of a statement of SQLite's own
// (literal) keeps a whole number beyond 64 bits as a Double too.
QString keptBy(Kind kind, const QString &exact, bool textColumn = false, bool literal = false)
{
    vb::Decimal number;
    if (kind != Kind::Access || textColumn || vb::Decimal::fromText(exact, number) != vb::Decimal::Reading::Exact)
        return exact;
    qint64 whole = 0;
    if (literal ? number.toInt64(whole) : number.isWhole())
        return exact;
    vb::Decimal nearest;
    if (!vb::Decimal::fromDoubleShortest(number.toDouble(), nearest))
        return vb::CStr(vb::Variant(number.toDouble()));
    return nearest.toString(u'.', false);
}

class ExactNumberTest : public StorePairTest
{
protected:
    // Both stores, with the source's table of that name and the target's of it with "_Ziel";
    // "" or why a store is not here.
    QString useTables(Kind source, Kind target, const QString &name)
    {
        m_sourceTable = name;
        m_targetTable = name + QStringLiteral("_Ziel");
        return configurePair(source, target, m_sourceTable, m_targetTable);
    }

    // The rows of the target's table: the columns' values as shown() gives them, by "|", in
    // the order of the first column.
    static QStringList shownRows(CDatabase &store, const QString &table, const QStringList &columns)
    {
        return whileOpen(store, [&] {
            QStringList quotedColumns;
            for (const QString &column : columns)
                quotedColumns << store.QuoteName(column);
            QStringList lines;
            std::unique_ptr<ado::Recordset> found(store.Connection()->Execute(
                QStringLiteral("SELECT %1 FROM %2").arg(quotedColumns.join(u','), store.QuoteName(table))));
            for (; !found->isEof(); found->MoveNext()) {
                QStringList values;
                for (int i = 0; i < found->fields()->count(); ++i)
                    values << shown(found->value(i));
                lines << values.join(u'|');
            }
            std::sort(lines.begin(), lines.end());
            return lines;
        });
    }

    // The job of the source table, into a table of its own name that the run makes unless the
    // target has it, with its generated conversion in the language and the lines added.
    void prepareJob(const QString &sourceTable, const QString &targetTable, int language, const QString &lines)
    {
        makeJobs(sourceTable);
        ASSERT_EQ(m_project.Jobs()->Count(), 1);
        job()->JobDest()->setItemObjectName(targetTable);
        job()->JobDest()->CreateTable = true;
        // Made now, for the target table's name that neither store knows yet.
        convertIn(language, lines);
    }

    void updateBy(const QString &key)
    {
        job()->DestinationUpdate = true;
        job()->JobSource()->KeyField = key;
        job()->JobDest()->KeyField = key;
    }

    // A second run over the unchanged source: every row is found, none added, none failed.
    void expectTheUpdateFindsEveryRow(const QString &targetTable, const QStringList &columns, const QString &key)
    {
        CDatabase &target = *m_project.DestDataBase();
        const QStringList copied = shownRows(target, targetTable, columns);
        updateBy(key);
        const RunOutcome r = run();
        EXPECT_EQ(failedRecords(r.log), QList<int>()) << qPrintable(r.log);
        EXPECT_EQ(r.errorCount, 0);
        EXPECT_EQ(shownRows(target, targetTable, columns), copied) << qPrintable(r.log);
    }

    QString m_sourceTable;
    QString m_targetTable;
};

// A case run on every target in both script languages.
class TargetAndLanguageTest : public ExactNumberTest,
                              public ::testing::WithParamInterface<std::tuple<ExactTarget, Language>>
{
};

std::string targetAndLanguage(const ::testing::TestParamInfo<std::tuple<ExactTarget, Language>> &info)
{
    return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
}

// A decimal arrives with every digit, as a script computes with it. The table the run
// makes holds every value of its source column: a DECIMAL(20,0) becomes a text on Firebird,
// whose numbers stop at 18 digits, and on SQLite, whose numeric columns keep a whole number
// beyond 64 bits as a Double.
struct DecimalSource
{
    const char *name;
    Kind kind;
};

const DecimalSource DecimalSources[] = {{"FromMariaDb", Kind::MySql}, {"FromPostgres", Kind::PostgresDsn}};

void PrintTo(const DecimalSource &s, std::ostream *os)
{
    *os << s.name;
}

class DecimalRunTest : public ExactNumberTest, public ::testing::WithParamInterface<std::tuple<ExactTarget, DecimalSource, Language>>
{
};

TEST_P(DecimalRunTest, EveryDigitArrivesAndIsFoundAgain)
{
    const auto &[t, s, l] = GetParam();
    if (const QString reason = useTables(s.kind, t.kind, QStringLiteral("Genau_Dezimal")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    struct Row
    {
        const char *nr;       // DECIMAL(20,0), the key
        const char *betrag;   // DECIMAL(18,4)
        const char *klein;    // DECIMAL(10,3)
    };
    const Row rows[] = {
        {"9007199254740992", "1472769090629.4093", "1.005"},
        {"9007199254740993", "-6765620661206.8891", "2.675"},
        {"-99843381316300143376", "99999999999999.9999", "1.015"},
        {"9223372036854775808", "0.0001", "-2.675"},
        {"99999999999999999999", "-99999999999999.9999", "0"},
    };
    QStringList values;
    for (const Row &row : rows)
        values << QStringLiteral("(%1, %2, %3)").arg(QLatin1String(row.nr), QLatin1String(row.betrag), QLatin1String(row.klein));
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QString sourceTable = quoted(source, m_sourceTable);
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr DECIMAL(20,0) NOT NULL PRIMARY KEY, betrag DECIMAL(18,4), "
                                    "klein DECIMAL(10,3), doppelt DECIMAL(12,3))")
                         .arg(sourceTable),
                     QStringLiteral("INSERT INTO %1 (nr, betrag, klein) VALUES %2").arg(sourceTable, values.join(u','))});
    // The script computes with the decimal it reads, and writes back unchanged what it passes on.
    prepareJob(m_sourceTable, m_targetTable, l.language,
               l.language == sclVBScript
                   ? QStringLiteral("\tDestination.Fields(\"doppelt\") = Source.Fields(\"klein\") * 2\r\n")
                   : QStringLiteral("\tDestination.Fields(\"doppelt\").Value = Source.Fields(\"klein\").Value * 2;\r\n"));
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);

    const QStringList columns{QStringLiteral("nr"), QStringLiteral("betrag"), QStringLiteral("klein"),
                              QStringLiteral("doppelt")};
    QStringList expected;
    for (const Row &row : rows) {
        vb::Decimal klein, doppelt;
        vb::Decimal::fromText(QString::fromLatin1(row.klein), klein);
        vb::Decimal::multiply(klein, vb::Decimal::fromInt64(2), doppelt);
        // The key of 20 digits is a text on SQLite and Firebird.
        expected << QStringList{keptBy(t.kind, QLatin1String(row.nr), true), keptBy(t.kind, QLatin1String(row.betrag)),
                                keptBy(t.kind, QLatin1String(row.klein)), keptBy(t.kind, doppelt.toString(u'.', false))}
                        .join(u'|');
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);

    expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
}

INSTANTIATE_TEST_SUITE_P(Targets, DecimalRunTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(DecimalSources),
                                            ::testing::ValuesIn(Languages)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name
                                    + '_' + std::get<2>(info.param).name;
                         });

// Into the user's own columns with fewer places, a decimal is rounded as the store rounds
// the exact number (half away from zero): 1.005 is 1.01 on every target but SQLite, which keeps
// the Double nearest it. A number with every place the column has arrives whole.
class DecimalIntoUsersTableTest : public TargetAndLanguageTest
{
};

TEST_P(DecimalIntoUsersTableTest, HalfWayDecimalsRoundAsTheStoreRoundsTheNumber)
{
    const auto &[t, l] = GetParam();
    if (const QString reason = useTables(Kind::MySql, t.kind, QStringLiteral("Genau_Halb")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, klein DECIMAL(10,3), "
                                    "gross NUMERIC(18,4))")
                         .arg(m_sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES (1, 1.005, 99999999999999.9999), (2, 2.675, -0.0001), "
                                    "(3, 1.015, 1472769090629.4093), (4, -2.675, 0)")
                         .arg(m_sourceTable)});
    execAll(target, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 NUMERIC(10,2), %4 NUMERIC(18,4))")
                         .arg(quoted(target, m_targetTable), quoted(target, QStringLiteral("nr")),
                              quoted(target, QStringLiteral("klein")), quoted(target, QStringLiteral("gross")))});
    prepareJob(m_sourceTable, m_targetTable, l.language, QString());
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const bool sqlite = t.kind == Kind::Access;
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("klein"), QStringLiteral("gross")};
    const QStringList expected{
        QStringLiteral("1|%1|%2").arg(sqlite ? QStringLiteral("1.005") : QStringLiteral("1.01"),
                                      keptBy(t.kind, QStringLiteral("99999999999999.9999"))),
        QStringLiteral("2|%1|-0.0001").arg(sqlite ? QStringLiteral("2.675") : QStringLiteral("2.68")),
        QStringLiteral("3|%1|%2").arg(sqlite ? QStringLiteral("1.015") : QStringLiteral("1.02"),
                                      keptBy(t.kind, QStringLiteral("1472769090629.4093"))),
        QStringLiteral("4|%1|0").arg(sqlite ? QStringLiteral("-2.675") : QStringLiteral("-2.68"))};
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);

    expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
}

INSTANTIATE_TEST_SUITE_P(Targets, DecimalIntoUsersTableTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(Languages)),
                         targetAndLanguage);

// The job's own script adds to exact numbers: JScript with the Doubles nearest them, every
// one a number, as JScript computes; VBScript with the Decimals, digit for digit. A JScript
// result is written as the number its Double shows; where the sum is the very Double the
// script was handed (a 19-digit id + 1), it is the exact number that Double stood for.
class ScriptComputesTest : public TargetAndLanguageTest
{
};

TEST_P(ScriptComputesTest, ExactNumbersAddAsTheLanguageAdds)
{
    const auto &[t, l] = GetParam();
    if (const QString reason = useTables(Kind::MySql, t.kind, QStringLiteral("Genau_Summe")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, id DECIMAL(20,0), gross BIGINT, "
                                    "betrag DECIMAL(18,4), isbn DECIMAL(13,0))")
                         .arg(m_sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES (1, 1050118621198921728, 922337203685477580, "
                                    "12345678901234.5678, 9780140184938), (2, 42, 7, 0.25, 1)")
                         .arg(m_sourceTable)});
    // The user's columns; Firebird's numbers stop at 18 digits, its BIGINT holds the id.
    const bool firebird = t.kind == Kind::Interbase;
    const std::pair<const char *, QString> targetColumns[] = {
        {"nr", QStringLiteral("INTEGER")},
        {"id", firebird ? QStringLiteral("BIGINT") : QStringLiteral("NUMERIC(29,0)")},
        {"gross", firebird ? QStringLiteral("NUMERIC(18,0)") : QStringLiteral("NUMERIC(20,0)")},
        {"betrag", QStringLiteral("NUMERIC(18,4)")},
        {"isbn", QStringLiteral("NUMERIC(13,0)")},
        {"art", QStringLiteral("VARCHAR(60)")}};
    QStringList declared;
    for (const auto &[name, type] : targetColumns)
        declared << quoted(target, QLatin1String(name)) + u' ' + type;
    execAll(target, {QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(target, m_targetTable), declared.join(u','))});
    const QString jscript = QStringLiteral(
        "\tDestination.Fields(\"id\").Value = Source.Fields(\"id\").Value + 1;\r\n"
        "\tDestination.Fields(\"gross\").Value = Source.Fields(\"gross\").Value + 1;\r\n"
        "\tDestination.Fields(\"betrag\").Value = Source.Fields(\"betrag\").Value + 0.00005;\r\n"
        "\tDestination.Fields(\"isbn\").Value = Source.Fields(\"isbn\").Value + 1;\r\n"
        "\tDestination.Fields(\"art\").Value = [\"id\", \"gross\", \"betrag\", \"isbn\"].map(function (name) {\r\n"
        "\t\treturn typeof Source.Fields(name).Value; }).join(\" \");\r\n");
    const QString vbscript = QStringLiteral("\tDestination.Fields(\"id\") = Source.Fields(\"id\") + 1\r\n"
                                            "\tDestination.Fields(\"gross\") = Source.Fields(\"gross\") + 1\r\n"
                                            "\tDestination.Fields(\"betrag\") = Source.Fields(\"betrag\") + 0.00005\r\n"
                                            "\tDestination.Fields(\"isbn\") = Source.Fields(\"isbn\") + 1\r\n");
    prepareJob(m_sourceTable, m_targetTable, l.language, l.language == sclJavaScript ? jscript : vbscript);
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);

    // By row: id, gross, betrag (on SQLite, which keeps the Double of a number with places),
    // isbn and the types the script saw.
    struct Expected
    {
        const char *id;
        const char *gross;
        const char *betrag;
        const char *betragOnSqlite;
        const char *isbn;
    };
    const bool js = l.language == sclJavaScript;
    const Expected rows[] = {
        js ? Expected{"1050118621198921728", "922337203685477580", "12345678901234.5678", "12345678901234.568",
                      "9780140184939"}
           : Expected{"1050118621198921729", "922337203685477581", "12345678901234.5679", "12345678901234.568",
                      "9780140184939"},
        // 0.25005 lies halfway: rounded half away from zero to the column's four places.
        Expected{"43", "8", "0.2501", "0.25005", "2"}};
    QStringList expected;
    int nr = 0;
    for (const Expected &row : rows) {
        expected << QStringList{QString::number(++nr), QLatin1String(row.id), QLatin1String(row.gross),
                                QLatin1String(t.kind == Kind::Access ? row.betragOnSqlite : row.betrag),
                                QLatin1String(row.isbn),
                                js ? QStringLiteral("number number number number") : QStringLiteral("-")}
                        .join(u'|');
    }
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("id"), QStringLiteral("gross"),
                              QStringLiteral("betrag"), QStringLiteral("isbn"), QStringLiteral("art")};
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);

    expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
}

INSTANTIATE_TEST_SUITE_P(Targets, ScriptComputesTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(Languages)),
                         targetAndLanguage);

// Ids made at the same moment stand side by side: an order's and its invoice's 19-digit ids
// share the Double that JScript has for either. The unchanged generated conversion writes each
// back into the column that the job maps its source column to, in JScript as in VBScript, and
// an update run finds every row again.
class NeighbouringIdsTest : public TargetAndLanguageTest
{
};

TEST_P(NeighbouringIdsTest, EachIdArrivesInItsOwnColumn)
{
    const auto &[t, l] = GetParam();
    if (const QString reason = useTables(Kind::Access, t.kind, QStringLiteral("Genau_Nachbarn")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, auftrag BIGINT, rechnung BIGINT)")
                         .arg(m_sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES (1, 1445078208190291968, 1445078208190291969), "
                                    "(2, 1445078208190291969, 1445078208190291968), (3, 7, 7)")
                         .arg(m_sourceTable)});
    prepareJob(m_sourceTable, m_targetTable, l.language, QString());
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("auftrag"), QStringLiteral("rechnung")};
    const QStringList expected{QStringLiteral("1|1445078208190291968|1445078208190291969"),
                               QStringLiteral("2|1445078208190291969|1445078208190291968"), QStringLiteral("3|7|7")};
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);
    expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
}

INSTANTIATE_TEST_SUITE_P(Targets, NeighbouringIdsTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(Languages)),
                         targetAndLanguage);

// A number that no column of the target holds, also once the store rounds it to the column's
// places, or that has more digits than a run carries, fails its record with a line that names
// the column and the value; the others arrive. An update run over the unchanged source fails the
// same record again and adds nothing.
struct RefusedCase
{
    const char *name;
    QString sourceColumn;   // on PostgreSQL
    QString targetColumn;   // the user's column, in SQLite's names; "" the run makes it
    const char *refused;    // the value that fails its record
    const char *taken;      // the value that is written
    bool textOfTheRun;      // the column the run makes on SQLite and Firebird is a text, which takes both
    const char *arrives = nullptr;   // what the column holds of the value taken, where the store rounds it
    bool beyondARun = false;         // more digits than a Decimal holds
    bool onFirebird = true;          // Firebird has the user's column (its exact numbers stop at 18 digits)
    bool text = false;               // the values are texts
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

const RefusedCase RefusedCases[] = {
    {"MoreDigitsThanARunCarries", QStringLiteral("NUMERIC(40,0)"), QString(),
     "1234567890123456789012345678901234567", "12345678901234567890123456789", true, nullptr, true},
    {"BeyondTheUsersDecimal", QStringLiteral("NUMERIC(20,0)"), QStringLiteral("DECIMAL(18,0)"),
     "99843381316300143376", "999999999999999999", false},
    {"BeyondASignedWholeNumber", QStringLiteral("NUMERIC(20,0)"), QStringLiteral("DECIMAL(18,0)"),
     "9223372036854775808", "-999999999999999999", false},
    {"RoundedPastTheUsersPlaces", QStringLiteral("NUMERIC(12,3)"), QStringLiteral("NUMERIC(10,2)"),
     "99999999.995", "99999999.994", false, "99999999.99"},
    {"RoundedPastTheUsersPlacesBelowZero", QStringLiteral("NUMERIC(12,3)"), QStringLiteral("NUMERIC(10,2)"),
     "-99999999.995", "-99999999.994", false, "-99999999.99"},
    {"RoundedPastTheUsersWholeNumber", QStringLiteral("NUMERIC(5,1)"), QStringLiteral("NUMERIC(3,0)"),
     "-999.5", "999.4", false, "999"},
    // psqlODBC describes such a column as it does one without declared digits.
    {"BeyondTheUsersNumeric28Places6", QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC(28,6)"),
     "12345678901234567890123", "-1234567890123456789012.1234565", false, "-1234567890123456789012.123457", false,
     false},
    // Characters counted, not bytes; blanks at the end the store may cut.
    {"TextLongerThanTheUsersColumn", QStringLiteral("VARCHAR(80)"), QStringLiteral("VARCHAR(12)"),
     "Dieser Text ist viel zu lang für eine Spalte, die nur zwölf Zeichen hält", "Genau zwölf.  ", false,
     "Genau zwölf.", false, true, true},
};

class RefusedNumberTest : public ExactNumberTest, public ::testing::WithParamInterface<std::tuple<ExactTarget, RefusedCase>>
{
};

TEST_P(RefusedNumberTest, TheRecordFailsWithALineNamingColumnAndValue)
{
    const auto &[t, c] = GetParam();
    // SQLite's numeric columns take any number, as the Double nearest it.
    if (t.kind == Kind::Access && !c.targetColumn.isEmpty())
        GTEST_SKIP() << "SQLite keeps any value";
    if (t.kind == Kind::Interbase && !c.onFirebird)
        GTEST_SKIP() << "Firebird has no such column";
    if (const QString reason = useTables(Kind::PostgresDsn, t.kind, QStringLiteral("Genau_Zu_Gross")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QString sourceTable = quoted(source, m_sourceTable);
    const auto literal = [&](const char *value) {
        return c.text ? u'\'' + QString::fromUtf8(value) + u'\'' : QString::fromUtf8(value);
    };
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, zahl %2)").arg(sourceTable, c.sourceColumn),
                     QStringLiteral("INSERT INTO %1 VALUES (1, %2), (2, %3)")
                         .arg(sourceTable, literal(c.refused), literal(c.taken))});
    if (!c.targetColumn.isEmpty()) {
        execAll(target, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 %4)")
                             .arg(quoted(target, m_targetTable), quoted(target, QStringLiteral("nr")),
                                  quoted(target, QStringLiteral("zahl")), c.targetColumn)});
    }
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    RunOutcome r = run();
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("zahl")};
    const QString taken = QStringLiteral("2|") + QString::fromUtf8(c.arrives ? c.arrives : c.taken);
    if (c.textOfTheRun && (t.kind == Kind::Access || t.kind == Kind::Interbase)) {
        EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
        const QStringList both{QStringLiteral("1|") + QLatin1String(c.refused), taken};
        EXPECT_EQ(shownRows(target, m_targetTable, columns), both);
        expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
        return;
    }
    const QString line = c.beyondARun
                             ? QStringLiteral("Der Wert „%1“ hat mehr Ziffern, als ein Lauf bei einer Zahl übertragen kann "
                                              "(höchstens 28 bis 29), und kann nicht in das Feld „zahl“ übernommen werden.")
                             : QStringLiteral("Der Wert „%1“ passt nicht zum Typ des Feldes „zahl“.");
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            updateBy(QStringLiteral("nr"));
            r = run();
        }
        EXPECT_EQ(r.errorCount, 1) << qPrintable(r.log);
        EXPECT_TRUE(r.log.contains(QStringLiteral("Übergabe von Datensatz 1\r\n"))) << qPrintable(r.log);
        // The run log shows a value of its first 57 characters.
        const QString refused = QString::fromUtf8(c.refused);
        EXPECT_TRUE(r.log.contains(line.arg(refused.size() > 60 ? refused.left(57) + QStringLiteral("...") : refused)))
            << qPrintable(r.log);
        EXPECT_EQ(shownRows(target, m_targetTable, columns), QStringList{taken}) << qPrintable(r.log);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedNumberTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(RefusedCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
                         });

// The job's own script, the generated one and a line of the user's, passes every whole
// number of 64 bits and every Double on unchanged, in either language: only a text column is
// cut (Left), a number never, where the target table is not there yet.
class ScriptPassesNumbersTest : public TargetAndLanguageTest
{
};

TEST_P(ScriptPassesNumbersTest, WholeNumbersAndDoublesArriveUnchanged)
{
    const auto &[t, l] = GetParam();
    if (const QString reason = useTables(Kind::Access, t.kind, QStringLiteral("Genau_Skript")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    struct Row
    {
        const char *gross;   // BIGINT, the key
        const char *kommazahl;   // DOUBLE
    };
    const Row rows[] = {{"1000000000000001", "123456789.12345679"},
                        {"1234567890123456", "0.30000000000000004"},
                        {"4503599627370497", "-1.7976931348623157e+308"},
                        {"9007199254740991", "-2.5e-300"},
                        {"9007199254740992", "1e+15"},
                        {"-9223372036854775808", "0.1"}};
    QStringList values;
    int nr = 0;
    for (const Row &row : rows) {
        values << QStringLiteral("(%1, %2, %3, 'w%1')").arg(++nr).arg(QLatin1String(row.gross), QLatin1String(row.kommazahl));
    }
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL, gross BIGINT NOT NULL PRIMARY KEY, "
                                    "kommazahl DOUBLE, wort VARCHAR(20))")
                         .arg(m_sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(m_sourceTable, values.join(u','))});
    prepareJob(m_sourceTable, m_targetTable, l.language,
               l.language == sclVBScript
                   ? QStringLiteral("\tDestination.Fields(\"wort\") = Source.Fields(\"wort\") & \"_v\"\r\n")
                   : QStringLiteral("\tDestination.Fields(\"wort\").Value = Source.Fields(\"wort\").Value + \"_v\";\r\n"));
    EXPECT_FALSE(job()->Script.contains(QStringLiteral("Left(Source.Fields(\"gross\")"))) << qPrintable(job()->Script);
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);

    const QStringList columns{QStringLiteral("nr"), QStringLiteral("gross"), QStringLiteral("kommazahl"),
                              QStringLiteral("wort")};
    QStringList expected;
    nr = 0;
    for (const Row &row : rows) {
        double d = 0;
        const char *text = row.kommazahl;
        std::from_chars(text, text + qstrlen(text), d);
        ++nr;
        vb::Decimal number;
        // A Double shows as the fewest digits that read back as it; beyond a Decimal's range
        // as VB writes it, which the comparison of its bits stands behind.
        const QString kommazahl = vb::Decimal::fromDoubleShortest(d, number) ? number.toString(u'.', false)
                                                                              : vb::CStr(vb::Variant(d));
        expected << QStringLiteral("%1|%2|%3|w%1_v").arg(nr).arg(QLatin1String(row.gross), kommazahl);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);
    // Every Double bit for bit.
    const QStringList bits = whileOpen(target, [&] {
        QStringList found;
        std::unique_ptr<ado::Recordset> rowsRead(target.Connection()->Execute(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                .arg(target.QuoteName(QStringLiteral("kommazahl")), target.QuoteName(m_targetTable),
                     target.QuoteName(QStringLiteral("nr")))));
        for (; !rowsRead->isEof(); rowsRead->MoveNext())
            found << QString::number(vb::CDbl(rowsRead->value(0)), 'g', 17);
        return found;
    });
    QStringList expectedBits;
    for (const Row &row : rows) {
        double d = 0;
        std::from_chars(row.kommazahl, row.kommazahl + qstrlen(row.kommazahl), d);
        expectedBits << QString::number(d, 'g', 17);
    }
    EXPECT_EQ(bits, expectedBits);

    expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("gross"));
}

INSTANTIATE_TEST_SUITE_P(Targets, ScriptPassesNumbersTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::ValuesIn(Languages)),
                         targetAndLanguage);

// A job whose source is the user's own statement on Firebird reads its exact numbers digit for
// digit, whatever stands around the statement; one that Firebird cannot read as a derived table
// (WITH LOCK, EXECUTE BLOCK) reads them through a Double, which the run log says once.
struct StatementCase
{
    const char *name;
    QString statement;    // over the table, in the names Firebird gives its columns
    const char *arrives;  // the amount in the table the run makes
    bool told;            // whether the run log says that its numbers have about 15 digits
};

void PrintTo(const StatementCase &c, std::ostream *os)
{
    *os << c.name;
}

const StatementCase StatementCases[] = {
    {"SemicolonAndComments",
     QStringLiteral("-- Beträge der Stadt\r\nSELECT nr, betrag FROM \"Genau_Abfrage\"; -- alle Zeilen"),
     "12345678901234.5678", false},
    {"WithLock", QStringLiteral("SELECT nr, betrag FROM \"Genau_Abfrage\" WITH LOCK"), "12345678901234.568", true},
    {"ExecuteBlock",
     QStringLiteral("EXECUTE BLOCK RETURNS (nr INTEGER, betrag NUMERIC(18,4)) AS BEGIN "
                    "FOR SELECT nr, betrag FROM \"Genau_Abfrage\" INTO :nr, :betrag DO SUSPEND; END"),
     "12345678901234.568", true},
    {"ForUpdate", QStringLiteral("SELECT nr, betrag FROM \"Genau_Abfrage\" FOR UPDATE"), "12345678901234.5678", false},
};

class StatementSourceTest : public ExactNumberTest, public ::testing::WithParamInterface<StatementCase>
{
};

TEST_P(StatementSourceTest, ExactNumbersArriveOrTheRunLogSaysWhyNot)
{
    const StatementCase &c = GetParam();
    if (const QString reason = useTables(Kind::Interbase, Kind::Interbase, QStringLiteral("Genau_Abfrage")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE \"Genau_Abfrage\" (nr INTEGER NOT NULL PRIMARY KEY, betrag NUMERIC(18,4))"),
                     QStringLiteral("INSERT INTO \"Genau_Abfrage\" VALUES (1, 12345678901234.5678)")});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    job()->JobSource()->setJobType(jitUDFView);
    job()->JobSource()->SQL = c.statement;
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(shownRows(*m_project.DestDataBase(), m_targetTable, {QStringLiteral("NR"), QStringLiteral("BETRAG")}),
              QStringList{QStringLiteral("1|") + QLatin1String(c.arrives)})
        << qPrintable(r.log);
    EXPECT_EQ(r.log.count(QStringLiteral("kommen nur mit etwa 15 gültigen Stellen an")), c.told ? 1 : 0) << qPrintable(r.log);
}

INSTANTIATE_TEST_SUITE_P(Statements, StatementSourceTest, ::testing::ValuesIn(StatementCases),
                         [](const auto &info) { return std::string(info.param.name); });

// An unsigned whole number arrives as its digits in the text column that a run makes for
// it where the target has no unsigned column, and an update run finds its row by it.
class UnsignedDigitsTest : public ExactNumberTest, public ::testing::WithParamInterface<ExactTarget>
{
};

TEST_P(UnsignedDigitsTest, TheDigitsArriveAndTheRowIsFoundAgain)
{
    const ExactTarget &t = GetParam();
    if (const QString reason = useTables(Kind::MySql, t.kind, QStringLiteral("Genau_Vorzeichenlos")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QStringList digits{"1000000000000001", "1234567890123456", "9007199254740992", "9007199254740993",
                             "18446744073709551615", "7"};
    QStringList values;
    for (const QString &d : digits)
        values << QStringLiteral("(%1, 'w%1')").arg(d);
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr BIGINT UNSIGNED NOT NULL PRIMARY KEY, wort VARCHAR(40))")
                         .arg(m_sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(m_sourceTable, values.join(u','))});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    QStringList expected;
    for (const QString &d : digits)
        expected << QStringLiteral("%1|w%1").arg(d);
    std::sort(expected.begin(), expected.end());
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("wort")};
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);

    expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected);
}

INSTANTIATE_TEST_SUITE_P(Targets, UnsignedDigitsTest, ::testing::ValuesIn(Targets),
                         [](const auto &info) { return std::string(info.param.name); });

// A row whose PostgreSQL numeric column was written from a Double is found again when it
// is written back, in a table without a key, where the source's primary key holds the Double.
struct DoubleColumnCase
{
    const char *name;
    QString column;          // the user's PostgreSQL column
    QStringList doubles;     // the Doubles, as SQLite reads them
};

void PrintTo(const DoubleColumnCase &c, std::ostream *os)
{
    *os << c.name;
}

const DoubleColumnCase DoubleColumnCases[] = {
    {"NumericWithoutPlaces", QStringLiteral("NUMERIC"),
     {QStringLiteral("0.1"), QStringLiteral("7.13"), QStringLiteral("0.30000000000000004"),
      QStringLiteral("123456.789012345")}},
    {"Numeric20Places17", QStringLiteral("NUMERIC(20,17)"),
     {QStringLiteral("0.1"), QStringLiteral("7.13"), QStringLiteral("0.30000000000000004")}},
    {"Numeric30Places20", QStringLiteral("NUMERIC(30,20)"),
     {QStringLiteral("0.1"), QStringLiteral("7.13"), QStringLiteral("0.30000000000000004"),
      QStringLiteral("123456.789012345")}},
    {"Numeric20Places2", QStringLiteral("NUMERIC(20,2)"),
     {QStringLiteral("12345678901234567.89"), QStringLiteral("0.1")}},
};

class DoubleIntoNumericTest : public ExactNumberTest, public ::testing::WithParamInterface<DoubleColumnCase>
{
protected:
    static inline const QString Table = QStringLiteral("Genau_Messwerte");
};

TEST_P(DoubleIntoNumericTest, TheRowWrittenFromADoubleIsFoundAgain)
{
    const DoubleColumnCase &c = GetParam();
    if (const QString reason = configurePair(Kind::Access, Kind::PostgresDsn, Table, Table); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    QStringList values;
    for (const QString &d : c.doubles)
        values << QStringLiteral("('g', %1, 'n%2')").arg(d).arg(values.size());
    execAll(source, {QStringLiteral("CREATE TABLE %1 (geraet VARCHAR(10) NOT NULL, wert DOUBLE NOT NULL, "
                                    "name VARCHAR(40), PRIMARY KEY (geraet, wert))")
                         .arg(Table),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(Table, values.join(u','))});
    execAll(target, {QStringLiteral("CREATE TABLE %1 (geraet VARCHAR(10), wert %2, name VARCHAR(40))")
                         .arg(quoted(target, Table), c.column)});
    makeJobs(Table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);

    execAll(source, {QStringLiteral("UPDATE %1 SET name = name || '2'").arg(Table)});
    updateBy(QStringLiteral("geraet"));
    r = run();
    EXPECT_EQ(failedRecords(r.log), QList<int>()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0);
    const QStringList names = firstValues(target, QStringLiteral("SELECT name FROM %1 ORDER BY name").arg(quoted(target, Table)));
    QStringList expected;
    for (int i = 0; i < c.doubles.size(); ++i)
        expected << QStringLiteral("n%1").arg(i) + u'2';
    EXPECT_EQ(names, expected) << qPrintable(r.log);
}

INSTANTIATE_TEST_SUITE_P(Columns, DoubleIntoNumericTest, ::testing::ValuesIn(DoubleColumnCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A PostgreSQL NUMERIC without declared digits takes any number a run carries: its driver
// describes it as NUMERIC(28,6), which is no bound of the column's.
class UndeclaredNumericTest : public ExactNumberTest
{
};

TEST_F(UndeclaredNumericTest, TakesEveryNumberARunCarries)
{
    if (const QString reason = useTables(Kind::PostgresDsn, Kind::PostgresDsn, QStringLiteral("Genau_Ohne_Stellen"));
        !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QStringList numbers{QStringLiteral("79228162514264337593543950335"), QStringLiteral("-0.0000000000000000000000000001"),
                              QStringLiteral("1234567890123456789012.345678")};
    QStringList values;
    for (const QString &n : numbers)
        values << QStringLiteral("(%1, %2)").arg(values.size() + 1).arg(n);
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, zahl NUMERIC)").arg(quoted(source, m_sourceTable)),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(quoted(source, m_sourceTable), values.join(u','))});
    execAll(target, {QStringLiteral("CREATE TABLE %1 (nr INTEGER, zahl NUMERIC)").arg(quoted(target, m_targetTable))});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    QStringList expected;
    for (int i = 0; i < numbers.size(); ++i)
        expected << QStringLiteral("%1|%2").arg(i + 1).arg(numbers.at(i));
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("zahl")};
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected);
    expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
}

// The table that a run makes from such a column takes every such number too, on every target,
// also where the column is of a domain over a domain over NUMERIC: NUMERIC on PostgreSQL,
// DECIMAL(65,30) on MySQL and MariaDB, a text of the digits on Firebird; SQLite keeps the Double
// nearest a number with places, as in any of its numeric columns, and a whole number beyond 64
// bits as the bytes of its digits. A column declared NUMERIC(28,6) keeps its bound. The user's
// own columns that hold such numbers take them alike.
class UndeclaredNumericTableTest : public ExactNumberTest,
                                   public ::testing::WithParamInterface<std::tuple<ExactTarget, bool>>
{
};

TEST_P(UndeclaredNumericTableTest, TheTableTakesEveryNumber)
{
    const auto &[t, usersTable] = GetParam();
    if (const QString reason = useTables(Kind::PostgresDsn, t.kind, QStringLiteral("Genau_Ohne_Stellen")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QStringList numbers{QStringLiteral("0.2897291032884253"),
                              QStringLiteral("1.0000005"),
                              QStringLiteral("123456789.123456789"),
                              QStringLiteral("-0.000000000000000001"),
                              QStringLiteral("79228162514264337593543950335"),
                              QStringLiteral("-0.0000000000000000000000000001"),
                              QStringLiteral("-7.9228162514264337593543950335"),
                              QStringLiteral("1234567890123456789012345678"),
                              QStringLiteral("0")};
    // The declared column holds the numbers of its 28 digits and 6 places.
    const QStringList declared{QStringLiteral("-1234567890123456789012.123456"), QStringLiteral("0.000001")};
    // The user's columns: Firebird's exact numbers stop at 18 digits, its texts take the digits.
    const bool firebird = t.kind == Kind::Interbase;
    const QString anyNumber = firebird ? QStringLiteral("VARCHAR(40)")
                              : isMariaDb(t.kind) ? QStringLiteral("DECIMAL(65,30)") : QStringLiteral("NUMERIC");
    if (usersTable) {
        execAll(target, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 %6, %4 %6, %5 %7)")
                             .arg(quoted(target, m_targetTable), quoted(target, QStringLiteral("nr")),
                                  quoted(target, QStringLiteral("zahl")), quoted(target, QStringLiteral("bereich")),
                                  quoted(target, QStringLiteral("fest")), anyNumber,
                                  firebird ? anyNumber : QStringLiteral("NUMERIC(28,6)"))});
    }
    QStringList values;
    for (int i = 0; i < numbers.size(); ++i)
        values << QStringLiteral("(%1, %2, %2, %3)").arg(i + 1).arg(numbers.at(i), declared.at(i % declared.size()));
    const QString sourceTable = quoted(source, m_sourceTable);
    execAll(source, {QStringLiteral("DROP DOMAIN IF EXISTS genau_betrag CASCADE"),
                     QStringLiteral("CREATE DOMAIN genau_betrag AS NUMERIC"),
                     QStringLiteral("CREATE DOMAIN genau_betrag_aussen AS genau_betrag"),
                     QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, zahl NUMERIC, "
                                    "bereich genau_betrag_aussen, fest NUMERIC(28,6))")
                         .arg(sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(sourceTable, values.join(u','))});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);

    // Firebird's exact numbers stop at 18 digits: every column is a text of the digits there.
    const bool text = t.kind == Kind::Interbase;
    QStringList expected;
    for (int i = 0; i < numbers.size(); ++i) {
        const QString number = keptBy(t.kind, numbers.at(i), text);
        expected << QStringLiteral("%1|%2|%2|%3").arg(i + 1).arg(number, keptBy(t.kind, declared.at(i % declared.size()), text));
    }
    std::sort(expected.begin(), expected.end());
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("zahl"), QStringLiteral("bereich"), QStringLiteral("fest")};
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);
    if (t.kind == Kind::PostgresDsn && !usersTable) {
        const QStringList types = firstValues(
            target, QStringLiteral("SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = "
                                   "to_regclass(quote_ident('%1')) AND attname IN ('zahl', 'bereich', 'fest') ORDER BY attnum")
                        .arg(m_targetTable));
        EXPECT_EQ(types, (QStringList{QStringLiteral("numeric"), QStringLiteral("numeric"), QStringLiteral("numeric(28,6)")}));
    }

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, UndeclaredNumericTableTest,
                         ::testing::Combine(::testing::ValuesIn(Targets), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "_UsersTable" : "_MadeTable");
                         });

// A SQLite column of numeric affinity without declared digits (NUMERIC, DECIMAL, NUMBER) holds
// any number, with its places: the table that a run makes from it holds them too, where
// before it got a column of 18 digits and no places, and 0.5 arrived as 1.
class UndeclaredSqliteNumericTableTest : public ExactNumberTest, public ::testing::WithParamInterface<ExactTarget>
{
};

TEST_P(UndeclaredSqliteNumericTableTest, TheTableARunMakesTakesEveryNumber)
{
    const ExactTarget &t = GetParam();
    if (const QString reason = useTables(Kind::Access, t.kind, QStringLiteral("Genau_Ohne_Stellen")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QStringList numbers{QStringLiteral("0.5"), QStringLiteral("0.2897291032884253"),
                              QStringLiteral("-123456789.125"), QStringLiteral("-0.000001"),
                              QStringLiteral("1234567890123456789"), QStringLiteral("0")};
    QStringList values;
    for (int i = 0; i < numbers.size(); ++i)
        values << QStringLiteral("(%1, %2, %2, %2, 12.5)").arg(i + 1).arg(numbers.at(i));
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, zahl NUMERIC, betrag DECIMAL, "
                                    "wert NUMBER, fest NUMERIC(10,2))")
                         .arg(quoted(source, m_sourceTable)),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(quoted(source, m_sourceTable), values.join(u','))});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);

    const bool text = t.kind == Kind::Interbase;
    QStringList expected;
    for (int i = 0; i < numbers.size(); ++i)
        expected << QStringLiteral("%1|%2|%2|%2|%3").arg(i + 1).arg(keptBy(t.kind, numbers.at(i), text), QStringLiteral("12.5"));
    std::sort(expected.begin(), expected.end());
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("zahl"), QStringLiteral("betrag"), QStringLiteral("wert"),
                              QStringLiteral("fest")};
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);
    expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
}

INSTANTIATE_TEST_SUITE_P(Targets, UndeclaredSqliteNumericTableTest, ::testing::ValuesIn(Targets),
                         [](const auto &info) { return std::string(info.param.name); });

// SQLite keeps any value in any column: a column declared with "INT" (INTEREST_RATE too) may
// hold reals and whole numbers beyond the declared width, a MONEY column numbers of more than
// four places. Each value arrives as SQLite holds it, in the table that a run makes from such
// a column (made after what the column holds) and in the user's own columns that hold it;
// SQLite's own columns, whatever they declare, take it as they held it in the source.
struct SqliteColumn
{
    const char *name;
    const char *declared;            // in the source
    QStringList values;              // by row, as SQL literals; "NULL" for none
    const char *onServers;           // the user's column on PostgreSQL and MariaDB
    const char *onFirebird;          // and on Firebird
    QStringList arrives = {};        // by row, where it is not the literal
};

const SqliteColumn SqliteColumns[] = {
    {"zins", "INTEREST_RATE", {"0.0375", "1.19", "12.5", "-0.5", "3"}, "DOUBLE PRECISION", "DOUBLE PRECISION"},
    {"menge", "INT", {"5000000000", "7", "-2147483649", "0", "NULL"}, "BIGINT", "BIGINT"},
    // Reals beside a whole number that no Double holds: exact numbers, each as it is.
    {"gross", "BIGINT", {"12345.678", "9007199254740993", "3", "-0.25", "NULL"}, "DECIMAL(30,10)", "VARCHAR(40)"},
    {"betrag", "MONEY", {"-0.2923805625402023", "0.00005", "12.5", "10", "0"}, "DECIMAL(30,20)", "DECIMAL(18,16)"},
    // Four places at most: Currency, as the column declares.
    {"kurs", "CURRENCY", {"12.3456", "-0.5", "1", "0", "NULL"}, "DECIMAL(19,4)", "DECIMAL(18,4)"},
    // A whole number beyond 64 bits, which a run writes into SQLite's numeric columns as the
    // bytes of its digits: an exact number.
    {"code", "INT", {"CAST('1234567890123456789012345678' AS BLOB)", "1", "NULL", "-5", "0"}, "DECIMAL(30,0)",
     "VARCHAR(40)", {"1234567890123456789012345678", "1", "NULL", "-5", "0"}},
};

class SqliteHeldValuesTest : public ExactNumberTest, public ::testing::WithParamInterface<std::tuple<ExactTarget, bool>>
{
};

TEST_P(SqliteHeldValuesTest, EveryValueArrivesAsSqliteHoldsIt)
{
    const auto &[t, usersTable] = GetParam();
    if (const QString reason = useTables(Kind::Access, t.kind, QStringLiteral("Gespeichert")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    QStringList declared{QStringLiteral("nr INTEGER NOT NULL PRIMARY KEY")};
    QStringList users{quoted(target, QStringLiteral("nr")) + QStringLiteral(" INTEGER")};
    QStringList columns{QStringLiteral("nr")};
    for (const SqliteColumn &c : SqliteColumns) {
        declared << QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.declared));
        // SQLite's own columns declare what the source does.
        const char *type = t.kind == Kind::Access ? c.declared : t.kind == Kind::Interbase ? c.onFirebird : c.onServers;
        users << quoted(target, QLatin1String(c.name)) + u' ' + QLatin1String(type);
        columns << QLatin1String(c.name);
    }
    QStringList rows;
    for (qsizetype row = 0; row < SqliteColumns[0].values.size(); ++row) {
        QStringList values{QString::number(row + 1)};
        for (const SqliteColumn &c : SqliteColumns)
            values << c.values.at(row);
        rows << u'(' + values.join(u',') + u')';
    }
    execAll(source, {QStringLiteral("CREATE TABLE %1 (%2)").arg(m_sourceTable, declared.join(u',')),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(m_sourceTable, rows.join(u','))});
    if (usersTable)
        execAll(target, {QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(target, m_targetTable), users.join(u','))});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);

    QStringList expected;
    for (qsizetype row = 0; row < SqliteColumns[0].values.size(); ++row) {
        QStringList values{QString::number(row + 1)};
        for (const SqliteColumn &c : SqliteColumns) {
            const QString value = (c.arrives.isEmpty() ? c.values : c.arrives).at(row);
            values << (value == u"NULL" ? QStringLiteral("-") : value);
        }
        expected << values.join(u'|');
    }
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        expectTheUpdateFindsEveryRow(m_targetTable, columns, QStringLiteral("nr"));
    }
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected);
}

// A real of such a column that the user's column cannot hold fails its record by name, as
// any value does; SQLite's own columns hold it.
TEST_P(SqliteHeldValuesTest, AValueTheUsersColumnCannotHoldFailsItsRecordByName)
{
    const auto &[t, usersTable] = GetParam();
    if (t.kind == Kind::Access || !usersTable)
        GTEST_SKIP() << "only the user's columns of a server refuse a number";
    if (const QString reason = useTables(Kind::Access, t.kind, QStringLiteral("Gespeichert")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, zins INTEREST_RATE)").arg(m_sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES (1, 123.456), (2, 12.5)").arg(m_sourceTable)});
    execAll(target, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 NUMERIC(4,2))")
                         .arg(quoted(target, m_targetTable), quoted(target, QStringLiteral("nr")),
                              quoted(target, QStringLiteral("zins")))});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 1) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Der Wert „123.456“ passt nicht zum Typ des Feldes „zins“."))) << qPrintable(r.log);
    EXPECT_EQ(shownRows(target, m_targetTable, {QStringLiteral("nr"), QStringLiteral("zins")}), QStringList{QStringLiteral("2|12.5")});
}

INSTANTIATE_TEST_SUITE_P(Targets, SqliteHeldValuesTest, ::testing::Combine(::testing::ValuesIn(Targets), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "_UsersTable" : "_MadeTable");
                         });

} // namespace

namespace {

using support::DbaseFieldBytes;
using support::dbaseRecords;
using support::dbaseTableBytes;

// The field descriptors of a dBase file.
QByteArray dbaseDescriptors(const QByteArray &file)
{
    return file.mid(32, qFromLittleEndian<quint16>(file.constData() + 8) - 32);
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(fileName);
    return file.readAll();
}

struct DbaseSource
{
    const char *name;
    Kind kind;
};

void PrintTo(const DbaseSource &s, std::ostream *os)
{
    *os << s.name;
}

const DbaseSource DbaseSources[] = {{"FromMariaDb", Kind::MySql}, {"FromSqlite", Kind::Access}};

class DbaseTargetTest : public ExactNumberTest, public ::testing::WithParamInterface<DbaseSource>
{
protected:
    // The source's table of that name, and a folder of Paradox and dBase tables as the target,
    // whose table of the test is the file "<name>_Ziel.dbf"; "" or why the source is not here.
    QString useDbaseTarget(const QString &name)
    {
        if (const QString reason = useTables(GetParam().kind, Kind::Access, name); !reason.isEmpty())
            return reason;
        CDatabase &target = *m_project.DestDataBase();
        target.Clear();
        target.setDatabaseDirection(dbdTarget);
        target.setDatabaseType(dbtParadox);
        target.DatabaseFileName = m_targetDir.filePath(QStringLiteral("Tabellen"));
        QDir().mkpath(target.DatabaseFileName);
        m_dbaseFile = QDir(target.DatabaseFileName).filePath(m_targetTable + QStringLiteral(".dbf"));
        return QString();
    }

    // The number as the source keeps it, with every place of a field of so many.
    QByteArray inField(const char *digits, int places) const
    {
        QString kept = keptBy(GetParam().kind, QLatin1String(digits), false, true);
        if (places > 0) {
            if (!kept.contains(u'.'))
                kept += u'.';
            kept += QString(places - int(kept.size() - kept.indexOf(u'.') - 1), u'0');
        }
        return kept.toLatin1();
    }

    QString m_dbaseFile;
};

// The table of another program with fields of 20 whole digits, of cents, of a rate with four
// places and of 20 places with cents: the run keeps every field, writes each number with its
// digits, rounded only to the field's places (half away from zero), and fails by name the
// records of a number that a field cannot hold, with its sign or once it is rounded. The
// update run over the unchanged source then changes no byte of a record.
TEST_P(DbaseTargetTest, AnotherProgramsTableKeepsItsFieldsAndTheDigits)
{
    if (const QString reason = useDbaseTarget(QStringLiteral("Genau_Dbase")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    const QList<DbaseFieldBytes> fields{{"ID", 'N', 20, 0}, {"BETRAG", 'N', 12, 2}, {"KURS", 'N', 10, 4}, {"GROSS", 'N', 20, 2}};
    const QByteArray original = dbaseTableBytes(fields, {{"1", "-12.50", "0.5000", "0.00"}});
    {
        QFile file(m_dbaseFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    struct Row
    {
        const char *id, *betrag, *kurs, *gross;
        const char *kurs4;   // the rate with the field's four places, where rounding gives them
    };
    const Row rows[] = {
        {"999999999999999999", "99999999.99", "2.00005", "12345678901234567.89", "2.0001"},
        {"1234567890123456789", "999999999.99", "99999.9999", "-1234567890123456.78", nullptr},
        {"-999999999999999999", "-0.01", "-2.00005", "0", "-2.0001"},
    };
    // Numbers no field holds: a sign beyond the width, a rate that rounds past it.
    const Row refused[] = {{"7", "-999999999.99", "1", "1", nullptr}, {"8", "1", "99999.99995", "1", nullptr}};
    CDatabase &source = *m_project.SourceDataBase();
    QStringList values;
    for (const Row &row : rows)
        values << QStringLiteral("(%1, %2, %3, %4)").arg(row.id, row.betrag, row.kurs, row.gross);
    for (const Row &row : refused)
        values << QStringLiteral("(%1, %2, %3, %4)").arg(row.id, row.betrag, row.kurs, row.gross);
    execAll(source, {QStringLiteral("CREATE TABLE %1 (id DECIMAL(20,0) NOT NULL PRIMARY KEY, betrag DECIMAL(12,2), "
                                    "kurs DECIMAL(12,5), gross DECIMAL(20,2))")
                         .arg(m_sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(m_sourceTable, values.join(u','))});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 2) << qPrintable(r.log);
    EXPECT_EQ(failedRecords(r.log).size(), 2) << qPrintable(r.log);
    for (const auto &[value, field] : {std::pair{"-999999999.99", "BETRAG"}, std::pair{"99999.99995", "KURS"}}) {
        vb::Decimal number;
        vb::Decimal::fromText(QString::fromLatin1(value), number);
        EXPECT_TRUE(r.log.contains(QStringLiteral("Der Wert „%1“ passt nicht zum Typ des Feldes „%2“.")
                                       .arg(vb::CStr(vb::Variant(number)), QLatin1String(field))))
            << value << "\n" << qPrintable(r.log);
    }

    const QByteArray copied = fileBytes(m_dbaseFile);
    EXPECT_EQ(dbaseDescriptors(copied), dbaseDescriptors(original));
    QByteArrayList expected{dbaseRecords(original).at(0)};
    for (const Row &row : rows) {
        expected << ' ' + inField(row.id, 0).rightJustified(20) + inField(row.betrag, 2).rightJustified(12)
                        + (row.kurs4 ? QByteArray(row.kurs4) : inField(row.kurs, 4)).rightJustified(10)
                        + inField(row.gross, 2).rightJustified(20);
    }
    QByteArrayList records = dbaseRecords(copied);
    std::sort(records.begin(), records.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(records, expected);

    execAll(source, {QStringLiteral("DELETE FROM %1 WHERE id IN (7, 8)").arg(m_sourceTable)});
    updateBy(QStringLiteral("id"));
    r = run();
    EXPECT_EQ(failedRecords(r.log), QList<int>()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0);
    const QByteArray updated = fileBytes(m_dbaseFile);
    EXPECT_EQ(dbaseDescriptors(updated), dbaseDescriptors(original));
    EXPECT_EQ(dbaseRecords(updated), dbaseRecords(copied));
}

// A dBase table made from the columns a run carries gives an exact number a field of all its
// digits, its point and its sign: a DECIMAL(18,0) a numeric field of 19 places, a DECIMAL(20,0),
// for which no numeric field is wide enough, a text field of its digits. Ids of 19 and 20
// digits (as the source keeps them) and keys of 18 arrive whole, and an update run by either
// finds every row.
TEST_P(DbaseTargetTest, ATableMadeFromExactColumnsHoldsEveryDigit)
{
    if (const QString reason = useDbaseTarget(QStringLiteral("Genau_Dbase_Neu")); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    {
        ado::files::DbaseTableWriter writer(m_dbaseFile, {{QStringLiteral("nr"), ado::adNumeric, 19, 20, 0},
                                                          {QStringLiteral("schluessel"), ado::adNumeric, 19, 18, 0},
                                                          {QStringLiteral("name"), ado::adVarWChar, 20}});
        writer.commit();
    }
    const QStringList rows{QStringLiteral("1234567890123456789|999999999999999999|a"),
                           QStringLiteral("-9999999999999999999|-999999999999999999|b"),
                           QStringLiteral("99999999999999999999|1|c")};
    QStringList values;
    for (const QString &row : rows) {
        const QStringList v = row.split(u'|');
        values << QStringLiteral("(%1, %2, '%3')").arg(v.at(0), v.at(1), v.at(2));
    }
    CDatabase &source = *m_project.SourceDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr DECIMAL(20,0), schluessel DECIMAL(18,0) NOT NULL PRIMARY KEY, "
                                    "name VARCHAR(20))")
                         .arg(m_sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(m_sourceTable, values.join(u','))});
    prepareJob(m_sourceTable, m_targetTable, sclVBScript, QString());
    const RunOutcome r = run();
    ASSERT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QStringList columns{QStringLiteral("nr"), QStringLiteral("schluessel"), QStringLiteral("name")};
    QStringList expected;
    for (const QString &row : rows) {
        QStringList v = row.split(u'|');
        v[0] = keptBy(GetParam().kind, v.at(0), false, true);
        expected << v.join(u'|');
    }
    std::sort(expected.begin(), expected.end());
    CDatabase &target = *m_project.DestDataBase();
    EXPECT_EQ(shownRows(target, m_targetTable, columns), expected) << qPrintable(r.log);

    for (const QString &key : {QStringLiteral("schluessel"), QStringLiteral("nr")}) {
        SCOPED_TRACE(qPrintable(key));
        expectTheUpdateFindsEveryRow(m_targetTable, columns, key);
        EXPECT_EQ(shownRows(target, m_targetTable, columns), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, DbaseTargetTest, ::testing::ValuesIn(DbaseSources),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
