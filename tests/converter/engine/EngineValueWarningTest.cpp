// Values that a target cannot hold as they are: each arrives as the target keeps it and is
// named in the run log with its record and column, never changed without a word.

#include <QRegularExpression>

#include "EngineFixture.h"

using namespace enginetest;

namespace {

const QString Table = QStringLiteral("Engine_Werte");

// The record with a tiny number and a text with a NUL character in it, a plain one, one
// whose number is beyond the range of single precision, and one with the smallest number a
// double holds. Each number stands in a column of double precision and in one declared of
// single precision, which SQLite fills with the double all the same.
const QStringList SourceStatements{
    QStringLiteral("CREATE TABLE Engine_Werte (nr INTEGER NOT NULL PRIMARY KEY, f DOUBLE, s SINGLE, t VARCHAR(100))"),
    QStringLiteral("INSERT INTO Engine_Werte VALUES (1, 1e-50, 1e-50, 'a' || char(0) || 'b')"),
    QStringLiteral("INSERT INTO Engine_Werte VALUES (2, 1.5, 1.5, 'ok')"),
    QStringLiteral("INSERT INTO Engine_Werte VALUES (3, 1e50, 1e50, 'x')"),
    QStringLiteral("INSERT INTO Engine_Werte VALUES (4, 4.94e-324, 4.94e-324, 'y')"),
};

struct TargetCase
{
    const char *name;
    Kind kind;
    const char *singleType;   // the target's type of single precision
    bool holdsNul;            // texts may hold the character 0
};

const TargetCase ValueTargets[] = {{"Sqlite", Kind::Access, "SINGLE", true},
                                   {"MySql", Kind::MySql, "FLOAT", true},
                                   {"MariaDbDsn", Kind::MariaDbDsn, "FLOAT", true},
                                   {"Postgres", Kind::PostgresDsn, "REAL", false},
                                   {"Firebird", Kind::Interbase, "FLOAT", true}};

class TargetValueTest : public SqliteToTargetTest, public ::testing::WithParamInterface<TargetCase>
{
protected:
    struct Row
    {
        double f;
        double s;
        QString t;
    };

    // The target's rows by number: the numbers and the text as they are read back.
    QMap<int, Row> targetRows()
    {
        CDatabase &target = *m_project.DestDataBase();
        const QString table = quotedTable();
        return whileOpen(target, [&] {
            QMap<int, Row> found;
            std::unique_ptr<ado::Recordset> rows(target.Connection()->Execute(QStringLiteral("SELECT * FROM ") + table));
            for (; !rows->isEof(); rows->MoveNext()) {
                found.insert(vb::CLng(rows->value(0)),
                             {vb::CDbl(rows->value(1)), vb::CDbl(rows->value(2)), vb::CStr(rows->value(3))});
            }
            return found;
        });
    }
};

// What the run log says of a record's column.
QRegularExpression warning(int record, const char *column, const QString &text, const QString &table = Table)
{
    return QRegularExpression(QStringLiteral("Warnung: Tabelle „%1“, Datensatz %2, Spalte „%3“: %4")
                                  .arg(table)
                                  .arg(record)
                                  .arg(QLatin1String(column), QRegularExpression::escape(text)),
                              QRegularExpression::CaseInsensitiveOption);
}

TEST_P(TargetValueTest, WhatTheTargetCannotHoldIsNamed)
{
    const TargetCase &c = GetParam();
    CDatabase &target = *m_project.DestDataBase();
    const QString reason = useStores(c.kind, Table);
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    execAll(*m_project.SourceDataBase(), SourceStatements);
    execAll(target, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, f %2, s %2, t VARCHAR(100))")
                         .arg(quotedTable(), QLatin1String(c.singleType))});
    makeJobs(Table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);

    const RunOutcome r = run();
    const QMap<int, Row> rows = targetRows();

    // A number that single precision holds only as 0 arrives as 0, named, from either column.
    for (const char *column : {"f", "s"}) {
        EXPECT_TRUE(r.log.contains(warning(1, column, QStringLiteral("die Zahl 1E-50 ist zu klein"))))
            << qPrintable(r.log);
        EXPECT_TRUE(r.log.contains(warning(4, column, QStringLiteral("die Zahl 4.94065645841247E-324 ist zu klein"))))
            << qPrintable(r.log);
    }
    for (const int record : {1, 4}) {
        ASSERT_TRUE(rows.contains(record)) << qPrintable(r.log);
        EXPECT_EQ(rows.value(record).f, 0.0) << record;
        EXPECT_EQ(rows.value(record).s, 0.0) << record;
    }
    // One beyond its range is named too, whether the record fails on it or the store keeps
    // what it can.
    EXPECT_TRUE(r.log.contains(warning(3, "f", QStringLiteral("die Zahl 1E+50 liegt außerhalb")))
                || r.log.contains(QStringLiteral("Der Wert „1E+50“ passt nicht zum Typ des Feldes")))
        << qPrintable(r.log);
    EXPECT_EQ(rows.value(2).f, 1.5);
    EXPECT_EQ(rows.value(2).s, 1.5);
    EXPECT_EQ(rows.value(2).t, QStringLiteral("ok"));
    EXPECT_FALSE(r.log.contains(QRegularExpression(QStringLiteral("Datensatz 2, Spalte")))) << qPrintable(r.log);

    // A text with the character 0 arrives whole where the store holds it, else without the
    // character, named.
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    if (c.holdsNul) {
        EXPECT_EQ(rows.value(1).t, withNul);
        EXPECT_FALSE(r.log.contains(QStringLiteral("Spalte „t“"), Qt::CaseInsensitive)) << qPrintable(r.log);
    } else {
        EXPECT_EQ(rows.value(1).t, QStringLiteral("ab"));
        EXPECT_TRUE(r.log.contains(warning(1, "t", QStringLiteral("das Zeichen mit dem Code 0")))) << qPrintable(r.log);
    }
}

// A case of any of the tables below by its name.
const auto CaseName = [](const auto &info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Targets, TargetValueTest, ::testing::ValuesIn(ValueTargets), CaseName);

// Whatever a MariaDB target's FLOAT and Boolean columns get, from a column of any kind of
// source or from the record's script, on either page: a number that single precision holds
// only as 0 is named, and true arrives as the server's TRUE (1), which its own comparison
// finds, in a column declared BOOLEAN (TINYINT(1)) as in one declared BIT(1).
struct OriginCase
{
    const char *name;
    Kind source;           // a database source, unless fileType names a file store
    int fileType = 0;      // dbtExcel, dbtParadox
    int language = 0;      // the record's script makes the values, not the source's columns
    // The smallest number the source holds that a Single holds only as 0: Firebird refuses
    // the denormal ones.
    const char *tiny = "4.94065645841247E-324";
};

