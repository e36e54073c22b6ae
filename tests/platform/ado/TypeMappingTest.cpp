#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <ctime>
#include <limits>

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/WriteGroup.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/OleDateFractions.h"
#include "TestStores.h"
#include "support/ServerSkip.h"

using namespace adotest;
using namespace ado;

namespace {

const QStringList Columns = {"i", "d", "f", "t", "lt", "dt", "tm", "ts", "b", "bin"};

QString createTable(Kind kind)
{
    const bool my = kind == Kind::MariaDb, pg = kind == Kind::Postgres, fb = kind == Kind::Firebird;
    return QStringLiteral("CREATE TABLE ado_types (i INTEGER, d DECIMAL(10,2), f DOUBLE PRECISION, t VARCHAR(40), "
                          "lt %1, dt DATE, tm TIME, ts %2, b BOOLEAN, bin %3)")
        .arg(fb ? "BLOB SUB_TYPE TEXT" : "TEXT", my ? "DATETIME" : "TIMESTAMP",
             pg ? "BYTEA" : my ? "LONGBLOB" : "BLOB");
}

// The ADO types each driver reports, in column order.
QList<int> expectedTypes(Kind kind)
{
    switch (kind) {
    case Kind::Sqlite:
        return {adInteger, adNumeric, adDouble, adVarWChar, adLongVarWChar, adDBDate, adDBTime, adDBTimeStamp, adBoolean,
                adLongVarBinary};
    case Kind::SqliteOdbc:
        // The SQLite3 driver reports DECIMAL as VARCHAR and BLOB as BINARY.
        return {adInteger, adVarChar, adDouble, adVarChar, adLongVarChar, adDBDate, adDBTime, adDBTimeStamp, adBoolean,
                adBinary};
    case Kind::MariaDb:
        // BOOLEAN is TINYINT(1) there.
        return {adInteger, adNumeric, adDouble, adVarWChar, adLongVarWChar, adDBDate, adDBTime, adDBTimeStamp,
                adTinyInt, adLongVarBinary};
    case Kind::Postgres:
        return {adInteger, adNumeric, adDouble, adVarWChar, adLongVarWChar, adDBDate, adDBTime, adDBTimeStamp, adBoolean,
                adLongVarBinary};
    case Kind::Firebird:
        return {adInteger, adNumeric, adDouble, adVarWChar, adLongVarWChar, adDBDate, adDBTime, adDBTimeStamp, adBoolean,
                adLongVarBinary};
    }
    return {};
}

const QString Umlauts = QStringLiteral("Grüße aus Köln – „Ärger“");

double when()
{
    return vb::CDate(vb::Variant(QStringLiteral("2024-02-29 13:45:10"))).value;
}

// One value of every kind, in the row being added.
void setTypedValues(Recordset &writer, int i)
{
    vb::Array bytes({2});
    bytes.at({0}) = vb::Variant(quint8(0));
    bytes.at({1}) = vb::Variant(quint8(200));
    bytes.at({2}) = vb::Variant(quint8(7));
    writer.fields()->Item(vb::Variant("i"))->setValue(vb::Variant(qint32(i)));
    writer.fields()->Item(vb::Variant("d"))->setValue(vb::Variant(1234.5));
    writer.fields()->Item(vb::Variant("f"))->setValue(vb::Variant(0.125));
    writer.fields()->Item(vb::Variant("t"))->setValue(vb::Variant(Umlauts));
    writer.fields()->Item(vb::Variant("lt"))->setValue(vb::Variant(QString(5000, u'x')));
    writer.fields()->Item(vb::Variant("dt"))->setValue(vb::Variant::fromDate(std::floor(when())));
    writer.fields()->Item(vb::Variant("tm"))->setValue(vb::Variant::fromDate(when() - std::floor(when())));
    writer.fields()->Item(vb::Variant("ts"))->setValue(vb::Variant::fromDate(when()));
    writer.fields()->Item(vb::Variant("b"))->setValue(vb::Variant(true));
    writer.fields()->Item(vb::Variant("bin"))->setValue(vb::Variant(bytes));
}

void expectTypedValues(Recordset &reader, int i, const QString &store)
{
    auto value = [&](const char *name) { return reader.fields()->Item(vb::Variant(name))->value(); };
    EXPECT_EQ(vb::CLng(value("i")), i);
    EXPECT_DOUBLE_EQ(vb::CDbl(value("d")), 1234.5);
    EXPECT_DOUBLE_EQ(vb::CDbl(value("f")), 0.125);
    EXPECT_EQ(vb::CStr(value("t")), Umlauts) << qPrintable(store);
    EXPECT_EQ(vb::CStr(value("lt")).size(), 5000);
    EXPECT_DOUBLE_EQ(vb::CDate(value("dt")).value, std::floor(when()));
    EXPECT_NEAR(vb::CDate(value("tm")).value, when() - std::floor(when()), 1e-6);
    EXPECT_NEAR(vb::CDate(value("ts")).value, when(), 1e-6);
    EXPECT_TRUE(vb::CBool(value("b")));
    const vb::Variant bin = value("bin");
    ASSERT_TRUE(bin.isArray()) << qPrintable(bin.typeName());
    ASSERT_EQ(bin.arrayValue().size(), 3);
    EXPECT_EQ(vb::CLng(bin.arrayValue().at({1})), 200);
}

class TypeMapping : public ::testing::TestWithParam<Kind>
{
protected:
    Store store()
    {
        switch (GetParam()) {
        case Kind::Sqlite: return sqliteStore(m_dir);
        case Kind::SqliteOdbc: return sqliteOdbcStore(m_dir);
        case Kind::MariaDb: return mariaDbStore();
        case Kind::Postgres: return postgresStore();
        case Kind::Firebird: return firebirdStore(m_dir);
        }
        return {};
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_P(TypeMapping, FieldsCarryTheAdoTypesAndValuesSurviveARoundTrip)
{
    const Store s = store();
    ADO_SKIP_UNLESS_AVAILABLE(s);
    auto connection = open(s);
    dropTable(*connection, QStringLiteral("ado_types"));
    connection->Execute(createTable(s.kind));

    Recordset writer;
    writer.Open(QStringLiteral("SELECT * FROM ado_types"), vb::Variant(connection.get()), adOpenKeyset, adLockOptimistic);
    const QList<int> expected = expectedTypes(s.kind);
    ASSERT_EQ(writer.fields()->count(), Columns.size());
    for (int i = 0; i < Columns.size(); ++i) {
        EXPECT_EQ(writer.fields()->at(i)->name().toLower(), Columns.at(i));
        EXPECT_EQ(writer.fields()->at(i)->type(), expected.at(i)) << qPrintable(s.name) << " column " << qPrintable(Columns.at(i));
    }
    const Field *d = writer.fields()->at(1);
    if (d->type() == adNumeric) {
        EXPECT_EQ(d->precision(), 10);
        EXPECT_EQ(d->numericScale(), 2);
    }
    EXPECT_EQ(writer.fields()->at(3)->definedSize(), 40) << qPrintable(s.name);
    EXPECT_EQ(writer.fields()->at(0)->definedSize(), 4);

    writer.AddNew();
    setTypedValues(writer, -42);
    writer.Update();
    writer.Close();
    // The store compares what it holds: no terminator or other bytes came with the text.
    std::unique_ptr<Recordset> same(connection->Execute(
        QStringLiteral("SELECT COUNT(*) FROM ado_types WHERE t = '%1' AND i = -42").arg(Umlauts)));
    EXPECT_EQ(vb::CLng(same->value(0)), 1) << qPrintable(s.name);
    same.reset();

    Recordset reader;
    reader.Open(QStringLiteral("SELECT * FROM ado_types"), vb::Variant(connection.get()));
    ASSERT_FALSE(reader.isEof());
    expectTypedValues(reader, -42, s.name);
    reader.MoveNext();
    EXPECT_TRUE(reader.isEof());
    reader.Close();
    dropTable(*connection, QStringLiteral("ado_types"));
}

// Rows of a write group go to servers a hundred to one statement: every kind of value arrives
// as a row written alone does.
TEST_P(TypeMapping, ValuesSurviveARoundTripThroughAWriteGroup)
{
    const Store s = store();
    ADO_SKIP_UNLESS_AVAILABLE(s);
    auto connection = open(s);
    dropTable(*connection, QStringLiteral("ado_types"));
    connection->Execute(createTable(s.kind));
    constexpr int Rows = 150;
    {
        WriteGroup group(*connection);
        Recordset writer;
        writer.Open(QStringLiteral("SELECT * FROM ado_types"), vb::Variant(connection.get()), adOpenKeyset,
                    adLockBatchOptimistic);
        for (int i = 1; i <= Rows; ++i) {
            writer.AddNew();
            setTypedValues(writer, i);
            writer.Update();
            writer.UpdateBatch();
        }
        writer.Close();
        group.commit();
        EXPECT_TRUE(group.takeFailures().isEmpty());
    }
    Recordset reader;
    reader.Open(QStringLiteral("SELECT * FROM ado_types ORDER BY i"), vb::Variant(connection.get()));
    for (int i = 1; i <= Rows; ++i, reader.MoveNext()) {
        ASSERT_FALSE(reader.isEof()) << i;
        expectTypedValues(reader, i, s.name);
    }
    EXPECT_TRUE(reader.isEof());
    reader.Close();
    dropTable(*connection, QStringLiteral("ado_types"));
}

// The end of a day, as many programs write it, stays in its day on every store: a time finer
// than a column keeps, or than it declares (whole seconds), is cut to its places, where the
// store would round it into the next second or day. Each as the store's own text of it.
TEST_P(TypeMapping, TheEndOfADayStaysInItsDay)
{
    const Store s = store();
    ADO_SKIP_UNLESS_AVAILABLE(s);
    struct Column
    {
        const char *declared, *kept;
    };
    const char *asText = "CAST(%1 AS TEXT)";
    QList<Column> columns;
    switch (s.kind) {
    case Kind::Sqlite:
        columns = {{"DATETIME", "1899-12-31 23:59:59.999999"}, {"TIME", "23:59:59.999999"}};
        break;
    case Kind::SqliteOdbc:
        // Through QODBC: a time stamp to the millisecond, a time of day in whole seconds.
        columns = {{"DATETIME", "1899-12-31 23:59:59.999"}, {"TIME", "23:59:59"}};
        break;
    case Kind::MariaDb:
        asText = "CAST(%1 AS CHAR)";
        columns = {{"DATETIME(6)", "1899-12-31 23:59:59.999999"}, {"DATETIME(2)", "1899-12-31 23:59:59.99"},
                   {"DATETIME", "1899-12-31 23:59:59"}, {"TIME(6)", "23:59:59.999999"}, {"TIME", "23:59:59"}};
        break;
    case Kind::Postgres:
        columns = {{"TIMESTAMP", "1899-12-31 23:59:59.999999"}, {"TIMESTAMP(2)", "1899-12-31 23:59:59.99"},
                   {"TIMESTAMP(0)", "1899-12-31 23:59:59"}, {"TIME", "23:59:59.999999"}, {"TIME(0)", "23:59:59"}};
        break;
    case Kind::Firebird:
        asText = "CAST(%1 AS VARCHAR(32))";
        columns = {{"TIMESTAMP", "1899-12-31 23:59:59.9999"}, {"TIME", "23:59:59.9999"}};
        break;
    }
    auto connection = open(s);
    dropTable(*connection, QStringLiteral("ado_tagesende"));
    QStringList declared, texts;
    for (int i = 0; i < columns.size(); ++i) {
        declared << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(columns.at(i).declared));
        texts << QString::fromLatin1(asText).arg(QStringLiteral("c%1").arg(i));
    }
    delete connection->Execute(QStringLiteral("CREATE TABLE ado_tagesende (nr INTEGER NOT NULL PRIMARY KEY, %1)")
                                   .arg(declared.join(QStringLiteral(", "))));
    double endOfDay = 0;
    ASSERT_TRUE(vb::joinOleDateUsecs(QDate(1899, 12, 31), qint64(86400) * 1000000 - 1, endOfDay));
    {
        Recordset writer;
        writer.Open(QStringLiteral("SELECT * FROM ado_tagesende"), vb::Variant(connection.get()), adOpenKeyset,
                    adLockOptimistic);
        writer.AddNew();
        writer.fields()->Item(vb::Variant("nr"))->setValue(vb::Variant(qint32(1)));
        for (int i = 0; i < columns.size(); ++i) {
            const QByteArray type(columns.at(i).declared);
            const bool time = type == "TIME" || type.startsWith("TIME(");
            writer.fields()->at(i + 1)->setValue(vb::Variant::fromDate(time ? endOfDay - std::trunc(endOfDay) : endOfDay));
        }
        writer.Update();
        writer.Close();
    }
    std::unique_ptr<Recordset> kept(
        connection->Execute(QStringLiteral("SELECT %1 FROM ado_tagesende").arg(texts.join(QStringLiteral(", ")))));
    ASSERT_FALSE(kept->isEof());
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(vb::CStr(kept->value(i)), QLatin1String(columns.at(i).kept)) << columns.at(i).declared;
    kept.reset();
    dropTable(*connection, QStringLiteral("ado_tagesende"));
}

// The days a store's date and time-stamp columns hold beyond those of a Date, as their fields
// tell it (values::coerce lets such a day in as the text of its date only there), and a day
// that no Date holds read back as the server keeps it: a PostgreSQL date of the year 10000
// too, which its ODBC driver would read as one of the year 1000. Rows are read as a run reads
// a table and as it searches its target, a few rows at most.
TEST_P(TypeMapping, DateColumnsTellTheDaysTheyHold)
{
    const Store s = store();
    ADO_SKIP_UNLESS_AVAILABLE(s);
    constexpr int Any = std::numeric_limits<int>::max();
    constexpr int First = std::numeric_limits<int>::min();
    struct Column
    {
        const char *declared;
        int type, earliestYear, latestYear;
        bool holdsInfinity = false;
    };
    QList<Column> columns;
    const char *day = "0050-01-01";
    switch (s.kind) {
    case Kind::Sqlite: case Kind::SqliteOdbc:
        columns = {{"DATE", adDBDate, First, Any, true}, {"DATETIME", adDBTimeStamp, First, Any, true},
                   {"TIME", adDBTime, 100, 9999}};
        break;
    case Kind::MariaDb:
        // A TIMESTAMP begins in 1970.
        columns = {{"DATE", adDBDate, 1, 9999}, {"DATETIME(6)", adDBTimeStamp, 1, 9999},
                   {"TIMESTAMP NULL", adDBTimeStamp, 100, 9999}};
        break;
    case Kind::Postgres:
        // A time stamp with a time zone may move a day into another.
        columns = {{"DATE", adDBDate, -4713, 5874897, true}, {"TIMESTAMP(3)", adDBTimeStamp, -4713, 294276, true},
                   {"TIMESTAMPTZ", adDBTimeStamp, 100, 9999}};
        day = "10000-01-01";
        break;
    case Kind::Firebird:
        columns = {{"DATE", adDBDate, 1, 9999}, {"TIMESTAMP", adDBTimeStamp, 1, 9999}};
        break;
    }
    auto connection = open(s);
    dropTable(*connection, QStringLiteral("ado_tage"));
    QStringList declared;
    for (int i = 0; i < columns.size(); ++i)
        declared << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(columns.at(i).declared));
    connection->Execute(QStringLiteral("CREATE TABLE ado_tage (nr INTEGER NOT NULL PRIMARY KEY, %1)")
                            .arg(declared.join(QStringLiteral(", "))));
    connection->Execute(QStringLiteral("INSERT INTO ado_tage (nr, c0) VALUES (1, '%1')").arg(QLatin1String(day)));
    const auto expectColumns = [&](Recordset &rows, const char *how) {
        SCOPED_TRACE(how);
        ASSERT_FALSE(rows.isEof());
        for (int i = 0; i < columns.size(); ++i) {
            const FieldInfo &info = rows.fields()->at(i + 1)->info();
            EXPECT_EQ(info.type, columns.at(i).type) << columns.at(i).declared;
            EXPECT_EQ(info.earliestYear, columns.at(i).earliestYear) << columns.at(i).declared;
            EXPECT_EQ(info.latestYear, columns.at(i).latestYear) << columns.at(i).declared;
            EXPECT_EQ(info.holdsInfinity, columns.at(i).holdsInfinity) << columns.at(i).declared;
        }
        const vb::Variant read = rows.fields()->at(1)->value();
        EXPECT_EQ(read.isString() ? read.stringValue() : read.typeName(), QLatin1String(day));
    };
    std::unique_ptr<Recordset> executed(connection->Execute(QStringLiteral("SELECT * FROM ado_tage")));
    expectColumns(*executed, "Execute");
    executed.reset();
    Recordset searched;
    searched.setMaxRecords(2);
    searched.Open(QStringLiteral("SELECT * FROM ado_tage WHERE nr = 1"), vb::Variant(connection.get()), adOpenKeyset,
                  adLockOptimistic);
    expectColumns(searched, "Open");
    searched.Close();
    dropTable(*connection, QStringLiteral("ado_tage"));
}

std::string driverName(const ::testing::TestParamInfo<Kind> &info)
{
    static const char *const names[] = {"SqliteNative", "SqliteOdbc", "MariaDbOdbc", "PostgresOdbc", "Firebird"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Drivers, TypeMapping,
                         ::testing::Values(Kind::Sqlite, Kind::SqliteOdbc, Kind::MariaDb, Kind::Postgres, Kind::Firebird),
                         driverName);

// A statement of the user's own reads Firebird's exact numbers digit for digit whatever stands
// around it, its fields named as Firebird names its columns (an expression by what it does).
// One that cannot be read as a derived table (WITH LOCK, EXECUTE BLOCK) reads them through a
// Double, and a hint says so once for each.
TEST(FirebirdStatements, ExactNumbersArriveWhateverStandsAroundTheStatement)
{
    QTemporaryDir dir;
    const Store s = firebirdStore(dir);
    ADO_SKIP_UNLESS_AVAILABLE(s);
    auto connection = open(s);
    QStringList hints;
    QObject::connect(connection.get(), &Connection::InfoMessage, [&](const QString &text) { hints << text; });
    delete connection->Execute(QStringLiteral("CREATE TABLE fb_betraege (nr INTEGER, betrag NUMERIC(18,4))"));
    delete connection->Execute(QStringLiteral("INSERT INTO fb_betraege VALUES (1, 12345678901234.5678)"));
    struct Case
    {
        const char *name;
        QString statement;
        QStringList fields;   // name and value of each
    };
    const QString exact = QStringLiteral("12345678901234.5678");
    const Case cases[] = {
        {"EndsInASemicolon", QStringLiteral("SELECT betrag FROM fb_betraege; \r\n"), {"BETRAG", exact}},
        {"BeginsWithComments", QStringLiteral("-- Beträge\n/* alle; */ SELECT betrag FROM fb_betraege"), {"BETRAG", exact}},
        {"EndsInALineComment", QStringLiteral("SELECT betrag FROM fb_betraege -- nur eine Zeile"), {"BETRAG", exact}},
        {"SemicolonBeforeAComment", QStringLiteral("SELECT betrag FROM fb_betraege; -- Ende"), {"BETRAG", exact}},
        {"UnnamedExpression", QStringLiteral("SELECT nr, betrag * 2 FROM fb_betraege"),
         {"NR", "1", "MULTIPLY", "24691357802469.1356"}},
        {"TwoColumnsOfOneName", QStringLiteral("SELECT betrag, nr, betrag FROM fb_betraege"),
         {"BETRAG", exact, "NR", "1", "BETRAG", exact}},
        {"LimitsItself", QStringLiteral("SELECT betrag, betrag * 2 FROM fb_betraege ROWS 5"),
         {"BETRAG", exact, "MULTIPLY", "24691357802469.1356"}},
        {"CommentSignsInTextsAndNames",
         QStringLiteral("SELECT betrag AS \"a--b;)\", q'{--;'}' || '/*' AS t FROM fb_betraege WHERE '--' <> ';' -- x"),
         {"a--b;)", exact, "T", "'--;'/*'"}},
        {"Locked", QStringLiteral("SELECT betrag FROM fb_betraege WITH LOCK"), {"BETRAG", "12345678901234.568"}},
        // QIBASE gives no rows of a statement FOR UPDATE, which locks nothing: it is read without.
        {"ForUpdate", QStringLiteral("SELECT nr, betrag FROM fb_betraege FOR UPDATE OF betrag"),
         {"NR", "1", "BETRAG", exact}},
        {"ForUpdateWithLock", QStringLiteral("SELECT betrag FROM fb_betraege FOR UPDATE WITH LOCK"),
         {"BETRAG", "12345678901234.568"}},
        {"ExecuteBlock",
         QStringLiteral("EXECUTE BLOCK RETURNS (betrag NUMERIC(18,4)) AS BEGIN "
                        "FOR SELECT betrag FROM fb_betraege INTO :betrag DO SUSPEND; END"),
         {"BETRAG", "12345678901234.568"}},
    };
    // A number as its digits, a text in quotes: an exact number never arrives as a text.
    const auto shown = [](const vb::Variant &value) {
        if (value.isString())
            return u'\'' + value.stringValue() + u'\'';
        if (value.type() == vb::vbDecimal)
            return value.decimalValue().toString(u'.', false);
        if (value.type() == vb::vbDouble)
            return QString::number(value.doubleValue(), 'g', QLocale::FloatingPointShortest);
        return vb::CStr(value);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read whole, and limited to a row as the schema is read: twice each, as a preview and
        // then a run read it.
        for (const int maxRecords : {0, 1, 0, 1}) {
            SCOPED_TRACE(maxRecords);
            Recordset rows;
            rows.setMaxRecords(maxRecords);
            rows.Open(c.statement, vb::Variant(connection.get()));
            ASSERT_FALSE(rows.isEof());
            QStringList fields;
            for (int i = 0; i < rows.fields()->count(); ++i)
                fields << rows.fields()->at(i)->name() << shown(rows.value(i));
            EXPECT_EQ(fields.join(u'|').toStdString(), c.fields.join(u'|').toStdString());
            rows.Close();
        }
    }
    // Once for each statement that cannot be wrapped.
    ASSERT_EQ(hints.size(), 3) << qPrintable(hints.join(u'\n'));
    const char *const unwrapped[] = {"SELECT betrag FROM fb_betraege WITH LOCK",
                                     "SELECT betrag FROM fb_betraege FOR UPDATE WITH LOCK",
                                     "EXECUTE BLOCK RETURNS (betrag NUMERIC(18,4)) AS BEGIN FOR SELECT betrag FROM ..."};
    for (qsizetype i = 0; i < hints.size(); ++i) {
        EXPECT_TRUE(hints.at(i).startsWith(QStringLiteral("Warnung: Die Abfrage „%1“").arg(QLatin1String(unwrapped[i]))))
            << qPrintable(hints.at(i));
        EXPECT_TRUE(hints.at(i).contains(QStringLiteral("(Spalte „BETRAG“) kommen nur mit etwa 15 gültigen Stellen an")))
            << qPrintable(hints.at(i));
    }
    dropTable(*connection, QStringLiteral("fb_betraege"));

    // Its times are read to the millisecond, cut, never into the next day, and the hint names them.
    hints.clear();
    delete connection->Execute(QStringLiteral("CREATE TABLE fb_zeiten (zeit TIME, betrag NUMERIC(18,4))"));
    delete connection->Execute(QStringLiteral("INSERT INTO fb_zeiten VALUES ('23:59:59.9999', 1.5)"));
    Recordset rows;
    rows.Open(QStringLiteral("SELECT zeit FROM fb_zeiten WITH LOCK"), vb::Variant(connection.get()));
    ASSERT_FALSE(rows.isEof());
    QDate day;
    qint64 usecs = 0;
    ASSERT_EQ(rows.value(0).type(), vb::vbDate);
    vb::splitOleDateUsecs(rows.value(0).dateValue(), day, usecs);
    EXPECT_EQ(usecs, (24LL * 3600 * 1000 - 1) * 1000);
    rows.Close();
    ASSERT_EQ(hints.size(), 1) << qPrintable(hints.join(u'\n'));
    EXPECT_TRUE(hints.at(0).contains(QStringLiteral("ihre Zeiten (Spalte „ZEIT“) kommen nur auf die Millisekunde genau an")))
        << qPrintable(hints.at(0));
    EXPECT_FALSE(hints.at(0).contains(QStringLiteral("genauen Zahlen"))) << qPrintable(hints.at(0));
    dropTable(*connection, QStringLiteral("fb_zeiten"));
}

// A statement of the user's own reads PostgreSQL's dates and time stamps as the server's texts
// whatever its columns are named and whatever stands in its texts and comments (psqlODBC
// reads four digits of a year): a day that a Date holds arrives as a Date, one of a time
// stamp with a time zone as its time in the session's zone; any other as the server's text,
// that of a time stamp with a time zone with its zone's offset.
TEST(PostgresStatements, DatesArriveWhateverStandsAroundTheStatement)
{
    const Store s = postgresStore();
    ADO_SKIP_UNLESS_AVAILABLE(s);
    auto connection = open(s);
    dropTable(*connection, QStringLiteral("pg_tage"));
    delete connection->Execute(QStringLiteral("CREATE TABLE pg_tage (nr INTEGER, d DATE, ts TIMESTAMP, tz TIMESTAMPTZ)"));
    delete connection->Execute(QStringLiteral(
        "INSERT INTO pg_tage VALUES (1, '2024-01-01', '2024-01-01 12:00:00.5', '2024-01-01 12:00:00.5+00'), "
        "(2, '10000-01-01', '10000-01-01 00:00:00', '10000-01-01 00:00:00+00'), "
        "(3, 'infinity', '-infinity', 'infinity'), "
        "(4, '0044-03-15 BC', '0044-03-15 12:00:00 BC', '0044-03-15 12:00:00+00 BC')"));
    // What the server's session writes of each time stamp with a time zone, and its time there.
    QStringList zoned, local;
    {
        std::unique_ptr<Recordset> texts(connection->Execute(
            QStringLiteral("SELECT CAST(CAST(tz AS TEXT) AS VARCHAR(60)), CAST(CAST(CAST(tz AS TIMESTAMP) AS TEXT) AS "
                           "VARCHAR(60)) FROM pg_tage ORDER BY nr")));
        for (; !texts->isEof(); texts->MoveNext()) {
            zoned << vb::CStr(texts->value(0));
            local << vb::CStr(texts->value(1));
        }
    }
    ASSERT_EQ(zoned.size(), 4);
    // A Date as its ISO text, a text in quotes.
    const auto shown = [](const vb::Variant &value) {
        if (value.isString())
            return u'\'' + value.stringValue() + u'\'';
        if (value.type() == vb::vbDate)
            return values::toSql(value, adDBTimeStamp, values::DateBinding::IsoText).toString();
        return vb::CStr(value);
    };
    const QStringList expected{
        QStringLiteral("1|2024-01-01 00:00:00|2024-01-01 00:00:00|2024-01-01 12:00:00.500|2024-01-01 12:00:00.500|%1")
            .arg(values::toSql(values::fromSql(QVariant(local.at(0)), adDBTimeStamp), adDBTimeStamp,
                               values::DateBinding::IsoText)
                     .toString()),
        QStringLiteral("2|'10000-01-01'|'10000-01-01'|'10000-01-01 00:00:00'|'10000-01-01 00:00:00'|'%1'").arg(zoned.at(1)),
        QStringLiteral("3|'infinity'|'infinity'|'-infinity'|'-infinity'|'infinity'"),
        QStringLiteral("4|'0044-03-15 BC'|'0044-03-15 BC'|'0044-03-15 12:00:00 BC'|'0044-03-15 12:00:00 BC'|'%1'")
            .arg(zoned.at(3)),
    };
    const QString columns = QStringLiteral("nr, d, d, ts, ts, tz");
    const QStringList statements{
        // Two columns of one name, and a ";" in a text.
        QStringLiteral("SELECT %1 FROM pg_tage WHERE ';' <> 'x' ORDER BY nr").arg(columns),
        QStringLiteral("-- Tage; alle\n/* /* verschachtelt; */ */ SELECT %1 FROM pg_tage "
                       "WHERE E'\\';' <> $x$;$x$ ORDER BY nr; -- Ende").arg(columns),
        QStringLiteral("SELECT %1 FROM pg_tage WHERE nr IN (SELECT nr FROM pg_tage) ORDER BY nr LIMIT 4").arg(columns),
    };
    for (const QString &statement : statements) {
        SCOPED_TRACE(qPrintable(statement));
        // Read whole, and limited to a row as the schema is read.
        for (const int maxRecords : {0, 1}) {
            SCOPED_TRACE(maxRecords);
            Recordset rows;
            rows.setMaxRecords(maxRecords);
            rows.Open(statement, vb::Variant(connection.get()));
            QStringList read;
            for (; !rows.isEof(); rows.MoveNext()) {
                QStringList values;
                for (int i = 0; i < rows.fields()->count(); ++i)
                    values << shown(rows.value(i));
                read << values.join(u'|');
            }
            EXPECT_EQ(read, maxRecords > 0 ? expected.mid(0, maxRecords) : expected);
            ASSERT_EQ(rows.fields()->count(), 6);
            EXPECT_EQ(rows.fields()->at(2)->name(), QStringLiteral("d"));
            EXPECT_EQ(rows.fields()->at(2)->info().type, adDBDate);
            EXPECT_EQ(rows.fields()->at(5)->info().type, adDBTimeStamp);
            rows.Close();
        }
    }
    dropTable(*connection, QStringLiteral("pg_tage"));
}

// MariaDB's Boolean is a TINYINT(1), which its driver reports as any TINYINT: a truth value
// written there must be the server's TRUE (1) or FALSE (0), which its comparisons find, not
// VB's True (-1). A number stays the number it is, and a plain TINYINT takes True as VB does.
TEST(MariaDbTruth, ABooleanColumnGetsOneForTrue)
{
    const Store s = mariaDbStore();
    ADO_SKIP_UNLESS_AVAILABLE(s);
    auto connection = open(s);
    struct Case
    {
        const char *declared;
        vb::Variant value;
        int stored;
    };
    const QList<Case> cases{
        {"BOOLEAN", vb::Variant(true), 1},
        {"BOOLEAN", vb::Variant(false), 0},
        {"BOOLEAN", vb::Variant(QStringLiteral("True")), 1},
        {"BOOLEAN", vb::Variant(qint16(5)), 5},
        {"BOOLEAN", vb::Variant(QStringLiteral("-1")), -1},
        {"TINYINT(1) UNSIGNED", vb::Variant(true), 1},
        {"BIT(1)", vb::Variant(true), 1},
        {"TINYINT", vb::Variant(true), -1},
    };
    // Written once into a table of these columns, then into one of the same name whose
    // columns are all plain TINYINTs, made on the same connection: what the connection knew
    // of the first table must not hold for the second.
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain TINYINT" : "as declared");
        dropTable(*connection, QStringLiteral("ado_truth"));
        QStringList columns;
        for (qsizetype i = 0; i < cases.size(); ++i)
            columns << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(plain ? "TINYINT" : cases.at(i).declared));
        delete connection->Execute(QStringLiteral("CREATE TABLE ado_truth (%1)").arg(columns.join(QStringLiteral(", "))));
        Recordset writer;
        writer.Open(QStringLiteral("SELECT * FROM ado_truth"), vb::Variant(connection.get()), adOpenKeyset,
                    adLockOptimistic);
        writer.AddNew();
        for (qsizetype i = 0; i < cases.size(); ++i) {
            if (!plain || cases.at(i).value.type() == vb::vbBoolean)
                writer.fields()->at(int(i))->setValue(cases.at(i).value);
        }
        writer.Update();
        writer.Close();
        QStringList asNumbers;
        for (qsizetype i = 0; i < cases.size(); ++i)
            asNumbers << QStringLiteral("c%1 + 0").arg(i);
        std::unique_ptr<Recordset> stored(connection->Execute(
            QStringLiteral("SELECT %1 FROM ado_truth").arg(asNumbers.join(QStringLiteral(", ")))));
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const Case &c = cases.at(i);
            if (plain && c.value.type() != vb::vbBoolean)
                continue;
            const int expected = plain ? (c.value.boolValue() ? -1 : 0) : c.stored;
            EXPECT_EQ(vb::CLng(stored->value(int(i))), expected) << c.declared << " " << qPrintable(vb::CStr(c.value));
        }
    }
    dropTable(*connection, QStringLiteral("ado_truth"));
}

