/*
 * Checks VB-style conversions (toVarType, CStr, CDbl, CDate, isNumeric, isDate) and the OLE date
 * helpers that split a Date's serial number into a calendar day and a time of day and join them
 * again. Each table case names a source Variant, a target type and an expected Outcome, either a
 * value or a raised error number, and runs under English or German RegionalSettings installed by a
 * ScopedRegionalSettings for its duration. Round-trip tests write numbers and dates with CStr and
 * read them back under both settings. The fraction tests check how finely a Date keeps time below
 * a second in different ranges of days.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/OleDateFractions.h"
#include "platform/vb/RegionalSettings.h"
#include "platform/vb/VariantTestPrinter.h"

using namespace vb;

namespace {

// Selects the regional settings a table case runs under; cases that name none run under English.
enum class Settings { English, German };

struct ConversionCase
{
    const char *name;
    Variant value;
    VarType target;
    Outcome expected;
    Settings settings = Settings::English;
};

// Lets gtest print a table case by its name in failure messages instead of dumping its bytes.
void PrintTo(const ConversionCase &c, std::ostream *out)
{
    *out << c.name;
}

RegionalSettings settingsFor(Settings s)
{
    // Maps the case's choice onto the two fixed settings, so the table needs no RegionalSettings
    // values of its own.
    return s == Settings::German ? RegionalSettings::german() : RegionalSettings::english();
}

// An Outcome holds either the returned value or the raised error number, so successes and errors
// share one table.
Outcome ok(Variant v) { return Outcome::of(std::move(v)); }
Outcome err(int n) { return Outcome::raises(n); }
Variant str(const char *s) { return Variant(QString::fromUtf8(s)); }
Variant dbl(double d) { return Variant(d); }
Variant lng(qint32 l) { return Variant(l); }
// Currency holds the amount scaled by 10000: cur(1.5) gives Currency{15000}.
Variant cur(double d) { return Variant(Currency{qint64(d * 10000)}); }
Variant date(double d) { return Variant::fromDate(d); }
// Parses the text into a Decimal and flags a failure when it reads as no number, so a mistyped
// case shows up at once.
Variant dec(const char *text)
{
    Decimal d;
    EXPECT_NE(Decimal::fromText(QString::fromLatin1(text), d), Decimal::Reading::NotANumber) << text;
    return Variant(d);
}

// Serial day number of a Date, with the time of day as its fraction: Dec31st2002 + 0.25 is 6:00 on
// that day.
constexpr double Dec31st2002 = 37621;

class Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, FollowsVbCoercionRules)
{
    const ConversionCase &c = GetParam();
    // The settings hold only for this case and are restored when the scope ends, so one case's
    // separators do not reach the next.
    ScopedRegionalSettings settings(settingsFor(c.settings));
    // Outcome::run catches what the conversion raises, so an error case compares equal to err(n).
    EXPECT_EQ(Outcome::run([&] { return toVarType(c.value, c.target); }), c.expected);
}

// Integer targets round half to even (2.5 gives 2, 3.5 gives 4), Empty becomes 0, "" or False, and
// Null raises 94 for each target listed; German settings read "1.5" as 15 because the dot groups
// thousands. Text to Currency is exact: "0.00015" is 1.5 units of 1/10000 and rounds to 2,
// "0.00025" is 2.5 and also rounds to 2, and "0.000250001" rounds up to 3.
const ConversionCase conversionCases[] = {
    // Decimal: every digit, VB's names and rounding
    {"CStr Decimal without its zeros", dec("1472769090629.4000"), vbString, ok(str("1472769090629.4"))},
    {"CStr Decimal in German", dec("-0.0001"), vbString, ok(str("-0,0001")), Settings::German},
    {"CStr whole Decimal has no exponent", dec("1000000000000001"), vbString, ok(str("1000000000000001"))},
    {"CDbl Decimal is the nearest Double", dec("0.1"), vbDouble, ok(dbl(0.1))},
    {"CLng Decimal half to even", dec("2.5"), vbLong, ok(lng(2))},
    {"CLng Decimal overflow", dec("2147483648"), vbLong, err(6)},
    {"CCur Decimal half to even", dec("1.00005"), vbCurrency, ok(Variant(Currency{10000}))},
    {"CBool Decimal", dec("0.0000000000000000000000000001"), vbBoolean, ok(Variant(true))},
    {"CDec Double by its 15 digits", dbl(1.0 / 3), vbDecimal, ok(dec("0.333333333333333"))},
    {"CDec German text exactly", str("1.472.769.090.629,4093"), vbDecimal, ok(dec("1472769090629.4093")), Settings::German},
    {"CDec text beyond the range", str("1E+29"), vbDecimal, err(6)},
    {"CDec no number", str("abc"), vbDecimal, err(13)},
    {"CDec Currency", cur(1.5), vbDecimal, ok(dec("1.5000"))},
    // CStr
    {"CStr Empty", Variant(), vbString, ok(str(""))},
    {"CStr Null", Variant::null(), vbString, err(94)},
    {"CStr True", Variant(true), vbString, ok(str("True"))},
    {"CStr 0.1", dbl(0.1), vbString, ok(str("0.1"))},
    {"CStr 0.1 German", dbl(0.1), vbString, ok(str("0,1")), Settings::German},
    {"CStr 1E20", dbl(1e20), vbString, ok(str("1E+20"))},
    {"CStr 1E-5", dbl(1e-5), vbString, ok(str("1E-05"))},
    {"CStr 0.0001", dbl(0.0001), vbString, ok(str("0.0001"))},
    {"CStr one third", dbl(1.0 / 3), vbString, ok(str("0.333333333333333"))},
    {"CStr 0.1+0.2", dbl(0.1 + 0.2), vbString, ok(str("0.3"))},
    {"CStr 15 digits", dbl(123456789012345678.0), vbString, ok(str("1.23456789012346E+17"))},
    {"CStr 1E15 - 1", dbl(999999999999999.0), vbString, ok(str("999999999999999"))},
    {"CStr -1.5", dbl(-1.5), vbString, ok(str("-1.5"))},
    {"CStr Single", Variant(0.1f), vbString, ok(str("0.1"))},
    {"CStr Currency", cur(1.5), vbString, ok(str("1.5"))},
    {"CStr Currency German", cur(-1234.25), vbString, ok(str("-1234,25")), Settings::German},
    {"CStr date only", date(Dec31st2002), vbString, ok(str("12/31/2002"))},
    {"CStr date only German", date(Dec31st2002), vbString, ok(str("31.12.2002")), Settings::German},
    {"CStr time only", date(0.75), vbString, ok(str("6:00:00 PM"))},
    {"CStr time only German", date(0.75), vbString, ok(str("18:00:00")), Settings::German},
    {"CStr date and time", date(Dec31st2002 + 0.25), vbString, ok(str("12/31/2002 6:00:00 AM"))},
    {"CStr midnight of day zero German", date(0), vbString, ok(str("00:00:00")), Settings::German},
    {"CStr year 100", date(-657434), vbString, ok(str("01.01.0100")), Settings::German},

    // CLng, CInt, CByte: half to even, overflow 6, no number 13
    {"CLng 2.5", dbl(2.5), vbLong, ok(lng(2))},
    {"CLng 3.5", dbl(3.5), vbLong, ok(lng(4))},
    {"CLng -2.5", dbl(-2.5), vbLong, ok(lng(-2))},
    {"CLng Empty", Variant(), vbLong, ok(lng(0))},
    {"CLng Null", Variant::null(), vbLong, err(94)},
    {"CLng True", Variant(true), vbLong, ok(lng(-1))},
    {"CLng text", str(" 12 "), vbLong, ok(lng(12))},
    {"CLng text with decimals", str("1.5"), vbLong, ok(lng(2))},
    {"CLng thousands", str("1,234"), vbLong, ok(lng(1234))},
    {"CLng thousands German", str("1.234"), vbLong, ok(lng(1234)), Settings::German},
    {"CLng decimal German", str("2,5"), vbLong, ok(lng(2)), Settings::German},
    {"CLng hex", str("&HFF"), vbLong, ok(lng(255))},
    {"CLng not a number", str("abc"), vbLong, err(13)},
    {"CLng empty text", str(""), vbLong, err(13)},
    {"CLng overflow", dbl(2147483648.0), vbLong, err(6)},
    {"CLng currency half", cur(2.5), vbLong, ok(lng(2))},
    {"CLng date", date(Dec31st2002 + 0.75), vbLong, ok(lng(37622))},
    {"CLng array", Variant(Array({1})), vbLong, err(13)},
    {"CInt upper limit", dbl(32767.4), vbInteger, ok(Variant(qint16(32767)))},
    {"CInt rounds into overflow", dbl(32767.5), vbInteger, err(6)},
    {"CInt lower half to even", dbl(-32768.5), vbInteger, ok(Variant(qint16(-32768)))},
    {"CByte 1.5", dbl(1.5), vbByte, ok(Variant(quint8(2)))},
    {"CByte 0.5", dbl(0.5), vbByte, ok(Variant(quint8(0)))},
    {"CByte 256", lng(256), vbByte, err(6)},
    {"CByte -1", lng(-1), vbByte, err(6)},
    {"CByte True", Variant(true), vbByte, err(6)},

    // CDbl, CSng, CCur
    {"CDbl text", str("1.5"), vbDouble, ok(dbl(1.5))},
    {"CDbl German text", str("1,5"), vbDouble, ok(dbl(1.5)), Settings::German},
    {"CDbl German dot groups", str("1.5"), vbDouble, ok(dbl(15)), Settings::German},
    {"CDbl exponent", str("-2.5e3"), vbDouble, ok(dbl(-2500))},
    {"CDbl huge text", str("1E400"), vbDouble, err(6)},
    {"CDbl date", date(Dec31st2002 + 0.5), vbDouble, ok(dbl(Dec31st2002 + 0.5))},
    {"CDbl Null", Variant::null(), vbDouble, err(94)},
    {"CSng overflow", dbl(1e39), vbSingle, err(6)},
    {"CSng", dbl(0.5), vbSingle, ok(Variant(0.5f))},
    {"CCur rounds to four places", dbl(1.23456), vbCurrency, ok(Variant(Currency{12346}))},
    {"CCur half to even", dbl(0.00005), vbCurrency, ok(Variant(Currency{0}))},
    {"CCur German text", str("1,5"), vbCurrency, ok(Variant(Currency{15000})), Settings::German},
    {"CCur overflow", dbl(1e15), vbCurrency, err(6)},
    {"CCur text is exact, half to even up", str("0.00015"), vbCurrency, ok(Variant(Currency{2}))},
    {"CCur text is exact, half to even down", str("0.00025"), vbCurrency, ok(Variant(Currency{2}))},
    {"CCur text just above half", str("0.000250001"), vbCurrency, ok(Variant(Currency{3}))},
    {"CCur text maximum", str("922337203685477.5807"), vbCurrency, ok(Variant(Currency{std::numeric_limits<qint64>::max()}))},
    {"CCur text minimum", str("-922337203685477.5808"), vbCurrency, ok(Variant(Currency{std::numeric_limits<qint64>::min()}))},
    {"CCur text overflow", str("922337203685477.5808"), vbCurrency, err(6)},
    {"CCur text exponent", str("1.5E3"), vbCurrency, ok(Variant(Currency{15000000}))},
    {"CCur text tiny", str("1E-300"), vbCurrency, ok(Variant(Currency{0}))},
    {"CCur text huge", str("1E300"), vbCurrency, err(6)},
    {"CCur not a number", str("1x"), vbCurrency, err(13)},
    {"CDbl trailing decimal sign", str("1."), vbDouble, ok(dbl(1))},
    {"CDbl leading decimal sign", str(".5"), vbDouble, ok(dbl(0.5))},
    {"CDbl sign and blank", str("- 3"), vbDouble, ok(dbl(-3))},
    {"CDbl lone sign", str("-"), vbDouble, err(13)},

    // CBool
    {"CBool True text", str("true"), vbBoolean, ok(Variant(true))},
    {"CBool False text", str("False"), vbBoolean, ok(Variant(false))},
    {"CBool #TRUE# text", str("#TRUE#"), vbBoolean, ok(Variant(true))},
    {"CBool #FALSE# text", str("#false#"), vbBoolean, ok(Variant(false))},
    {"CBool number text", str("2"), vbBoolean, ok(Variant(true))},
    {"CBool zero text", str("0"), vbBoolean, ok(Variant(false))},
    {"CBool other text", str("yes"), vbBoolean, err(13)},
    {"CBool Empty", Variant(), vbBoolean, ok(Variant(false))},
    {"CBool Null", Variant::null(), vbBoolean, err(94)},
    {"CBool fraction", dbl(0.1), vbBoolean, ok(Variant(true))},

    // CDate
    {"CDate English text", str("12/31/2002"), vbDate, ok(date(Dec31st2002))},
    {"CDate German text", str("31.12.2002"), vbDate, ok(date(Dec31st2002)), Settings::German},
    {"CDate other order when needed", str("31/12/2002"), vbDate, ok(date(Dec31st2002))},
    {"CDate ISO", str("2002-12-31"), vbDate, ok(date(Dec31st2002)), Settings::German},
    {"CDate month name", str("Dec 31, 2002"), vbDate, ok(date(Dec31st2002))},
    {"CDate German month name", str("31. Dezember 2002"), vbDate, ok(date(Dec31st2002)), Settings::German},
    {"CDate two-digit year", str("31.12.02"), vbDate, ok(date(Dec31st2002)), Settings::German},
    {"CDate time", str("18:00"), vbDate, ok(date(0.75))},
    {"CDate time PM", str("6:00 PM"), vbDate, ok(date(0.75))},
    {"CDate date and time", str("31.12.2002 06:00:00"), vbDate, ok(date(Dec31st2002 + 0.25)), Settings::German},
    {"CDate invalid day", str("32.12.2002"), vbDate, err(13), Settings::German},
    {"CDate nonsense", str("hello"), vbDate, err(13)},
    {"CDate number", dbl(Dec31st2002), vbDate, ok(date(Dec31st2002))},
    {"CDate out of range", dbl(1e7), vbDate, err(6)},
    // The first day's times lie below its number; the day before is no Date.
    {"CDate noon of the first day", str("01.01.0100 12:00:00"), vbDate, ok(date(-657434.5)), Settings::German},
    {"CDate last instant of the first day", dbl(-657434.999), vbDate, ok(date(-657434.999))},
    {"CDate day before the first", dbl(-657435), vbDate, err(6)},
    {"CDate Null", Variant::null(), vbDate, err(94)},
    {"CDate Empty", Variant(), vbDate, ok(date(0))},
};

// Runs FollowsVbCoercionRules once for each entry of conversionCases.
INSTANTIATE_TEST_SUITE_P(Table, Conversion, testing::ValuesIn(conversionCases));

TEST(ConversionText, NumbersRoundTripThroughCStrUnderBothSettings)
{
    // 1e20 and 1.5e-7 are written with an exponent, 2/3 is cut to 15 digits, and 1e15 sits at the
    // edge where CStr stops writing every digit.
    const double values[] = {0.1, -123.456, 1e20, 1.5e-7, 2.0 / 3, 1e15, 12345.678};
    for (const RegionalSettings &settings : {RegionalSettings::english(), RegionalSettings::german()}) {
        ScopedRegionalSettings scope(settings);
        for (const double v : values) {
            const QString text = CStr(Variant(v));
            // CStr keeps 15 significant digits, so the text need only read back within a relative
            // 1e-14, not exactly.
            EXPECT_NEAR(CDbl(Variant(text)), v, std::abs(v) * 1e-14) << text.toStdString();
        }
    }
}

TEST(ConversionText, DatesRoundTripThroughCStr)
{
    for (const RegionalSettings &settings : {RegionalSettings::english(), RegionalSettings::german()}) {
        ScopedRegionalSettings scope(settings);
        // The values cover a pure time (0.25), day 1, day 60 and 2958465, the last day a Date
        // holds.
        for (const double d : {Dec31st2002, Dec31st2002 + 0.5, 0.25, 1.0, 60.0, 2958465.0}) {
            const QString text = CStr(Variant::fromDate(d));
            // Exact equality holds because each value is a whole second, and CStr writes whole
            // seconds.
            EXPECT_DOUBLE_EQ(CDate(Variant(text)).value, d) << text.toStdString();
        }
    }
}

TEST(ConversionText, IsNumericAndIsDate)
{
    ScopedRegionalSettings german(RegionalSettings::german());
    // Empty counts as numeric and Null does not.
    EXPECT_TRUE(isNumeric(Variant()));
    EXPECT_FALSE(isNumeric(Variant::null()));
    EXPECT_TRUE(isNumeric(Variant(true)));
    // Under German settings "1.234,5" groups with dots and uses a comma for decimals; hex text
    // counts as numeric too.
    EXPECT_TRUE(isNumeric(Variant("1.234,5")));
    EXPECT_TRUE(isNumeric(Variant(" -1e3 ")));
    EXPECT_TRUE(isNumeric(Variant("&H1F")));
    EXPECT_FALSE(isNumeric(Variant("")));
    EXPECT_FALSE(isNumeric(Variant("12a")));
    // A Date Variant is not numeric, though it holds a number.
    EXPECT_FALSE(isNumeric(Variant::fromDate(1)));

    EXPECT_TRUE(isDate(Variant::fromDate(1)));
    EXPECT_TRUE(isDate(Variant("31.12.2002")));
    EXPECT_TRUE(isDate(Variant("14:30")));
    // A month of 13 makes the text no date.
    EXPECT_FALSE(isDate(Variant("31.13.2002")));
    // A Double is no date, even when its value is a valid serial day.
    EXPECT_FALSE(isDate(Variant(Dec31st2002)));
    EXPECT_FALSE(isDate(Variant("abc")));
    EXPECT_FALSE(isDate(Variant::null()));
}

TEST(ConversionText, SettingsFromLocale)
{
    // fromLocale takes the separators, date order and clock from a QLocale.
    const RegionalSettings de = RegionalSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.decimalSeparator, QLatin1Char(','));
    EXPECT_EQ(de.thousandsSeparator, QLatin1Char('.'));
    EXPECT_EQ(de.dateOrder, RegionalSettings::DMY);
    EXPECT_EQ(de.dateSeparator, QLatin1Char('.'));
    EXPECT_TRUE(de.hour24);

    const RegionalSettings us = RegionalSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(us.dateOrder, RegionalSettings::MDY);
    EXPECT_EQ(us.dateSeparator, QLatin1Char('/'));
    EXPECT_FALSE(us.hour24);

    // The Swedish short date puts the year first, giving YMD.
    const RegionalSettings iso = RegionalSettings::fromLocale(QLocale(QLocale::Swedish, QLocale::Sweden));
    EXPECT_EQ(iso.dateOrder, RegionalSettings::YMD);

    // The C locale names the month in its short date; a numeric form stands in.
    ScopedRegionalSettings c(RegionalSettings::fromLocale(QLocale::c()));
    // The numeric form writes day, month and year with slashes.
    EXPECT_EQ(CStr(Variant::fromDate(Dec31st2002)), QStringLiteral("31/12/2002"));
    // The C locale's decimal sign is a point.
    EXPECT_EQ(CStr(Variant(1234.5)), QStringLiteral("1234.5"));
}

TEST(ConversionText, OleDatesAndQDateTime)
{
    // Before day zero the fraction still counts forward from midnight.
    EXPECT_EQ(dateTimeFromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // A fraction of 0.5 is noon.
    EXPECT_EQ(dateTimeFromOleDate(Dec31st2002 + 0.5), QDateTime(QDate(2002, 12, 31), QTime(12, 0)));
    double ole = 0;
    ASSERT_TRUE(oleDateFromDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0)), ole));
    EXPECT_DOUBLE_EQ(ole, -1.25);
    // Year 99 lies before the first day a Date holds (day -657434, in the year 100), so the
    // conversion reports failure.
    EXPECT_FALSE(oleDateFromDateTime(QDateTime(QDate(99, 12, 31), QTime(0, 0)), ole));
    // 3e6 lies past the last day, 2958465, so the result is an invalid QDateTime.
    EXPECT_FALSE(dateTimeFromOleDate(3e6).isValid());
    const Variant v(QDateTime(QDate(2026, 3, 29), QTime(23, 59, 59, 500)));
    // A Variant built from a QDateTime gives back the same instant, milliseconds included.
    EXPECT_EQ(v.toDateTime(), QDateTime(QDate(2026, 3, 29), QTime(23, 59, 59, 500)));
}

TEST(ConversionText, CalendarPartsOfOleDates)
{
    struct Case
    {
        double oleDate;
        QDate date;
        int second;
    };
    const Case cases[] = {
        {-1.25, QDate(1899, 12, 29), 6 * 3600},                 // the fraction counts forward
        {Dec31st2002 + 0.5, QDate(2002, 12, 31), 12 * 3600},
        {Dec31st2002 + 0.9999999, QDate(2003, 1, 1), 0},         // rounds up into the next day
        {0, QDate(1899, 12, 30), 0},
    };
    for (const Case &c : cases) {
        QDate date;
        int second = -1;
        splitOleDate(c.oleDate, date, second);
        EXPECT_EQ(date, c.date) << c.oleDate;
        EXPECT_EQ(second, c.second) << c.oleDate;
        // That case is not joined again, since the split moved it by those milliseconds and
        // joining cannot give back the input.
        if (c.oleDate != Dec31st2002 + 0.9999999) {
            EXPECT_DOUBLE_EQ(joinOleDate(date, second), c.oleDate);
        }
    }
    // The date alone, also on day zero, where CStr writes the time alone.
    ScopedRegionalSettings german(RegionalSettings::german());
    EXPECT_EQ(shortDateText(QDate(1899, 12, 30)), QStringLiteral("30.12.1899"));
    // Years below 1000 are padded to four digits.
    EXPECT_EQ(shortDateText(QDate(99, 1, 2)), QStringLiteral("02.01.0099"));
}

// A Date holds its time to the microsecond from 26 July 1720 to 4 June 2079, and to the
// millisecond on every other day it can hold, where a finer time is cut to it and stays in its
// second, day and year; a time of whole seconds stays one everywhere.
TEST(ConversionText, FractionsOfASecondInOleDates)
{
    struct Case
    {
        QDate date;
        qint64 usecOfDay;
        qint64 split;   // what comes back
    };
    // 2:11:59 in microseconds, 7919 s times 1000000; each case adds a fraction of a second to it.
    const qint64 time = qint64(2 * 3600 + 11 * 60 + 59) * 1000000;
    // Inside the microsecond range the split returns what was joined; outside it the time is cut,
    // not rounded, to the millisecond: 123457 µs past the second becomes 123000 and 999999 becomes
    // 999000, so it never reaches the next second. 86399999999 is the last microsecond of a day.
    const Case cases[] = {
        {QDate(1996, 12, 6), time + 123457, time + 123457},
        {QDate(1899, 12, 30), time + 1, time + 1},
        {QDate(1899, 12, 29), time + 999999, time + 999999},   // before day 0
        {QDate(1720, 9, 1), time + 654321, time + 654321},
        {QDate(2079, 6, 4), 86399999999, 86399999999},
        {QDate(2079, 6, 5), time + 123457, time + 123000},     // to the millisecond from here
        {QDate(1720, 7, 25), time + 123999, time + 123000},
        {QDate(9999, 12, 31), time + 999000, time + 999000},
        {QDate(9999, 12, 31), time, time},
        {QDate(100, 1, 2), time, time},
        {QDate(100, 1, 2), time + 999999, time + 999000},
        // The last instants of a day and of a year: the open end of a history table.
        {QDate(9999, 12, 31), 86399999999, 86399999000},
        {QDate(9999, 12, 31), 86399999500, 86399999000},
        {QDate(9998, 12, 31), 86399999999, 86399999000},
        {QDate(1600, 2, 29), 86399999999, 86399999000},
    };
    for (const Case &c : cases) {
        double ole = 0;
        // joinOleDateUsecs returns false for a day it cannot hold; every case here lies within the
        // range.
        ASSERT_TRUE(joinOleDateUsecs(c.date, c.usecOfDay, ole)) << qPrintable(c.date.toString());
        QDate date;
        qint64 usecs = -1;
        // usecs starts at -1, so an output left untouched fails the check.
        splitOleDateUsecs(ole, date, usecs);
        EXPECT_EQ(date, c.date);
        EXPECT_EQ(usecs, c.split) << qPrintable(c.date.toString());
    }
}

// A Date that stands for no whole millisecond beyond 2079 (a script's reckoning) splits to the
// millisecond before; the last second of 9999 stays in 9999 wherever a Date is taken apart.
TEST(ConversionText, NoTimeIsCarriedIntoTheNextDayOrYear)
{
    const double lastDay = 2958465;   // 31 Dec 9999
    // 86399.999 / 86400 is 23:59:59.999 as a fraction of the day.
    const double lastMillisecond = lastDay + 86399.999 / 86400;
    // 0.4 ms before midnight: rounding to the nearest millisecond would carry past the last day a
    // Date holds, so the split must cut back to .999.
    const double beyondTheMillisecond = lastDay + 86399.9996 / 86400;
    for (const double ole : {lastMillisecond, beyondTheMillisecond}) {
        QDate date;
        qint64 usecs = 0;
        splitOleDateUsecs(ole, date, usecs);
        EXPECT_EQ(date, QDate(9999, 12, 31)) << ole;
        EXPECT_EQ(usecs, 86399999000) << ole;
        int second = 0;
        // The whole-second split keeps 86399 here instead of rounding up into the next day, as the
        // +0.9999999 case of CalendarPartsOfOleDates does.
        splitOleDate(ole, date, second);
        EXPECT_EQ(date, QDate(9999, 12, 31)) << ole;
        EXPECT_EQ(second, 86399) << ole;
    }
    // dateTimeFromOleDate keeps the millisecond as well.
    EXPECT_EQ(dateTimeFromOleDate(lastMillisecond), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    // 11:59:59.9996 on a day of the year 2173, and 23:59:59.9999996 on one of 1908, which a
    // Date holds to the microsecond.
    QDate date;
    qint64 usecs = 0;
    // Day 100000 plus noon minus 0.4 ms lies outside the microsecond range, so it is cut to the
    // millisecond before noon, 1000 µs short.
    splitOleDateUsecs(100000 + 0.5 - 0.0004 / 86400, date, usecs);
    EXPECT_EQ(date, QDate(2173, 10, 14));
    EXPECT_EQ(usecs, qint64(12 * 3600) * 1000000 - 1000);
    // Day 3001 minus 0.4 µs lies inside the microsecond range and stays in the day before, at its
    // last microsecond.
    splitOleDateUsecs(3000 + 1 - 0.0000004 / 86400, date, usecs);
    EXPECT_EQ(date, QDate(1908, 3, 18));
    EXPECT_EQ(usecs, 86399999999);

    ScopedRegionalSettings german(RegionalSettings::german());
    // CStr writes whole seconds, and on the last day it cuts the .999 rather than rounding to
    // midnight.
    EXPECT_EQ(CStr(Variant::fromDate(lastMillisecond)), QStringLiteral("31.12.9999 23:59:59"));
    // Elsewhere VB rounds to whole seconds as ever.
    EXPECT_EQ(CStr(Variant::fromDate(Dec31st2002 + 0.5 + 0.6 / 86400)), QStringLiteral("31.12.2002 12:00:01"));
}

} // namespace