class MariaDbTargetTest : public SqliteToTargetTest,
                          public ::testing::WithParamInterface<std::tuple<OriginCase, Kind>>
{
protected:
    const OriginCase &origin() const { return std::get<0>(GetParam()); }

    void TearDown() override
    {
        SqliteToTargetTest::TearDown();
        if (m_sourceMade && origin().fileType == 0)
            tryExecAll(*m_project.SourceDataBase(), {QStringLiteral("DROP TABLE ") + quoted(*m_project.SourceDataBase(), SourceTable)});
    }

    // Configures the source; "" or why its kind is not here.
    QString configureSource()
    {
        CDatabase &source = *m_project.SourceDataBase();
        switch (origin().fileType) {
        case dbtExcel:
            source.setDatabaseType(dbtExcel);
            source.DatabaseFileName = m_dir.filePath(QStringLiteral("Quelle.xlsx"));
            return QString();
        case dbtParadox:
            source.setDatabaseType(dbtParadox);
            source.DatabaseFileName = m_dir.filePath(QStringLiteral("Tabellen"));
            QDir().mkpath(source.DatabaseFileName);
            return QString();
        default:
            return configure(source, origin().source, m_dir, QStringLiteral("quelle.mdb"));
        }
    }

    // The source's statements run through a connection of their own: a file store is
    // written as its provider writes the format.
    void fillSource(const QStringList &statements)
    {
        CDatabase &source = *m_project.SourceDataBase();
        if (origin().fileType == 0) {
            execAll(source, statements);
            return;
        }
        ado::Connection connection;
        connection.setMode(ado::adModeReadWrite);
        connection.Open(source.ConnectionString());
        for (const QString &statement : statements)
            delete connection.Execute(statement);
        connection.Close();
    }

    // The numbers of the target's rows that the condition finds, by the server's comparison.
    QStringList rowsWhere(const QString &condition)
    {
        return firstValues(*m_project.DestDataBase(),
                           QStringLiteral("SELECT nr FROM %1 WHERE %2 ORDER BY nr").arg(quotedTable(), condition));
    }

    static inline const QString SourceTable = QStringLiteral("Engine Herkunft");
    bool m_sourceMade = false;
};