// QODBC reads every TINYINT as unsigned, which an ODBC driver answers for a negative one with
// its 32-bit complement: a signed TINYINT must read as its own number, through either ODBC
// driver that knows the type, read in one pass or page by page. SQLite keeps any number in
// a column declared TINYINT.
TEST(OdbcTinyInt, SignedValuesReadAsTheirOwnNumbers)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *declared;
        const char *stored;
    };
    const QList<Case> common{{"TINYINT", "-128"}, {"TINYINT", "-1"},           {"TINYINT", "127"},
                             {"TINYINT", "NULL"}, {"TINYINT UNSIGNED", "255"}, {"TINYINT UNSIGNED", "0"}};
    for (const Store &s : {sqliteOdbcStore(dir), mariaDbStore()}) {
        ADO_SKIP_UNLESS_AVAILABLE(s);
        SCOPED_TRACE(qPrintable(s.name));
        QList<Case> cases = common;
        if (s.kind == Kind::SqliteOdbc)
            cases << Case{"TINYINT", "5000000000"} << Case{"TINYINT", "-5000000000"};
        auto connection = open(s);
        dropTable(*connection, QStringLiteral("ado_tiny"));
        QStringList columns{QStringLiteral("nr INTEGER NOT NULL PRIMARY KEY")}, values{QStringLiteral("1")};
        for (qsizetype i = 0; i < cases.size(); ++i) {
            columns << QStringLiteral("c%1 %2").arg(i).arg(QLatin1String(cases.at(i).declared));
            values << QLatin1String(cases.at(i).stored);
        }
        delete connection->Execute(QStringLiteral("CREATE TABLE ado_tiny (%1)").arg(columns.join(QStringLiteral(", "))));
        delete connection->Execute(QStringLiteral("INSERT INTO ado_tiny VALUES (%1)").arg(values.join(QStringLiteral(", "))));
        const auto expectStored = [&](Recordset &rows, const char *how) {
            ASSERT_FALSE(rows.isEof()) << how;
            for (qsizetype i = 0; i < cases.size(); ++i) {
                const vb::Variant value = rows.fields()->Item(vb::Variant(QStringLiteral("c%1").arg(i)))->value();
                EXPECT_EQ((value.isNull() ? QStringLiteral("NULL") : vb::CStr(value)).toStdString(), cases.at(i).stored)
                    << how << " " << cases.at(i).declared;
            }
        };
        std::unique_ptr<Recordset> executed(connection->Execute(QStringLiteral("SELECT * FROM ado_tiny")));
        expectStored(*executed, "Execute");
        executed.reset();
        Recordset paged;
        paged.Open(vb::Variant("ado_tiny"), vb::Variant(connection.get()), adOpenKeyset, adLockOptimistic);
        expectStored(paged, "Open");
        paged.Close();
        dropTable(*connection, QStringLiteral("ado_tiny"));
    }
}

