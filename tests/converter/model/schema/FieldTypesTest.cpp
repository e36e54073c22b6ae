/*
 * Checks the field type helpers against a table of numeric type codes, the SQL type name each
 * store kind gets for a code, and the quiet ADO wrappers that turn failures into returned text.
 * One loop over the type table tests the four Is...Type flags and GetQuoteAndDefault together. The
 * name test also checks how GetSQLTypeName may rewrite the type it is given. The wrapper test runs
 * against a throwaway Jet database file.
 */
#include "converter/model/ConverterTypes.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/QuietAdoCalls.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Which default GetQuoteAndDefault must leave in its out-parameter: empty text, "0", "True",
// today's date, or a date value below one day.
enum class Default { Text, Zero, True, Today, TimeOfDay };

struct TypeCase
{
    int type;
    bool text;
    bool date;
    bool numeric;
    bool boolean;
    const char *quote;
    Default defaultValue;
};

// Flags and defaults vary independently per code. For example, 128 and 204 count as numeric yet
// get an empty text default, and 134 and 135 get date defaults though IsDateType is false for
// both. The -1 row is a code outside the table and gets no quote and an empty text default.
const TypeCase typeCases[] = {
    // type   text   date   number bool  quote  default
    {0, false, false, false, false, "'", Default::Text},
    {2, false, false, true, false, "", Default::Zero},
    {3, false, false, true, false, "", Default::Zero},
    {4, false, false, true, false, "", Default::Zero},
    {5, false, false, true, false, "", Default::Zero},
    {6, false, false, true, false, "", Default::Zero},
    {7, false, true, false, false, "'", Default::Today},
    {8, true, false, false, false, "'", Default::Text},
    {9, false, false, false, false, "", Default::Text},
    {11, false, false, false, true, "", Default::True},
    {12, false, false, false, false, "", Default::Text},
    {13, false, false, false, false, "", Default::Text},
    {14, false, false, true, false, "", Default::Zero},
    {16, false, false, true, false, "", Default::Zero},
    {17, false, false, true, false, "", Default::Zero},
    {20, false, false, true, false, "", Default::Zero},
    {21, false, false, true, false, "", Default::Zero},
    {64, false, false, false, false, "", Default::TimeOfDay},
    {72, true, false, false, false, "'", Default::Text},
    {128, false, false, true, false, "", Default::Text},
    {129, true, false, false, false, "'", Default::Text},
    {130, true, false, false, false, "'", Default::Text},
    {131, false, false, true, false, "", Default::Zero},
    {132, false, false, false, false, "", Default::Text},
    {133, false, true, false, false, "'", Default::Today},
    {134, false, false, false, false, "'", Default::TimeOfDay},
    {135, false, false, false, false, "'", Default::Today},
    {139, false, false, true, false, "", Default::Zero},
    {200, true, false, false, false, "'", Default::Text},
    {201, false, false, false, false, "'", Default::Text},
    {202, true, false, false, false, "'", Default::Text},
    {203, false, false, false, false, "'", Default::Text},
    {204, false, false, true, false, "", Default::Text},
    {205, false, false, true, false, "", Default::Zero},
    {206, false, false, false, false, "", Default::Text},
    {-1, false, false, false, false, "", Default::Text},
};

TEST(FieldTypesTest, TypeSetsQuoteAndDefaultPerType)
{
    // Dates are compared as the day count since 1899-12-30, the zero day of VB dates. A date-only
    // default of today is therefore a whole number equal to this.
    const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    for (const TypeCase &c : typeCases) {
        EXPECT_EQ(IsTextType(c.type), c.text) << c.type;
        EXPECT_EQ(IsDateType(c.type), c.date) << c.type;
        EXPECT_EQ(IsNumericType(c.type), c.numeric) << c.type;
        EXPECT_EQ(IsBooleanType(c.type), c.boolean) << c.type;

        // The variant starts as 42 so that every row proves the call overwrites it.
        vb::Variant defaultValue(42);
        EXPECT_EQ(GetQuoteAndDefault(c.type, defaultValue).toStdString(), std::string(c.quote)) << c.type;
        switch (c.defaultValue) {
        case Default::Text:
        case Default::Zero:
        case Default::True:
            ASSERT_TRUE(defaultValue.isString()) << c.type;
            EXPECT_EQ(defaultValue.stringValue(),
                      c.defaultValue == Default::Zero   ? QStringLiteral("0")
                      : c.defaultValue == Default::True ? QStringLiteral("True")
                                                        : QString())
                << c.type;
            break;
        case Default::Today:
            ASSERT_EQ(defaultValue.type(), vb::vbDate) << c.type;
            EXPECT_EQ(vb::CDbl(defaultValue), today) << c.type;
            break;
        case Default::TimeOfDay:
            ASSERT_EQ(defaultValue.type(), vb::vbDate) << c.type;
            // A time of day counts as a fraction of a day, so its value lies in [0, 1).
            EXPECT_GE(vb::CDbl(defaultValue), 0.0) << c.type;
            EXPECT_LT(vb::CDbl(defaultValue), 1.0) << c.type;
            break;
        }
    }
}