TEST_P(MariaDbTargetTest, TheTinyNumberIsNamedAndTrueIsTrue)
{
    const OriginCase &c = origin();
    CDatabase &target = *m_project.DestDataBase();
    target.setDatabaseDirection(dbdTarget);
    for (const QString &reason : {configureSource(), configure(target, std::get<1>(GetParam()), m_targetDir,
                                                              QStringLiteral("ziel.mdb"))}) {
        if (!reason.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(reason);
    }
    m_targetTable = QStringLiteral("Engine_Herkunft");
    m_sourceMade = true;
    TearDown();
    // A workbook not written yet is quoted as its provider quotes.
    const QString table = c.fileType ? u'"' + SourceTable + u'"' : quoted(*m_project.SourceDataBase(), SourceTable);
    const bool scripted = c.language != 0;
    // A script makes the first record's values from others.
    fillSource({QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, d %2, w BOOLEAN, b BOOLEAN)")
                    .arg(table, c.fileType ? QStringLiteral("DOUBLE") : QStringLiteral("DOUBLE PRECISION")),
                QStringLiteral("INSERT INTO %1 VALUES (1, %2, %3, %3)")
                    .arg(table, scripted ? QStringLiteral("1.5") : QLatin1String(c.tiny),
                         scripted ? QStringLiteral("FALSE") : QStringLiteral("TRUE")),
                QStringLiteral("INSERT INTO %1 VALUES (2, 1.5, FALSE, FALSE)").arg(table)});
    execAll(target, {QStringLiteral("CREATE TABLE Engine_Herkunft (nr INTEGER NOT NULL PRIMARY KEY, d FLOAT, "
                                    "w BOOLEAN, b BIT(1))")});
    makeJobs(SourceTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    ASSERT_EQ(job()->JobDest()->ItemObjectName(), m_targetTable);
    if (c.language == sclVBScript) {
        convertIn(c.language, QStringLiteral("\tIf CLng(Source.Fields(\"nr\")) = 1 Then Destination.Fields(\"d\") = %1 : "
                                             "Destination.Fields(\"w\") = True : Destination.Fields(\"b\") = True\r\n")
                                  .arg(QLatin1String(c.tiny)));
    } else if (c.language == sclJavaScript) {
        convertIn(c.language, QStringLiteral("\tif (Source.Fields(\"nr\").Value == 1) { Destination.Fields(\"d\").Value = %1; "
                                             "Destination.Fields(\"w\").Value = true; Destination.Fields(\"b\").Value = true; }\r\n")
                                  .arg(QLatin1String(c.tiny)));
    }

    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_TRUE(r.log.contains(
        warning(1, "d", QStringLiteral("die Zahl %1 ist zu klein").arg(QLatin1String(c.tiny)), m_targetTable)))
        << qPrintable(r.log);
    EXPECT_EQ(rowsWhere(QStringLiteral("d = 0")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rowsWhere(QStringLiteral("w = TRUE AND b = TRUE")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rowsWhere(QStringLiteral("w = FALSE AND b = FALSE")), QStringList{QStringLiteral("2")});
}

INSTANTIATE_TEST_SUITE_P(
    Origins, MariaDbTargetTest,
    ::testing::Combine(::testing::Values(OriginCase{"Sqlite", Kind::Access},
                                         OriginCase{"SqliteOdbc", Kind::SqliteDsn},
                                         OriginCase{"MariaDb", Kind::MySql},
                                         OriginCase{"MariaDbDsn", Kind::MariaDbDsn},
                                         OriginCase{"Postgres", Kind::PostgresDsn},
                                         OriginCase{"Firebird", Kind::Interbase, 0, 0, "1E-300"},
                                         OriginCase{"Excel", Kind::Access, dbtExcel},
                                         OriginCase{"Paradox", Kind::Access, dbtParadox},
                                         OriginCase{"VBScript", Kind::Access, 0, sclVBScript},
                                         OriginCase{"JScript", Kind::Access, 0, sclJavaScript}),
                       ::testing::Values(Kind::MySql, Kind::MariaDbDsn)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + "To" + livetest::kindName(std::get<1>(info.param));
    });

// A MariaDB source's texts arrive whole, whatever they hold: the character 0, letters beyond
// Latin-1, the empty text beside Null, more than the driver hands out at once.
class MariaDbSourceTest : public EngineTest
{
protected:
    void TearDown() override
    {
        if (m_configured)
            tryExecAll(*m_project.SourceDataBase(), {QStringLiteral("DROP TABLE IF EXISTS Engine_Texte")});
    }

    bool m_configured = false;
};

TEST_F(MariaDbSourceTest, TextsArriveWhole)
{
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QString reason = configure(source, Kind::MySql, m_dir, QStringLiteral("quelle.mdb"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    m_configured = true;
    TearDown();
    target.setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(target, Kind::Access, m_dir, QStringLiteral("ziel.mdb")), QString());
    execAll(source, {QStringLiteral("CREATE TABLE Engine_Texte (nr INTEGER NOT NULL PRIMARY KEY, t LONGTEXT, n INTEGER)"),
                     QStringLiteral("INSERT INTO Engine_Texte VALUES (1, CONCAT('a', CHAR(0), 'b'), 1), "
                                    "(2, 'Grüße €', 2), (3, '', 3), (4, NULL, 4), "
                                    "(5, CONCAT(REPEAT('x', 20000), CHAR(0), 'y'), 5)")});
    makeJobs(QStringLiteral("Engine_Texte"));
    ASSERT_EQ(m_project.Jobs()->Count(), 1);

    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const QList<vb::Variant> texts = whileOpen(target, [&] {
        QList<vb::Variant> found;
        std::unique_ptr<ado::Recordset> rows(
            target.Connection()->Execute(QStringLiteral("SELECT t, n FROM Engine_Texte ORDER BY nr")));
        for (; !rows->isEof(); rows->MoveNext()) {
            found << rows->value(0);
            EXPECT_EQ(vb::CLng(rows->value(1)), found.size());
        }
        return found;
    });
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts.at(0).stringValue(), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(texts.at(1).stringValue(), QStringLiteral("Grüße €"));
    EXPECT_TRUE(texts.at(2).isString() && texts.at(2).stringValue().isEmpty());
    EXPECT_TRUE(texts.at(3).isNull());
    EXPECT_EQ(texts.at(4).stringValue(), QString(20000, u'x') + QChar(0) + QStringLiteral("y"));
}

// Every width of a MariaDB source's whole numbers, signed and UNSIGNED, arrives at its extremes
// as its own number, on either page: in the target, by the target's own comparison, and as
// the record's script reads it. A BIGINT UNSIGNED beyond the signed range goes on as the text
// of its digits, which a text column of the target keeps as it is.
struct IntegerColumn
{
    const char *name;
    const char *mariaDbType;
    const char *postgresType;   // SQLite's is BIGINT, but for a text
    const char *smallest;
    const char *largest;
    const char *minusOne;   // what the row of small numbers holds
};

const QList<IntegerColumn> IntegerColumns{
    {"t", "TINYINT", "SMALLINT", "-128", "127", "-1"},
    {"tu", "TINYINT UNSIGNED", "SMALLINT", "0", "255", "1"},
    {"s", "SMALLINT", "INTEGER", "-32768", "32767", "-2"},
    {"su", "SMALLINT UNSIGNED", "INTEGER", "0", "65535", "2"},
    {"m", "MEDIUMINT", "INTEGER", "-8388608", "8388607", "-1"},
    {"mu", "MEDIUMINT UNSIGNED", "INTEGER", "0", "16777215", "1"},
    {"i", "INT", "BIGINT", "-2147483648", "2147483647", "-1"},
    {"iu", "INT UNSIGNED", "BIGINT", "0", "4294967295", "1"},
    {"b", "BIGINT", "BIGINT", "-9223372036854775808", "9223372036854775807", "-1"},
    {"bu", "BIGINT UNSIGNED", "TEXT", "0", "18446744073709551615", "1"},
};

// Into a MariaDB target the numbers go into a table of the run's, whose columns are the
// source's widths, signed or UNSIGNED, or into the user's table of the source's own types;
// the table has a name of its own, as the target is the source's database.
enum class IntegerTable { OfTheTest, MadeByTheRun };

struct IntegerCase
{
    const char *name;
    Kind source;
    Kind target;
    int language;
    IntegerTable table = IntegerTable::OfTheTest;

    friend void PrintTo(const IntegerCase &c, std::ostream *os) { *os << c.name; }
};

class MariaDbIntegerTest : public StorePairTest, public ::testing::WithParamInterface<IntegerCase>
{
protected:
    QString targetTable() const { return livetest::isMariaDb(GetParam().target) ? SourceTable + QStringLiteral("_Ziel") : SourceTable; }

    // The row's values in the order of the columns; row 4 is Null everywhere.
    static QStringList rowValues(int nr)
    {
        QStringList values;
        for (const IntegerColumn &c : IntegerColumns)
            values << QLatin1String(nr == 1 ? c.smallest : nr == 2 ? c.largest : c.minusOne);
        return values;
    }

    // The declared type of each column of the target's table, by name, and its texts' collation.
    QMap<QString, QString> targetColumnTypes()
    {
        CDatabase &target = *m_project.DestDataBase();
        return whileOpen(target, [&] {
            QMap<QString, QString> types;
            std::unique_ptr<ado::Recordset> rows(target.Connection()->Execute(
                QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, COLLATION_NAME FROM information_schema.COLUMNS WHERE "
                               "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'")
                    .arg(targetTable())));
            for (; !rows->isEof(); rows->MoveNext()) {
                types.insert(vb::CStr(rows->value(0)).toLower(),
                             vb::CStr(rows->value(1)).toLower()
                                 + (rows->value(2).isNull() ? QString() : u' ' + vb::CStr(rows->value(2))));
            }
            return types;
        });
    }

    static inline const QString SourceTable = QStringLiteral("Engine_Ganzzahlen");
};

TEST_P(MariaDbIntegerTest, EveryWidthArrivesAsItsOwnNumber)
{
    const IntegerCase &c = GetParam();
    if (const QString reason = configurePair(c.source, c.target, SourceTable, targetTable()); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const bool postgres = c.target == Kind::PostgresDsn;
    const bool mariaDb = livetest::isMariaDb(c.target);
    QStringList sourceColumns{QStringLiteral("nr INTEGER NOT NULL PRIMARY KEY")}, targetColumns = sourceColumns;
    for (const IntegerColumn &column : IntegerColumns) {
        const QString name = QLatin1String(column.name);
        sourceColumns << name + u' ' + QLatin1String(column.mariaDbType);
        const QLatin1String postgresType(column.postgresType);
        targetColumns << name + u' '
                             + (mariaDb ? QLatin1String(column.mariaDbType)
                                : postgres || postgresType == u"TEXT" ? postgresType : QLatin1String("BIGINT"));
    }
    sourceColumns << QStringLiteral("skript VARCHAR(400)");
    targetColumns << QStringLiteral("skript VARCHAR(400)");
    QStringList rows;
    for (int nr = 1; nr <= 3; ++nr)
        rows << QStringLiteral("(%1, %2, NULL)").arg(nr).arg(rowValues(nr).join(QStringLiteral(", ")));
    rows << QStringLiteral("(4%1)").arg(QStringLiteral(", NULL").repeated(IntegerColumns.size() + 1));
    execAll(source, {QStringLiteral("CREATE TABLE %1 (%2)").arg(SourceTable, sourceColumns.join(QStringLiteral(", "))),
                     QStringLiteral("INSERT INTO %1 VALUES %2").arg(SourceTable, rows.join(QStringLiteral(", ")))});
    const QString targetTable = quoted(target, this->targetTable());
    if (c.table == IntegerTable::OfTheTest)
        execAll(target, {QStringLiteral("CREATE TABLE %1 (%2)").arg(targetTable, targetColumns.join(QStringLiteral(", ")))});
    makeJobs(SourceTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    job()->JobDest()->setItemObjectName(this->targetTable());
    job()->JobDest()->CreateTable = c.table == IntegerTable::MadeByTheRun;
    // The script writes what it reads of every number into the text column, side by side.
    QStringList read;
    for (const IntegerColumn &column : IntegerColumns) {
        read << (c.language == sclVBScript ? QStringLiteral("Source.Fields(\"%1\")")
                                           : QStringLiteral("Source.Fields(\"%1\").Value"))
                    .arg(QLatin1String(column.name));
    }
    convertIn(c.language,
              c.language == sclVBScript
                  ? QStringLiteral("\tIf CLng(Source.Fields(\"nr\")) < 4 Then Destination.Fields(\"skript\") = %1\r\n")
                        .arg(read.join(QStringLiteral(" & \" \" & ")))
                  : QStringLiteral("\tif (Source.Fields(\"nr\").Value < 4) { Destination.Fields(\"skript\").Value = "
                                   "[%1].join(' '); }\r\n")
                        .arg(read.join(QStringLiteral(", "))));

    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    // The run's table names its columns as the source does, which Firebird then tells from
    // the same names unquoted.
    QHash<QString, QString> column;
    for (const QString &name : QStringList{QStringLiteral("nr"), QStringLiteral("skript")})
        column.insert(name, quoted(target, name));
    for (const IntegerColumn &integer : IntegerColumns)
        column.insert(QLatin1String(integer.name), quoted(target, QLatin1String(integer.name)));
    const QStringList missing = whileOpen(target, [&] {
        QStringList notFound;
        const auto finds = [&](int nr, const QString &condition) {
            std::unique_ptr<ado::Recordset> count(
                target.Connection()->Execute(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3 AND %4")
                                                 .arg(targetTable, column.value(QStringLiteral("nr")))
                                                 .arg(nr)
                                                 .arg(condition)));
            if (vb::CLng(count->value(0)) != 1)
                notFound << QStringLiteral("%1: %2").arg(nr).arg(condition);
        };
        for (int nr = 1; nr <= 4; ++nr) {
            const QStringList values = rowValues(nr);
            for (qsizetype i = 0; i < IntegerColumns.size(); ++i) {
                const QString name = column.value(QLatin1String(IntegerColumns.at(i).name));
                const QString literal = !mariaDb && qstrcmp(IntegerColumns.at(i).postgresType, "TEXT") == 0
                                            ? u'\'' + values.at(i) + u'\''
                                            : values.at(i);
                finds(nr, nr == 4 ? name + QStringLiteral(" IS NULL") : name + QStringLiteral(" = ") + literal);
            }
            // JScript reads each as a number, the Double nearest it, and writes that number's
            // digits (9223372036854776000 for 2^63 - 1).
            QStringList read = values;
            if (c.language == sclJavaScript) {
                for (QString &value : read) {
                    vb::Decimal shown;
                    vb::Decimal::fromDoubleShortest(value.toDouble(), shown);
                    value = shown.toString(u'.', false);
                }
            }
            const QString script = column.value(QStringLiteral("skript"));
            finds(nr, nr == 4 ? script + QStringLiteral(" IS NULL")
                              : script + QStringLiteral(" = '%1'").arg(read.join(u' ')));
        }
        return notFound;
    });
    EXPECT_EQ(missing, QStringList()) << qPrintable(r.log);
    if (c.table != IntegerTable::MadeByTheRun)
        return;
    if (!mariaDb) {
        // The largest numbers read back from the run's table as the source holds them.
        const QStringList largest = whileOpen(target, [&] {
            QStringList read, names;
            for (const IntegerColumn &integer : IntegerColumns)
                names << column.value(QLatin1String(integer.name));
            std::unique_ptr<ado::Recordset> row(target.Connection()->Execute(
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 2")
                    .arg(names.join(QStringLiteral(", ")), targetTable, column.value(QStringLiteral("nr")))));
            for (int i = 0; i < IntegerColumns.size(); ++i)
                read << vb::CStr(row->value(i));
            return read;
        });
        EXPECT_EQ(largest, rowValues(2));
        return;
    }
    // The run's table has each width as the source has it, and texts of the collation
    // that keeps them apart on this server.
    const QMap<QString, QString> types = targetColumnTypes();
    const QMap<QString, QString> expected{
        {QStringLiteral("nr"), QStringLiteral("int(11)")},
        {QStringLiteral("t"), QStringLiteral("tinyint(4)")},
        {QStringLiteral("tu"), QStringLiteral("tinyint(3) unsigned")},
        {QStringLiteral("s"), QStringLiteral("smallint(6)")},
        {QStringLiteral("su"), QStringLiteral("smallint(5) unsigned")},
        {QStringLiteral("m"), QStringLiteral("int(11)")},
        {QStringLiteral("mu"), QStringLiteral("int(10) unsigned")},
        {QStringLiteral("i"), QStringLiteral("int(11)")},
        {QStringLiteral("iu"), QStringLiteral("int(10) unsigned")},
        {QStringLiteral("b"), QStringLiteral("bigint(20)")},
        {QStringLiteral("bu"), QStringLiteral("bigint(20) unsigned")},
        {QStringLiteral("skript"), QStringLiteral("varchar(400) utf8mb4_nopad_bin")},
    };
    EXPECT_EQ(types, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MariaDbIntegerTest,
    ::testing::Values(IntegerCase{"MySqlToSqlite", Kind::MySql, Kind::Access, sclVBScript},
                      IntegerCase{"MySqlToPostgres", Kind::MySql, Kind::PostgresDsn, sclJavaScript},
                      IntegerCase{"MariaDbDsnToSqlite", Kind::MariaDbDsn, Kind::Access, sclJavaScript},
                      IntegerCase{"MariaDbDsnToPostgres", Kind::MariaDbDsn, Kind::PostgresDsn, sclVBScript},
                      IntegerCase{"MySqlToMariaDbDsnTableOfTheRun", Kind::MySql, Kind::MariaDbDsn, sclVBScript,
                                  IntegerTable::MadeByTheRun},
                      IntegerCase{"MariaDbDsnToMySqlTableOfTheRun", Kind::MariaDbDsn, Kind::MySql, sclJavaScript,
                                  IntegerTable::MadeByTheRun},
                      IntegerCase{"MySqlToSqliteTableOfTheRun", Kind::MySql, Kind::Access, sclJavaScript,
                                  IntegerTable::MadeByTheRun},
                      IntegerCase{"MariaDbDsnToPostgresTableOfTheRun", Kind::MariaDbDsn, Kind::PostgresDsn,
                                  sclVBScript, IntegerTable::MadeByTheRun},
                      IntegerCase{"MySqlToFirebirdTableOfTheRun", Kind::MySql, Kind::Interbase, sclVBScript,
                                  IntegerTable::MadeByTheRun},
                      IntegerCase{"MySqlToMySql", Kind::MySql, Kind::MySql, sclJavaScript},
                      IntegerCase{"MariaDbDsnToMariaDbDsn", Kind::MariaDbDsn, Kind::MariaDbDsn, sclVBScript}),
    CaseName);

// A MariaDB source's Booleans, declared BOOLEAN (TINYINT(1)) or BIT(1), make Boolean columns
// of a table that a run creates on MariaDB, so that a truth value of the record's script
// arrives there as the server's TRUE (1), in either language.
struct TruthCase
{
    const char *name;
    Kind source;
    Kind target;
    int language;

    friend void PrintTo(const TruthCase &c, std::ostream *os) { *os << c.name; }
};

class MariaDbTruthTest : public StorePairTest, public ::testing::WithParamInterface<TruthCase>
{
protected:
    static inline const QString SourceTable = QStringLiteral("Engine_Wahrheit");
    static inline const QString TargetTable = QStringLiteral("Engine_Wahrheit_Ziel");
};

TEST_P(MariaDbTruthTest, TrueArrivesAsTrueInATableOfTheRun)
{
    const TruthCase &c = GetParam();
    if (const QString reason = configurePair(c.source, c.target, SourceTable, TargetTable); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, b BOOLEAN, bit1 BIT(1), "
                                    "w BOOLEAN, wu TINYINT(1) UNSIGNED)")
                         .arg(SourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES (1, TRUE, b'1', FALSE, 0), (2, FALSE, b'0', FALSE, 200), "
                                    "(3, NULL, NULL, NULL, NULL)")
                         .arg(SourceTable)});
    makeJobs(SourceTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    job()->JobDest()->setItemObjectName(TargetTable);
    job()->JobDest()->CreateTable = true;
    convertIn(c.language,
              c.language == sclVBScript
                  ? QStringLiteral("\tIf CLng(Source.Fields(\"nr\")) = 1 Then Destination.Fields(\"w\") = True : "
                                   "Destination.Fields(\"wu\") = True\r\n")
                  : QStringLiteral("\tif (Source.Fields(\"nr\").Value == 1) { Destination.Fields(\"w\").Value = true; "
                                   "Destination.Fields(\"wu\").Value = true; }\r\n"));

    const RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    const auto rowsWhere = [&](const QString &condition) {
        return firstValues(target, QStringLiteral("SELECT nr FROM %1 WHERE %2 ORDER BY nr").arg(TargetTable, condition));
    };
    EXPECT_EQ(rowsWhere(QStringLiteral("b = TRUE AND bit1 = TRUE AND w = TRUE AND wu = TRUE")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rowsWhere(QStringLiteral("b = FALSE AND bit1 = FALSE AND w = FALSE AND wu = 200")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(rowsWhere(QStringLiteral("b IS NULL AND bit1 IS NULL AND w IS NULL AND wu IS NULL")),
              QStringList{QStringLiteral("3")});
    const QStringList types =
        firstValues(target, QStringLiteral("SELECT LOWER(COLUMN_TYPE) FROM information_schema.COLUMNS WHERE "
                                           "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' AND COLUMN_NAME <> 'nr' "
                                           "ORDER BY ORDINAL_POSITION")
                                .arg(TargetTable));
    EXPECT_EQ(types, (QStringList{"tinyint(1)", "tinyint(1)", "tinyint(1)", "tinyint(1) unsigned"}));
}

INSTANTIATE_TEST_SUITE_P(Pages, MariaDbTruthTest,
                         ::testing::Values(TruthCase{"MySqlToMariaDbDsn", Kind::MySql, Kind::MariaDbDsn, sclVBScript},
                                           TruthCase{"MariaDbDsnToMySql", Kind::MariaDbDsn, Kind::MySql, sclJavaScript}),
                         CaseName);

// A source and a target store, and whether the target's table is the user's own.
struct StoresCase
{
    const char *name;
    Kind source;
    Kind target;
    bool usersTable;   // the target table is there, of the target's own types; else the run makes it

    friend void PrintTo(const StoresCase &c, std::ostream *os) { *os << c.name; }
};

// Time stamps and times of day keep their fractions of a second on every target, in a table
// that the run makes and in the user's own: a MariaDB source's DATETIME(3), DATETIME(6) and
// TIME(6) on either page, a PostgreSQL source's and a SQLite source's texts. Each target keeps
// them to the microsecond but Firebird, which keeps ten thousandths of a second: a finer time
// is cut to them, never carried into the next second or day (23:59:59.999999, the end of a
// day as many programs write it). A time of whole seconds is stored as ever: SQLite holds the
// text without places, and one to the millisecond with three. An update run by the time stamp
// finds every row again and adds none.
class FractionTest : public StorePairTest, public ::testing::WithParamInterface<StoresCase>
{
protected:
    static inline const QString SourceTable = QStringLiteral("Engine_Bruchteile");
    static inline const QString TargetTable = QStringLiteral("Engine_Bruchteile_Ziel");

    // The columns zeit, zeit6 and uhr as the store declares them.
    static QString timeColumns(Kind kind)
    {
        if (livetest::isMariaDb(kind))
            return QStringLiteral("DATETIME(3), %1 DATETIME(6), %2 TIME(6)");
        switch (kind) {
        case Kind::PostgresDsn: return QStringLiteral("TIMESTAMP(3), %1 TIMESTAMP(6), %2 TIME(6)");
        case Kind::Interbase: return QStringLiteral("TIMESTAMP, %1 TIMESTAMP, %2 TIME");
        default: return QStringLiteral("DATETIME, %1 DATETIME, %2 TIME");
        }
    }

    static QString createTable(CDatabase &store, Kind kind, const QString &table)
    {
        const auto q = [&](const char *name) { return quoted(store, QLatin1String(name)); };
        return QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 %4)")
            .arg(quoted(store, table), q("nr"), q("zeit"), timeColumns(kind).arg(q("zeit6"), q("uhr")));
    }
};

TEST_P(FractionTest, FractionsOfASecondArrive)
{
    const StoresCase &c = GetParam();
    if (const QString reason = configurePair(c.source, c.target, SourceTable, TargetTable); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    struct Row
    {
        const char *zeit, *zeit6, *uhr;
    };
    const Row rows[] = {
        {"2024-05-06 07:08:09.123", "1996-12-06 02:11:59.123457", "10:00:00.123456"},
        {"2024-05-06 07:08:09", "2024-05-06 07:08:09", "07:08:09"},
        {"2024-05-06 07:08:09.5", "1996-12-06 02:11:59.5", "07:08:09.456"},
        {"2024-05-06 23:59:59.999", "1899-12-31 23:59:59.999999", "23:59:59.999999"},
    };
    constexpr int Rows = int(std::size(rows));
    QStringList statements{createTable(source, c.source, SourceTable)};
    for (int i = 0; i < Rows; ++i) {
        statements << QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', '%4', '%5')")
                          .arg(quoted(source, SourceTable))
                          .arg(i + 1)
                          .arg(QLatin1String(rows[i].zeit), QLatin1String(rows[i].zeit6), QLatin1String(rows[i].uhr));
    }
    execAll(source, statements);
    if (c.usersTable)
        execAll(target, {createTable(target, c.target, TargetTable)});
    makeJobs(SourceTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    job()->JobDest()->setItemObjectName(TargetTable);
    job()->JobDest()->CreateTable = !c.usersTable;

    // Each row found by the store itself with its values as the target keeps them: SQLite
    // compares its texts as they are.
    const auto kept = [&](const char *time) {
        const QString text = QString::fromLatin1(time);
        const qsizetype point = text.indexOf(u'.');
        if (point < 0)
            return text;
        QString places = text.mid(point + 1);
        if (c.target == Kind::Interbase)
            places.truncate(4);
        else if (c.target == Kind::Access)
            places = places.leftJustified(places.size() > 3 ? 6 : 3, u'0');
        return text.left(point + 1) + places;
    };
    QList<QStringList> keptRows;
    for (const Row &row : rows)
        keptRows.append({kept(row.zeit), kept(row.zeit6), kept(row.uhr)});
    const auto expectRows = [&](const RunOutcome &r, const char *run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
        EXPECT_FALSE(r.log.contains(QStringLiteral("Warnung"))) << qPrintable(r.log);
        expectRowsFound(target, TargetTable, {QStringLiteral("zeit"), QStringLiteral("zeit6"), QStringLiteral("uhr")},
                        keptRows, r.log);
    };
    expectRows(run(), "insert");

    updateByKey(QStringLiteral("zeit6"));
    expectRows(run(), "update");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, FractionTest,
    ::testing::Values(StoresCase{"MySqlToSqlite", Kind::MySql, Kind::Access, false},
                      StoresCase{"MariaDbDsnToSqlitesOwn", Kind::MariaDbDsn, Kind::Access, true},
                      StoresCase{"PostgresDsnToSqlite", Kind::PostgresDsn, Kind::Access, false},
                      StoresCase{"MySqlToPostgresDsn", Kind::MySql, Kind::PostgresDsn, false},
                      StoresCase{"MariaDbDsnToPostgresDsnsOwn", Kind::MariaDbDsn, Kind::PostgresDsn, true},
                      StoresCase{"SqliteToMySql", Kind::Access, Kind::MySql, false},
                      StoresCase{"PostgresDsnToMySqlsOwn", Kind::PostgresDsn, Kind::MySql, true},
                      StoresCase{"SqliteToMariaDbDsnsOwn", Kind::Access, Kind::MariaDbDsn, true},
                      StoresCase{"MySqlToMariaDbDsn", Kind::MySql, Kind::MariaDbDsn, false},
                      StoresCase{"MariaDbDsnToMySql", Kind::MariaDbDsn, Kind::MySql, false},
                      StoresCase{"MySqlToFirebird", Kind::MySql, Kind::Interbase, false},
                      StoresCase{"MariaDbDsnToFirebirdsOwn", Kind::MariaDbDsn, Kind::Interbase, true},
                      StoresCase{"SqliteToFirebird", Kind::Access, Kind::Interbase, false},
                      StoresCase{"SqliteToFirebirdsOwn", Kind::Access, Kind::Interbase, true},
                      StoresCase{"PostgresDsnToFirebird", Kind::PostgresDsn, Kind::Interbase, false},
                      StoresCase{"PostgresDsnToFirebirdsOwn", Kind::PostgresDsn, Kind::Interbase, true}),
    CaseName);

// A date of a day that no Date holds (before the year 100, after 9999) arrives as the text of
// its date wherever the target's column holds the day, in a table that the run makes and in
// the user's own: MariaDB's DATE and DATETIME from the year 1, PostgreSQL's date and timestamp
// beyond 9999 too, Firebird's from the year 1 to 9999, SQLite's texts any. Where the column
// does not hold it (a PostgreSQL date of the year 10000 on MariaDB or Firebird), its record
// fails, and the run log names the value and the column. A run by key over the unchanged
// source finds each row by its date or time stamp and changes it, adding and failing nothing
// more. The record's script meets such a date as its text; a day that a Date holds stays a
// Date.
class DistantDayTest : public StorePairTest, public ::testing::WithParamInterface<StoresCase>
{
protected:
    static inline const QString SourceTable = QStringLiteral("Engine_Tage");
    static inline const QString TargetTable = QStringLiteral("Engine_Tage_Ziel");

    static QString createTable(CDatabase &store, Kind kind, const QString &table)
    {
        const auto q = [&](const char *name) { return quoted(store, QLatin1String(name)); };
        const QString stamp = livetest::isMariaDb(kind) ? QStringLiteral("DATETIME(6)")
                              : kind == Kind::Access    ? QStringLiteral("DATETIME")
                                                        : QStringLiteral("TIMESTAMP");
        return QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 DATE, %4 %5, %6 VARCHAR(40))")
            .arg(quoted(store, table), q("nr"), q("tag"), q("zeit"), stamp, q("anm"));
    }
};

TEST_P(DistantDayTest, ADayNoDateHoldsArrivesWhereTheTargetHoldsIt)
{
    const StoresCase &c = GetParam();
    if (const QString reason = configurePair(c.source, c.target, SourceTable, TargetTable); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    struct Row
    {
        const char *tag, *zeit;   // as the source holds them
        const char *keptZeit;     // as the target keeps the time stamp
        const char *script;       // what the record's script meets in the source and the target
    };
    QList<Row> rows{{"0001-01-01", "0001-01-01 00:00:00", "0001-01-01 00:00:00", "String/String"},
                    {"0099-12-31", "0099-12-31 23:59:59.5", "0099-12-31 23:59:59.500", "String/String"},
                    {"0100-01-01", "0100-01-01 00:00:00", "0100-01-01 00:00:00", "Date/Date"},
                    // A Date holds the millisecond there: the time is cut to it.
                    {"9999-12-31", "9999-12-31 23:59:59.999999", "9999-12-31 23:59:59.999", "Date/Date"}};
    const bool yearBeyond9999 = c.source == Kind::PostgresDsn;
    if (yearBeyond9999)
        rows.append({"10000-01-01", "10000-01-01 00:00:00", "10000-01-01 00:00:00", "String/String"});
    const bool holdsYearBeyond9999 = c.target == Kind::PostgresDsn || c.target == Kind::Access;
    const int refused = yearBeyond9999 && !holdsYearBeyond9999 ? 1 : 0;
    QStringList statements{createTable(source, c.source, SourceTable)};
    for (int i = 0; i < rows.size(); ++i) {
        statements << QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', '%4', NULL)")
                          .arg(quoted(source, SourceTable))
                          .arg(i + 1)
                          .arg(QLatin1String(rows.at(i).tag), QLatin1String(rows.at(i).zeit));
    }
    execAll(source, statements);
    if (c.usersTable)
        execAll(target, {createTable(target, c.target, TargetTable)});
    makeJobs(SourceTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    job()->JobDest()->setItemObjectName(TargetTable);
    job()->JobDest()->CreateTable = !c.usersTable;
    convertIn(sclVBScript, QStringLiteral("\tDestination.Fields(\"anm\") = TypeName(Source.Fields(\"tag\").Value) & \"/\" & "
                                          "TypeName(Destination.Fields(\"tag\").Value)\r\n"));

    const auto q = [&](const char *name) { return quoted(target, QLatin1String(name)); };
    const QString table = quoted(target, TargetTable);
    // Each row that the target holds, found by the store's own comparison with the dates as
    // it keeps them, and no other row.
    const auto expectRows = [&](const RunOutcome &r, const char *run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
        EXPECT_EQ(r.errorCount, refused) << qPrintable(r.log);
        EXPECT_FALSE(r.log.contains(QStringLiteral("Warnung"))) << qPrintable(r.log);
        if (refused) {
            EXPECT_TRUE(r.log.contains(QStringLiteral("Übergabe von Datensatz 5\r\n"))) << qPrintable(r.log);
            EXPECT_TRUE(r.log.contains(QStringLiteral("Der Wert „10000-01-01“ passt nicht zum Typ des Feldes „tag“")))
                << qPrintable(r.log);
        }
        QList<QStringList> kept;
        for (int i = 0; i < rows.size() - refused; ++i) {
            kept.append({QLatin1String(rows.at(i).tag), QLatin1String(rows.at(i).keptZeit),
                         QLatin1String(rows.at(i).script)});
        }
        expectRowsFound(target, TargetTable, {QStringLiteral("tag"), QStringLiteral("zeit"), QStringLiteral("anm")},
                        kept, r.log);
    };
    expectRows(run(), "insert");

    // Found by its date (in the user's table by its time stamp), every row is written again
    // over the target's own note.
    execAll(target, {QStringLiteral("UPDATE %1 SET %2 = 'alt'").arg(table, q("anm"))});
    updateByKey(c.usersTable ? QStringLiteral("zeit") : QStringLiteral("tag"));
    expectRows(run(), "update");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DistantDayTest,
    ::testing::Values(StoresCase{"SqliteToMySql", Kind::Access, Kind::MySql, false},
                      StoresCase{"SqliteToMariaDbDsnsOwn", Kind::Access, Kind::MariaDbDsn, true},
                      StoresCase{"SqliteToPostgresDsn", Kind::Access, Kind::PostgresDsn, false},
                      StoresCase{"SqliteToFirebirdsOwn", Kind::Access, Kind::Interbase, true},
                      StoresCase{"MySqlToSqlite", Kind::MySql, Kind::Access, false},
                      StoresCase{"MySqlToPostgresDsnsOwn", Kind::MySql, Kind::PostgresDsn, true},
                      StoresCase{"MySqlToMariaDbDsn", Kind::MySql, Kind::MariaDbDsn, false},
                      StoresCase{"MySqlToFirebird", Kind::MySql, Kind::Interbase, false},
                      StoresCase{"PostgresDsnToSqlitesOwn", Kind::PostgresDsn, Kind::Access, true},
                      StoresCase{"PostgresDsnToPostgresDsn", Kind::PostgresDsn, Kind::PostgresDsn, false},
                      StoresCase{"PostgresDsnToMySqlsOwn", Kind::PostgresDsn, Kind::MySql, true},
                      StoresCase{"PostgresDsnToMariaDbDsn", Kind::PostgresDsn, Kind::MariaDbDsn, false},
                      StoresCase{"PostgresDsnToFirebirdsOwn", Kind::PostgresDsn, Kind::Interbase, true}),
    CaseName);

// PostgreSQL's time stamp with a time zone, and its days that no Date holds (the year 10000,
// before Christ, the ends of time), read by a statement of the user's own with a ";" in a text
// and a comment before it: a day that a Date holds arrives as its time in the session's zone,
// as the driver read it, any other as the server's text, which the record's script meets (a
// time stamp with a time zone's with its zone's offset) and which arrives, as its time in that
// zone, in a table that the run makes on SQLite and PostgreSQL. MariaDB and Firebird hold none
// of those days: those records fail by name. An update run by key adds and fails nothing more.
class ServerDayTextTest : public StorePairTest, public ::testing::WithParamInterface<Kind>
{
protected:
    static inline const QString SourceTable = QStringLiteral("Engine_Servertage");
    static inline const QString TargetTable = QStringLiteral("Engine_Servertage_Ziel");
};

TEST_P(ServerDayTextTest, ADayNoDateHoldsArrivesAsTheServersText)
{
    const Kind targetKind = GetParam();
    if (const QString reason = configurePair(Kind::PostgresDsn, targetKind, SourceTable, TargetTable);
        !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QString sourceTable = quoted(source, SourceTable);
    execAll(source, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, d DATE, ts TIMESTAMP, "
                                    "tz TIMESTAMPTZ, anm VARCHAR(60))")
                         .arg(sourceTable),
                     QStringLiteral("INSERT INTO %1 VALUES (1, '2024-01-01', '2024-01-01 12:00:00', "
                                    "'2024-01-01 12:00:00+00', NULL), "
                                    "(2, '10000-01-01', '10000-01-01 00:00:00', '10000-01-01 00:00:00+00', NULL), "
                                    "(3, 'infinity', '-infinity', 'infinity', NULL), "
                                    "(4, '0044-03-15 BC', '0044-03-15 12:00:00 BC', '0044-03-15 12:00:00+00 BC', NULL)")
                         .arg(sourceTable)});
    // The server's texts of the time stamps with a time zone in the session's zone, with the
    // offset and as the time there.
    const QStringList zoned = firstValues(
        source, QStringLiteral("SELECT CAST(CAST(tz AS TEXT) AS VARCHAR(60)) FROM %1 ORDER BY nr").arg(sourceTable));
    const QStringList local = firstValues(
        source,
        QStringLiteral("SELECT CAST(CAST(CAST(tz AS TIMESTAMP) AS TEXT) AS VARCHAR(60)) FROM %1 ORDER BY nr").arg(sourceTable));
    ASSERT_EQ(zoned.size(), 4);
    makeJobs(SourceTable);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();
    ours->JobSource()->setJobType(jitUDFView);
    ours->JobSource()->SQL =
        QStringLiteral("-- Tage; alle\r\nSELECT nr, d, ts, tz, anm FROM %1 WHERE ';' <> 'x';").arg(sourceTable);
    ours->JobDest()->setItemObjectName(TargetTable);
    convertIn(sclVBScript, QStringLiteral("\tIf VarType(Source.Fields(\"tz\").Value) = vbString Then\r\n"
                                          "\t\tDestination.Fields(\"anm\") = Source.Fields(\"tz\").Value\r\n"
                                          "\tElse\r\n"
                                          "\t\tDestination.Fields(\"anm\") = TypeName(Source.Fields(\"tz\").Value)\r\n"
                                          "\tEnd If\r\n"));
    // d, ts, tz and anm.
    const QList<QStringList> rows{{"2024-01-01", "2024-01-01 12:00:00", local.at(0), "Date"},
                          {"10000-01-01", "10000-01-01 00:00:00", local.at(1), zoned.at(1)},
                          {"infinity", "-infinity", "infinity", "infinity"},
                          {"0044-03-15 BC", "0044-03-15 12:00:00 BC", local.at(3), zoned.at(3)}};
    // SQLite and PostgreSQL hold every day; MariaDB and Firebird those a Date holds.
    const bool holdsEveryDay = targetKind == Kind::Access || targetKind == Kind::PostgresDsn;
    const int held = holdsEveryDay ? int(rows.size()) : 1;
    const auto expectRows = [&](const RunOutcome &r, const char *run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
        EXPECT_EQ(r.errorCount, int(rows.size()) - held) << qPrintable(r.log);
        if (!holdsEveryDay) {
            EXPECT_TRUE(r.log.contains(QStringLiteral("Der Wert „10000-01-01“ passt nicht zum Typ des Feldes „d“")))
                << qPrintable(r.log);
        }
        expectRowsFound(target, TargetTable,
                        {QStringLiteral("d"), QStringLiteral("ts"), QStringLiteral("tz"), QStringLiteral("anm")},
                        rows.mid(0, held), r.log);
    };
    expectRows(run(), "insert");

    updateByKey(QStringLiteral("nr"));
    expectRows(run(), "update");
}

INSTANTIATE_TEST_SUITE_P(Targets, ServerDayTextTest,
                         ::testing::Values(Kind::Access, Kind::PostgresDsn, Kind::MySql, Kind::Interbase),
                         [](const auto &info) { return std::string(livetest::kindName(info.param)); });

// MariaDB's zero dates, which a server without strict date modes keeps, arrive as Null, in a
// text column of the target too, and the run log names each column that holds them once per
// job, on either page.
class ZeroDateTest : public StorePairTest, public ::testing::WithParamInterface<Kind>
{
protected:
    static inline const QString Table = QStringLiteral("Engine_Nulldaten");
};

TEST_P(ZeroDateTest, AZeroDateArrivesAsNullAndIsNamedOncePerJob)
{
    if (const QString reason = configurePair(GetParam(), Kind::Access, Table, Table); !reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    execAll(source, {QStringLiteral("SET SESSION sql_mode = ''"),
                     QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, d DATE, dt DATETIME(6), "
                                    "ts TIMESTAMP NULL, anm VARCHAR(20))")
                         .arg(Table),
                     QStringLiteral("INSERT INTO %1 VALUES (1, '0000-00-00', '0000-00-00 00:00:00', '0000-00-00 00:00:00', 'a'), "
                                    "(2, '2024-05-06', '2024-05-06 07:08:09.5', NULL, 'b'), "
                                    "(3, '2024-05-00', '2024-05-06 07:08:09', '0000-00-00 00:00:00', 'c')")
                         .arg(Table)});
    // The date goes into a text column of the user's table.
    execAll(target, {QStringLiteral("CREATE TABLE %1 (nr INTEGER NOT NULL PRIMARY KEY, d VARCHAR(20), dt DATETIME, "
                                    "ts DATETIME, anm VARCHAR(20))")
                         .arg(Table)});
    makeJobs(Table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    const auto expectRows = [&](const RunOutcome &r, const char *run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
        EXPECT_EQ(r.log.count(QStringLiteral("Warnung")), 3) << qPrintable(r.log);
        for (const char *column : {"d", "dt", "ts"}) {
            EXPECT_EQ(r.log.count(QRegularExpression(
                          QStringLiteral("Warnung: Tabelle „%1“, Spalte „%2“: die Nulldaten dieser Spalte aus .* \\(etwa "
                                         "„[0-9: .-]+“\\) sind kein Tag; sie kommen als Null an\\.")
                              .arg(Table, QLatin1String(column)))),
                      1)
                << column << "\n" << qPrintable(r.log);
        }
        // As SQLite holds them; the text of the date as the regional settings write it.
        EXPECT_EQ(firstValues(target, QStringLiteral("SELECT nr || '|' || CASE WHEN d IS NULL THEN '-' ELSE 'Text' END "
                                                     "|| '|' || COALESCE(dt, '-') || '|' || COALESCE(ts, '-') || '|' || "
                                                     "anm FROM %1 ORDER BY nr")
                                          .arg(Table)),
                  (QStringList{QStringLiteral("1|-|-|-|a"), QStringLiteral("2|Text|2024-05-06 07:08:09.500|-|b"),
                               QStringLiteral("3|-|2024-05-06 07:08:09|-|c")}));
    };
    expectRows(run(), "insert");
    updateByKey(QStringLiteral("nr"));
    expectRows(run(), "update");
}

INSTANTIATE_TEST_SUITE_P(Pages, ZeroDateTest, ::testing::Values(Kind::MySql, Kind::MariaDbDsn),
                         [](const auto &info) { return std::string(livetest::kindName(info.param)); });

// A value larger than the MariaDB server takes in one statement fails its own record with a
// report that names the bound; the connection stays and every other row arrives, inserted or
// updated.
class PacketLimitTest : public SqliteToTargetTest, public ::testing::WithParamInterface<Kind>
{
};

TEST_P(PacketLimitTest, TheRecordBeyondItFailsAlone)
{
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QString reason = useStores(GetParam(), QStringLiteral("Engine_Gross"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    const qint64 limit = whileOpen(target, [&] {
        std::unique_ptr<ado::Recordset> found(target.Connection()->Execute(QStringLiteral("SELECT @@max_allowed_packet")));
        return qint64(vb::CDbl(found->value(0)));
    });
    execAll(target, {QStringLiteral("CREATE TABLE Engine_Gross (nr INTEGER NOT NULL PRIMARY KEY, t LONGTEXT)")});
    QStringList rows{QStringLiteral("CREATE TABLE Engine_Gross (nr INTEGER NOT NULL PRIMARY KEY, t TEXT)")};
    for (int nr = 1; nr <= 6; ++nr) {
        rows << (nr == 3 ? QStringLiteral("INSERT INTO Engine_Gross VALUES (3, printf('%.*c', %1, 'x'))").arg(limit + 1000)
                         : QStringLiteral("INSERT INTO Engine_Gross VALUES (%1, 'Zeile %1')").arg(nr));
    }
    execAll(source, rows);
    makeJobs(QStringLiteral("Engine_Gross"));
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    const auto targetRows = [&] {
        return whileOpen(target, [&] {
            QStringList found;
            std::unique_ptr<ado::Recordset> rows(
                target.Connection()->Execute(QStringLiteral("SELECT nr, LENGTH(t), LEFT(t, 8) FROM Engine_Gross ORDER BY nr")));
            for (; !rows->isEof(); rows->MoveNext())
                found << vb::CStr(rows->value(0)) + u'|' + vb::CStr(rows->value(1)) + u'|' + vb::CStr(rows->value(2));
            return found;
        });
    };
    // The report names the store, the bound and the table (an update's statement), then the record.
    const QRegularExpression report(
        QStringLiteral("Die Verbindung zu [^\\r\\n]+ nimmt in einer Anweisung höchstens %1 Bytes an \\(max_allowed_packet\\); "
                       "die (Zeile für die Tabelle „Engine_Gross“|Anweisung) ist mit \\d+ Bytes größer und wird nicht "
                       "gesendet\\.[^#]*Datensatz 3\\b")
            .arg(limit));

    RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 1) << qPrintable(r.log.left(20000));
    EXPECT_TRUE(r.log.contains(report)) << qPrintable(r.log.left(20000));
    EXPECT_EQ(targetRows(), (QStringList{QStringLiteral("1|7|Zeile 1"), QStringLiteral("2|7|Zeile 2"),
                                         QStringLiteral("4|7|Zeile 4"), QStringLiteral("5|7|Zeile 5"),
                                         QStringLiteral("6|7|Zeile 6")}));

    // The same by update: the target holds every row, the source's texts changed.
    execAll(target, {QStringLiteral("INSERT INTO Engine_Gross VALUES (3, 'alt')")});
    execAll(source, {QStringLiteral("UPDATE Engine_Gross SET t = 'Neu ' || nr WHERE nr <> 3")});
    updateByKey(QStringLiteral("nr"));
    r = run();
    EXPECT_EQ(r.errorCount, 1) << qPrintable(r.log.left(20000));
    EXPECT_TRUE(r.log.contains(report)) << qPrintable(r.log.left(20000));
    EXPECT_EQ(targetRows(), (QStringList{QStringLiteral("1|5|Neu 1"), QStringLiteral("2|5|Neu 2"), QStringLiteral("3|3|alt"),
                                         QStringLiteral("4|5|Neu 4"), QStringLiteral("5|5|Neu 5"),
                                         QStringLiteral("6|5|Neu 6")}));
}

INSTANTIATE_TEST_SUITE_P(Targets, PacketLimitTest, ::testing::Values(Kind::MySql, Kind::MariaDbDsn),
                         [](const auto &info) { return std::string(livetest::kindName(info.param)); });

// A MariaDB server without strict mode keeps what fits of a value and warns: each warning is
// in the run log with its record and column, whether the row was inserted with others or
// updated alone. A text longer than its column declares is refused by name before the server
// sees it, as on a server in strict mode.
class ServerWarningTest : public SqliteToTargetTest, public ::testing::WithParamInterface<Kind>
{
};

TEST_P(ServerWarningTest, EachWarningNamesItsRecordAndColumn)
{
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    const QString reason = useStores(GetParam(), QStringLiteral("Engine_Warnungen"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    execAll(target, {QStringLiteral("CREATE TABLE Engine_Warnungen (nr INTEGER NOT NULL PRIMARY KEY, kurz VARCHAR(5), "
                                    "zahl TINYINT, betrag DECIMAL(5,2), latin VARCHAR(10) CHARACTER SET latin1)")});
    execAll(source, {QStringLiteral("CREATE TABLE Engine_Warnungen (nr INTEGER NOT NULL PRIMARY KEY, kurz VARCHAR(20), "
                                    "zahl INTEGER, betrag DOUBLE, latin VARCHAR(10))"),
                     QStringLiteral("INSERT INTO Engine_Warnungen VALUES (1, 'abc', 5, 1.25, 'ok'), "
                                    "(2, 'abcdefgh', 5, 1.25, 'ok'), (3, 'abc', 300, 1.25, 'ok'), "
                                    "(4, 'abc', 5, 0.001, 'ok'), (5, 'abc', 5, 1.25, 'Ωmega')")});
    makeJobs(QStringLiteral("Engine_Warnungen"));
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *ours = job();
    // The server of the target runs without strict mode, as many do.
    ours->ScriptUserDefined = true;
    ours->Script.replace(QStringLiteral("Function drConvertMain()\r\n"),
                         QStringLiteral("Function drConvertMain()\r\n"
                                        "\tIf RecordCount = 1 Then DestinationConnection.Execute \"SET SESSION sql_mode = ''\"\r\n"));
    ASSERT_TRUE(ours->Script.contains(QStringLiteral("sql_mode"))) << qPrintable(ours->Script);

    const auto expectWarnings = [](const RunOutcome &r) {
        EXPECT_EQ(r.errorCount, 1) << qPrintable(r.log);
        EXPECT_TRUE(r.log.contains(QStringLiteral("Der Wert „abcdefgh“ passt nicht zum Typ des Feldes „kurz“.")))
            << qPrintable(r.log);
        const QStringList expected{
            QStringLiteral("Datensatz 3, Spalte „zahl“: der Wert liegt außerhalb des Bereichs der Spalte"),
            QStringLiteral("Datensatz 4, Spalte „betrag“: der Server hat den Wert gekürzt"),
            QStringLiteral("Datensatz 5, Spalte „latin“: der Text enthält Zeichen, die der Zeichensatz der Spalte nicht kennt"),
        };
        for (const QString &warning : expected)
            EXPECT_TRUE(r.log.contains(QStringLiteral("Warnung: Tabelle „Engine_Warnungen“, ") + warning)) << qPrintable(r.log);
        EXPECT_EQ(r.log.count(QStringLiteral("Warnung: Tabelle „Engine_Warnungen“")), expected.size()) << qPrintable(r.log);
    };
    expectWarnings(run());
    EXPECT_EQ(rows(target, QStringLiteral("Engine_Warnungen")),
              (QStringList{QStringLiteral("1|abc|5|1.25|ok"), QStringLiteral("3|abc|127|1.25|ok"),
                           QStringLiteral("4|abc|5|0|ok"), QStringLiteral("5|abc|5|1.25|?mega")}));

    // Updated alone, row by row.
    execAll(target, {QStringLiteral("UPDATE Engine_Warnungen SET kurz = 'x', zahl = 0, betrag = 9, latin = 'x'")});
    updateByKey(QStringLiteral("nr"));
    expectWarnings(run());
}

INSTANTIATE_TEST_SUITE_P(Targets, ServerWarningTest, ::testing::Values(Kind::MySql, Kind::MariaDbDsn),
                         [](const auto &info) { return std::string(livetest::kindName(info.param)); });

} // namespace