// A time in the spring-forward gap of the local zone is a valid wall-clock value of a
// store; it must come back as written, not moved or lost.
TEST(Dates, TimesInTheLocalSpringForwardGapSurvive)
{
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QTemporaryDir dir;
    const double gap = vb::CDate(vb::Variant(QStringLiteral("2024-03-31 02:30:00"))).value;
    for (const Store &s : {sqliteStore(dir), sqliteOdbcStore(dir)}) {
        auto connection = open(s);
        dropTable(*connection, QStringLiteral("gap"));
        connection->Execute(QStringLiteral("CREATE TABLE gap (ts TIMESTAMP)"));
        Recordset rs;
        rs.Open(vb::Variant("gap"), vb::Variant(connection.get()), adOpenKeyset, adLockOptimistic);
        rs.AddNew();
        rs.fields()->Item(vb::Variant("ts"))->setValue(vb::Variant::fromDate(gap));
        rs.Update();
        rs.Close();
        rs.Open(vb::Variant("gap"), vb::Variant(connection.get()));
        const vb::Variant read = rs.fields()->Item(vb::Variant("ts"))->value();
        ASSERT_EQ(read.type(), vb::vbDate) << qPrintable(s.name) << " " << qPrintable(read.typeName());
        EXPECT_NEAR(read.dateValue(), gap, 1e-7) << qPrintable(s.name);
    }
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}