// Holds the type code passed in, the store kind, the expected name, and the code the call leaves
// behind, since GetSQLTypeName takes the type by reference.
struct TypeNameCase
{
    int type;
    int store;
    const char *name;
    int typeAfter;
};

TEST(FieldTypesTest, SqlTypeNamePerStore)
{
    // Traced from the rows: code 201 becomes "TEXT" for MySQL and is rewritten to 13, and so is
    // 203 for Excel, but 203 stays 203 for ODBC. Code 13 gives "Unbekannt oder unbestimmt" for
    // Access and MySQL. Codes with no name for the store give empty text and keep their code.
    const TypeNameCase cases[] = {
        {2, dbtAccess, "LONG", 2},          {2, dbtSQLServer, "SMALLINT", 2},   {3, dbtAccess, "LONG", 3},
        {20, dbtODBC, "INTEGER", 20},       {4, dbtAccess, "SINGLE", 4},        {4, dbtSQLServer, "REAL", 4},
        {4, dbtMySQL, "FLOAT", 4},          {5, dbtAccess, "DOUBLE", 5},        {131, dbtOracle, "NUMBER", 131},
        {6, dbtAccess, "CURRENCY", 6},      {14, dbtInterbase, "NUMERIC", 14},  {7, dbtSQLServer, "DATETIME", 7},
        {135, dbtInterbase, "DATE", 135},   {200, dbtAccess, "TEXT", 200},      {202, dbtOracle, "VARCHAR2", 202},
        {129, dbtMySQL, "CHAR", 129},       {11, dbtMySQL, "BOOL", 11},         {11, dbtAccess, "YESNO", 11},
        {13, dbtAccess, "Unbekannt oder unbestimmt", 13},                        {13, dbtMySQL, "Unbekannt oder unbestimmt", 13},
        {201, dbtAccess, "LONGTEXT", 201},  {203, dbtSQLServer, "TEXT", 203},   {201, dbtInterbase, "VARCHAR", 201},
        {201, dbtMySQL, "TEXT", 13},        {203, dbtExcel, "TEXT", 13},        {203, dbtODBC, "TEXT", 203},
        {205, dbtInterbase, "BLOB", 205},   {204, dbtAccess, "BINARY", 204},    {128, dbtAccess, "", 128},
        {136, dbtSQLServer, "", 136},       {0, dbtUndefined, "", 0},
    };
    for (const TypeNameCase &c : cases) {
        int type = c.type;
        EXPECT_EQ(GetSQLTypeName(type, c.store).toStdString(), std::string(c.name)) << c.type << " / " << c.store;
        EXPECT_EQ(type, c.typeAfter) << c.type << " / " << c.store;
    }
}

TEST(QuietAdoCallsTest, FailuresBecomeResultsAndNothingRaises)
{
    QTemporaryDir dir;
    // The Jet file is made inside the temporary folder, so it goes away with the folder.
    const QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(QStringLiteral("q.mdb"));
    ado::Catalog::create(text);
    ado::Connection connection;
    connection.Open(text);

    // Success comes back as empty text, both for a statement and for a query.
    EXPECT_EQ(vb::CStr(ExecuteQuiet(&connection, QStringLiteral("CREATE TABLE t (a INTEGER)"))), QString());
    EXPECT_EQ(vb::CStr(ExecuteQuiet(&connection, QStringLiteral("SELECT * FROM t"))), QString());
    const QString report = vb::CStr(ExecuteQuiet(&connection, QStringLiteral("SELECT * FROM fehlt")));
    // The report marks its lines with a backslash followed by n rather than a real line break, as
    // the next checks confirm.
    EXPECT_TRUE(report.startsWith(QStringLiteral("\\nEin Fehler ist aufgetreten!"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\\nFehler Nr.: "))) << report.toStdString();
    EXPECT_FALSE(report.contains(QLatin1Char('\n'))) << report.toStdString();
    // The failure is reported only through the returned text and leaves no pending VB error
    // behind.
    EXPECT_FALSE(vb::PendingError::isSet());
    // A null connection still gives a report instead of raising.
    EXPECT_FALSE(vb::CStr(ExecuteQuiet(nullptr, QStringLiteral("SELECT 1"))).isEmpty());

    ado::Recordset neverOpened;
    EXPECT_NO_THROW(CloseRecordsetQuiet(&neverOpened));
    EXPECT_NO_THROW(CloseRecordsetQuiet(nullptr));
    ado::Recordset rows;
    // The connection is passed as a QObject inside a variant, which is the form Recordset::Open
    // takes its connection in here.
    rows.Open(vb::Variant(QStringLiteral("SELECT * FROM t")), vb::Variant(static_cast<QObject *>(&connection)));
    CloseRecordsetQuiet(&rows);
    // A state of 0 means closed; it is checked after each quiet close.
    EXPECT_EQ(rows.state(), 0);

    CloseConnectionQuiet(&connection);
    EXPECT_EQ(connection.state(), 0);
    // Closing an already closed connection, or a null one, must not throw.
    EXPECT_NO_THROW(CloseConnectionQuiet(&connection));
    EXPECT_NO_THROW(CloseConnectionQuiet(nullptr));
    EXPECT_FALSE(vb::PendingError::isSet());
}

} // namespace
