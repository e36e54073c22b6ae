#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <limits>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/FieldInfo.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/OleDateFractions.h"
#include "platform/vb/RegionalSettings.h"

using namespace ado;

namespace {

double ole(const QDate &date, int hour = 0, int minute = 0, int second = 0, int usec = 0)
{
    double value = 0;
    vb::joinOleDateUsecs(date, qint64((hour * 60 + minute) * 60 + second) * 1000000 + usec, value);
    return value;
}

struct DateText
{
    const char *text;
    bool isDate;
    double expected;   // when isDate
};

// Date columns of a SQLite file hold texts: what reads as a date becomes one, the rest stays
// the text it was.
TEST(ValueConversion, DateTextsOfAStoreBecomeDatesOrStayTexts)
{
    const DateText cases[] = {
        {"2020-02-29", true, ole(QDate(2020, 2, 29))},
        {"2020-02-29 13:45:10", true, ole(QDate(2020, 2, 29), 13, 45, 10)},
        {"2020-02-29T13:45", true, ole(QDate(2020, 2, 29), 13, 45)},
        {"  2020-02-29 13:45:10.5 ", true, ole(QDate(2020, 2, 29), 13, 45, 10, 500000)},
        {"2020-02-29 13:45:10.123", true, ole(QDate(2020, 2, 29), 13, 45, 10, 123000)},
        {"2020-02-29 13:45:10.123456", true, ole(QDate(2020, 2, 29), 13, 45, 10, 123456)},
        // SQL Server keeps seven places: the seventh is cut.
        {"2020-02-29 13:45:10.1234567", true, ole(QDate(2020, 2, 29), 13, 45, 10, 123456)},
        {"10:00:00.000001", true, ole(QDate(1899, 12, 30), 10, 0, 0, 1)},
        {"0100-01-01", true, ole(QDate(100, 1, 1))},
        // Beyond 2079 a Date holds the millisecond: a finer time is cut to it, in its own
        // second, day and year.
        {"9999-12-31 23:59:59.999999", true, ole(QDate(9999, 12, 31), 23, 59, 59, 999000)},
        {"9999-12-31 23:59:59.9995", true, ole(QDate(9999, 12, 31), 23, 59, 59, 999000)},
        {"9998-12-31 23:59:59.999999", true, ole(QDate(9998, 12, 31), 23, 59, 59, 999000)},
        // A day that no Date holds.
        {"0099-12-31 23:59:59", false, 0},
        {"0050-01-01", false, 0},
        {"13:45:10", true, ole(QDate(1899, 12, 30), 13, 45, 10)},
        {"2021-02-29", false, 0},
        {"2020-02-29 24:00", false, 0},
        {"2020-02-29 13:45:10Z", false, 0},
        {"2020-02-29 13:4x", false, 0},
        {"20-02-29", false, 0},
        {"2020-02-29x", false, 0},
        {"12:60", false, 0},
        {"Mittwoch", false, 0},
        {"", false, 0},
    };
    for (const DateText &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        for (int type : {adDBTimeStamp, adDBDate, adDate}) {
            const vb::Variant value = values::fromSql(QVariant(text), type);
            if (c.isDate) {
                ASSERT_EQ(value.type(), vb::vbDate) << c.text;
                EXPECT_DOUBLE_EQ(value.dateValue(), c.expected) << c.text;
            } else {
                ASSERT_TRUE(value.isString()) << c.text;
                EXPECT_EQ(value.stringValue(), text);
            }
        }
    }
}

// SQLite's texts of a date: a time of whole seconds without places, as ever; one with
// fractions to the millisecond with three places, one finer with six. A server that reads
// such a text gets a time with fractions so, and one of whole seconds natively. Firebird
// gets such texts with four places at most, the finer ones cut.
TEST(ValueConversion, DatesBindAsTheTextsTheStoresWrite)
{
    struct Case
    {
        double date;
        int type;
        const char *isoText;
        bool fractionsAsText;   // FractionsAsText binds the same text, not a native value
        const char *firebirdText = nullptr;   // where it differs from isoText
    };
    const double whole = ole(QDate(2020, 2, 9), 7, 5, 3);
    const double milliseconds = ole(QDate(2020, 2, 9), 7, 5, 3, 250000);
    const double microseconds = ole(QDate(1996, 12, 6), 2, 11, 59, 123457);
    const double timeOfDay = ole(QDate(1899, 12, 30), 10, 0, 0, 123456);
    const Case cases[] = {
        {whole, adDBTimeStamp, "2020-02-09 07:05:03", false},
        {whole, adDBTime, "07:05:03", false},
        {milliseconds, adDBTimeStamp, "2020-02-09 07:05:03.250", true},
        {milliseconds, adDBDate, "2020-02-09", false},
        {milliseconds, adDBTime, "07:05:03.250", true},
        {milliseconds, adDate, "2020-02-09 07:05:03.250", true},
        {microseconds, adDBTimeStamp, "1996-12-06 02:11:59.123457", true, "1996-12-06 02:11:59.1234"},
        {microseconds, adDate, "1996-12-06 02:11:59.123457", true, "1996-12-06 02:11:59.1234"},
        {timeOfDay, adDBTime, "10:00:00.123456", true, "10:00:00.1234"},
        // The end of a day, as many programs write it.
        {ole(QDate(1899, 12, 31), 23, 59, 59, 999999), adDBTimeStamp, "1899-12-31 23:59:59.999999", true,
         "1899-12-31 23:59:59.9999"},
        {ole(QDate(1899, 12, 30), 23, 59, 59, 999999), adDBTime, "23:59:59.999999", true, "23:59:59.9999"},
        {ole(QDate(812, 12, 1)), adDate, "0812-12-01", false},
        {ole(QDate(812, 12, 1)), adDBTimeStamp, "0812-12-01 00:00:00", false},
        // Beyond 2079 a Date holds its time to the millisecond.
        {ole(QDate(2100, 1, 1), 0, 0, 0, 123000), adDBTimeStamp, "2100-01-01 00:00:00.123", true},
        {ole(QDate(9999, 12, 31), 23, 59, 59), adDBTimeStamp, "9999-12-31 23:59:59", false},
        // A script's Date a little after the last millisecond of 9999 stays in 9999.
        {2958465 + 86399.9996 / 86400, adDBTimeStamp, "9999-12-31 23:59:59.999", true},
    };
    for (const Case &c : cases) {
        const vb::Variant value = vb::Variant::fromDate(c.date);
        EXPECT_EQ(values::toSql(value, c.type, values::DateBinding::IsoText).toString(), c.isoText) << c.isoText;
        EXPECT_EQ(values::toSql(value, c.type, values::DateBinding::TenThousandthsText).toString(),
                  c.firebirdText ? c.firebirdText : c.isoText)
            << c.isoText;
        const QVariant bound = values::toSql(value, c.type, values::DateBinding::FractionsAsText);
        if (c.fractionsAsText) {
            EXPECT_EQ(bound, QVariant(QString::fromLatin1(c.isoText))) << c.isoText;
        } else {
            EXPECT_NE(bound.metaType().id(), QMetaType::QString) << c.isoText;
            EXPECT_EQ(bound, values::toSql(value, c.type, values::DateBinding::Native)) << c.isoText;
        }
        // Read back, the text gives the date and time it was made from.
        QDate day, dayRead;
        qint64 time = 0, timeRead = 0;
        vb::splitOleDateUsecs(c.date, day, time);
        vb::splitOleDateUsecs(values::fromSql(QVariant(QString::fromLatin1(c.isoText)), c.type).dateValue(), dayRead,
                              timeRead);
        EXPECT_EQ(dayRead, c.type == adDBTime ? QDate(1899, 12, 30) : day) << c.isoText;
        EXPECT_EQ(timeRead, c.type == adDBDate ? 0 : time) << c.isoText;
    }
    // Native binding keeps the millisecond, a finer time cut to it, and names no time zone.
    const QDateTime native =
        values::toSql(vb::Variant::fromDate(microseconds), adDBTimeStamp, values::DateBinding::Native).toDateTime();
    EXPECT_EQ(native.date(), QDate(1996, 12, 6));
    EXPECT_EQ(native.time(), QTime(2, 11, 59, 123));
    EXPECT_EQ(native.timeSpec(), Qt::UTC);
    EXPECT_EQ(values::toSql(vb::Variant::fromDate(timeOfDay), adDBTime, values::DateBinding::Native).toTime(),
              QTime(10, 0, 0, 123));
    EXPECT_EQ(values::toSql(vb::Variant::fromDate(2958465 + 86399.9996 / 86400), adDBTimeStamp,
                            values::DateBinding::Native)
                  .toDateTime(),
              QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    const vb::Variant lastInstant = vb::Variant::fromDate(ole(QDate(1999, 12, 31), 23, 59, 59, 999600));
    EXPECT_EQ(values::toSql(lastInstant, adDBTimeStamp, values::DateBinding::Native).toDateTime(),
              QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    EXPECT_EQ(values::toSql(lastInstant, adDBTime, values::DateBinding::Native).toTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(values::toSql(lastInstant, adDBTimeStamp, values::DateBinding::IsoText).toString(),
              "1999-12-31 23:59:59.999600");
}

// A driver's date of a day that no Date holds arrives as its text, so that it is not lost
// and a column of dates that holds no such day refuses it by name; the last millisecond of
// 9999 arrives as a Date.
TEST(ValueConversion, DatesNoDateHoldsArriveAsTheirText)
{
    const auto text = [](const QVariant &read, int type) {
        const vb::Variant value = values::fromSql(read, type);
        return value.isString() ? value.stringValue() : QStringLiteral("<%1>").arg(value.typeName());
    };
    EXPECT_EQ(text(QVariant(QDateTime(QDate(50, 1, 1), QTime(10, 0), Qt::UTC)), adDBTimeStamp),
              QStringLiteral("0050-01-01 10:00:00"));
    EXPECT_EQ(text(QVariant(QDateTime(QDate(10000, 1, 1), QTime(0, 0, 0, 500), Qt::UTC)), adDBTimeStamp),
              QStringLiteral("10000-01-01 00:00:00.500"));
    EXPECT_EQ(text(QVariant(QDate(99, 12, 31)), adDBDate), QStringLiteral("0099-12-31"));
    const vb::Variant last =
        values::fromSql(QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)), adDBTimeStamp);
    ASSERT_EQ(last.type(), vb::vbDate);
    EXPECT_DOUBLE_EQ(last.dateValue(), ole(QDate(9999, 12, 31), 23, 59, 59, 999000));
    FieldInfo field;
    field.name = QStringLiteral("gueltig_ab");
    field.type = adDBTimeStamp;
    try {
        values::coerce(vb::Variant(QStringLiteral("0050-01-01 10:00:00")), field);
        ADD_FAILURE() << "a date column took a day that no Date holds";
    } catch (const vb::Error &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("„0050-01-01 10:00:00“"))) << qPrintable(e.description());
        EXPECT_TRUE(e.description().contains(QStringLiteral("„gueltig_ab“"))) << qPrintable(e.description());
    }
}

// Such a date goes on as the text of its date in the column's type, as the stores write dates,
// where the field holds its year; where it does not, or the text is no date, the field
// refuses it by name. A day that a Date holds stays a Date. Bound natively, it is a date of
// the driver, to the millisecond, cut within its second.
TEST(ValueConversion, DatesNoDateHoldsGoOnAsTheTextOfTheirDate)
{
    constexpr int AnyYear = std::numeric_limits<int>::max();
    struct Case
    {
        const char *given;
        int type;
        int earliestYear, latestYear;   // of the field
        const char *kept;               // nullptr: refused
        bool holdsInfinity = false;     // of the field
    };
    constexpr int FirstYear = std::numeric_limits<int>::min();
    const Case cases[] = {
        {"0001-01-01", adDBDate, 1, 9999, "0001-01-01"},
        {"0050-01-01 10:00:00", adDBDate, 1, 9999, "0050-01-01"},
        {"0050-01-01", adDBTimeStamp, 1, 9999, "0050-01-01 00:00:00"},
        {" 0099-12-31T23:59:59.5", adDBTimeStamp, 1, 9999, "0099-12-31 23:59:59.500"},
        {"0099-12-31 23:59:59.1234567", adDBTimeStamp, 1, 9999, "0099-12-31 23:59:59.123456"},
        {"0050-01-01", adDate, 1, 9999, "0050-01-01"},
        {"10000-01-01", adDBDate, 1, 5874897, "10000-01-01"},
        {"10000-01-01 00:00:00.5", adDBTimeStamp, 1, AnyYear, "10000-01-01 00:00:00.500"},
        // PostgreSQL's texts of a time stamp with a time zone, which goes as it does for every
        // day, of a day before Christ and of the ends of time.
        {"10000-01-01 00:00:00+00", adDBTimeStamp, 1, 294276, "10000-01-01 00:00:00"},
        {"0050-01-01 10:00:00.25+00:53:28", adDBTimeStamp, 1, 9999, "0050-01-01 10:00:00.250"},
        {"0044-03-15 12:00:00+00 BC", adDBTimeStamp, -4713, 294276, "0044-03-15 12:00:00 BC"},
        {"0001-01-01 BC", adDBDate, FirstYear, AnyYear, "0001-01-01 BC"},
        {"infinity", adDBTimeStamp, -4713, 294276, "infinity", true},
        {"-infinity", adDBDate, FirstYear, AnyYear, "-infinity", true},
        {"0044-03-15 BC", adDBDate, 1, 9999, nullptr},
        {"infinity", adDBTimeStamp, 1, 9999, nullptr},
        {"2024-01-01 10:00:00+01", adDBTimeStamp, 1, AnyYear, nullptr},
        // Beyond the column's years: MariaDB, Firebird and a store that keeps a Date's days.
        {"10000-01-01", adDBDate, 1, 9999, nullptr},
        {"0050-01-01", adDBTimeStamp, 100, 9999, nullptr},
        {"0050-01-01 10:00", adDBTime, 1, AnyYear, nullptr},
        // No date: a day that is none, the year 0, a year in front of a 0, free text.
        {"0050-02-30", adDBDate, 1, AnyYear, nullptr},
        {"0000-01-01", adDBDate, 1, AnyYear, nullptr},
        {"010000-01-01", adDBDate, 1, AnyYear, nullptr},
        {"0050-01-01 25:00", adDBTimeStamp, 1, AnyYear, nullptr},
        {"irgendwann", adDBTimeStamp, 1, AnyYear, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        FieldInfo field;
        field.name = QStringLiteral("gueltig_ab");
        field.type = c.type;
        field.earliestYear = c.earliestYear;
        field.latestYear = c.latestYear;
        field.holdsInfinity = c.holdsInfinity;
        const vb::Variant given(QString::fromLatin1(c.given));
        try {
            const vb::Variant kept = values::coerce(given, field);
            ASSERT_TRUE(c.kept) << "took " << qPrintable(vb::CStr(kept));
            ASSERT_TRUE(kept.isString()) << qPrintable(kept.typeName());
            EXPECT_EQ(kept.stringValue(), QLatin1String(c.kept));
            EXPECT_EQ(values::unheldDayText(given, c.type), QLatin1String(c.kept));
        } catch (const vb::Error &e) {
            EXPECT_FALSE(c.kept) << qPrintable(e.description());
            EXPECT_TRUE(e.description().contains(QStringLiteral("„%1“").arg(c.given))) << qPrintable(e.description());
            EXPECT_TRUE(e.description().contains(QStringLiteral("„gueltig_ab“"))) << qPrintable(e.description());
        }
    }
    vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    FieldInfo anyDay;
    anyDay.type = adDBTimeStamp;
    anyDay.earliestYear = 1;
    anyDay.latestYear = AnyYear;
    const vb::Variant held = values::coerce(vb::Variant(QStringLiteral("2024-01-01 10:00:00")), anyDay);
    ASSERT_EQ(held.type(), vb::vbDate);
    EXPECT_DOUBLE_EQ(held.dateValue(), ole(QDate(2024, 1, 1), 10));
    // The first day a Date holds, at a time of it, which lies below the day's number.
    const vb::Variant firstDay = values::coerce(vb::Variant(QStringLiteral("0100-01-01 10:00")), anyDay);
    ASSERT_EQ(firstDay.type(), vb::vbDate);
    EXPECT_DOUBLE_EQ(firstDay.dateValue(), ole(QDate(100, 1, 1), 10));
    EXPECT_EQ(values::unheldDayText(vb::Variant(QStringLiteral("0100-01-01")), adDBDate), QString());
    EXPECT_EQ(values::unheldDayText(vb::Variant::fromDate(ole(QDate(2024, 1, 1))), adDBDate), QString());
    EXPECT_EQ(values::unheldDayText(vb::Variant(QStringLiteral("0050-01-01")), adVarWChar), QString());

    const vb::Variant fine(QStringLiteral("0050-12-31 23:59:59.999999"));
    EXPECT_EQ(values::toSql(fine, adDBTimeStamp, values::DateBinding::Native).toDateTime(),
              QDateTime(QDate(50, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    EXPECT_EQ(values::toSql(fine, adDBDate, values::DateBinding::Native).toDate(), QDate(50, 12, 31));
    EXPECT_EQ(values::toSql(vb::Variant(QStringLiteral("10000-01-01")), adDBDate, values::DateBinding::Native).toDate(),
              QDate(10000, 1, 1));
    for (const values::DateBinding binding : {values::DateBinding::IsoText, values::DateBinding::FractionsAsText}) {
        const QVariant bound = values::toSql(fine, adDBTimeStamp, binding);
        EXPECT_EQ(bound.metaType().id(), QMetaType::QString);
        EXPECT_EQ(bound.toString(), fine.stringValue());
    }
    EXPECT_EQ(values::toSql(fine, adDBTimeStamp, values::DateBinding::TenThousandthsText).toString(),
              QStringLiteral("0050-12-31 23:59:59.9999"));
    EXPECT_EQ(values::toSql(fine, adDBDate, values::DateBinding::TenThousandthsText).toString(),
              QStringLiteral("0050-12-31"));
    // A text that is no date stays a text, whatever the binding.
    EXPECT_EQ(values::toSql(vb::Variant(QStringLiteral("irgendwann")), adDBTimeStamp, values::DateBinding::Native)
                  .toString(),
              QStringLiteral("irgendwann"));
}

// Decimal columns arrive as integers, doubles or texts: whole numbers become integers, up to
// four places Currency, finer ones Double.
// A DECIMAL or NUMERIC column's value is a Decimal, digit for digit, whatever the driver hands
// over: its text, a whole number, or (SQLite) the Double it keeps, as the number that shows.
// One with more digits than a Decimal holds stays its text, with the regional decimal sign.
TEST(ValueConversion, DecimalsArriveDigitForDigit)
{
    struct Case
    {
        QVariant in;
        vb::VarType type;
        const char *shown;   // CStr under English settings
    };
    const Case cases[] = {
        {QVariant(qlonglong(12)), vb::vbDecimal, "12"},
        {QVariant(QStringLiteral("1472769090629.4093")), vb::vbDecimal, "1472769090629.4093"},
        {QVariant(QStringLiteral("-6765620661206.8891")), vb::vbDecimal, "-6765620661206.8891"},
        {QVariant(QStringLiteral("99999999999999.9999")), vb::vbDecimal, "99999999999999.9999"},
        {QVariant(QStringLiteral("-99843381316300143376")), vb::vbDecimal, "-99843381316300143376"},
        {QVariant(QStringLiteral("9223372036854775808")), vb::vbDecimal, "9223372036854775808"},
        {QVariant(QStringLiteral("1.10")), vb::vbDecimal, "1.1"},
        {QVariant(0.30000000000000004), vb::vbDecimal, "0.30000000000000004"},
        {QVariant(1.005), vb::vbDecimal, "1.005"},
        {QVariant(QStringLiteral("123456789012345678901234567890.5")), vb::vbString, "123456789012345678901234567890.5"},
        {QVariant(QStringLiteral("NaN")), vb::vbString, "NaN"},
    };
    vb::ScopedRegionalSettings english(vb::RegionalSettings::english());
    for (const Case &c : cases) {
        const vb::Variant v = values::fromSql(c.in, adNumeric);
        EXPECT_EQ(v.type(), c.type) << qPrintable(c.in.toString());
        EXPECT_EQ(vb::CStr(v), QLatin1String(c.shown)) << qPrintable(c.in.toString());
    }
    vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    EXPECT_EQ(vb::CStr(values::fromSql(QVariant(QStringLiteral("0.1234567890123456789012345678901")), adNumeric)),
              QStringLiteral("0,1234567890123456789012345678901"));
    // A Currency column keeps its four places as Currency, and what Currency cannot hold as a
    // Decimal.
    EXPECT_EQ(values::fromSql(QVariant(QStringLiteral("1.10")), adCurrency).type(), vb::vbCurrency);
    EXPECT_EQ(vb::CStr(values::fromSql(QVariant(QStringLiteral("92233720368547758.5")), adCurrency)),
              QStringLiteral("92233720368547758,5"));
    EXPECT_EQ(values::fromSql(QVariant(QStringLiteral("0.00001")), adCurrency).type(), vb::vbDecimal);
}

// What an exact-number column takes: the number, never a Double's neighbour of it, a Double as
// the number it shows, a text as VB reads it; where the column keeps to its declared digits, a
// number with more whole digits than it holds, once the store rounds it to the column's places,
// is refused and named, as is one with more digits than a Decimal holds. The number is bound as
// its digits, for the store to round.
TEST(ValueConversion, ExactColumnsTakeTheNumberOrRefuseIt)
{
    struct Case
    {
        vb::Variant value;
        int precision;
        int scale;
        bool declared;
        const char *bound;   // nullptr: refused
        const char *refusal = "passt nicht zum Typ des Feldes „betrag“.";
    };
    vb::Decimal wide;
    vb::Decimal::fromText(u"-99843381316300143376", wide);
    const auto decimal = [](const char *digits) {
        vb::Decimal d;
        EXPECT_EQ(vb::Decimal::fromText(QString::fromLatin1(digits), d), vb::Decimal::Reading::Exact) << digits;
        return vb::Variant(d);
    };
    const char *tooManyDigits = "hat mehr Ziffern, als ein Lauf bei einer Zahl übertragen kann (höchstens 28 bis 29), "
                                "und kann nicht in das Feld „betrag“ übernommen werden.";
    const Case cases[] = {
        // Rounded to the places, half away from zero, as the store rounds it.
        {decimal("99999999.995"), 10, 2, true, nullptr},
        {decimal("-99999999.995"), 10, 2, true, nullptr},
        {vb::Variant(QStringLiteral("99999999,995")), 10, 2, true, nullptr},
        {decimal("99999999.994"), 10, 2, true, "99999999.994"},
        {decimal("-99999999.9949999999"), 10, 2, true, "-99999999.9949999999"},
        {decimal("9999999.995"), 10, 2, true, "9999999.995"},
        {decimal("999.5"), 3, 0, true, nullptr},
        {decimal("-999.49"), 3, 0, true, "-999.49"},
        {decimal("0.995"), 2, 2, true, nullptr},
        {decimal("0.994"), 2, 2, true, "0.994"},
        {decimal("99999999.995"), 10, 2, false, "99999999.995"},
        {decimal("79228162514264337593543950335"), 29, 0, true, "79228162514264337593543950335"},
        {decimal("7.9228162514264337593543950335"), 65, 30, true, "7.9228162514264337593543950335"},
        {vb::Variant(wide), 20, 0, true, "-99843381316300143376"},
        {vb::Variant(wide), 18, 0, true, nullptr},
        {vb::Variant(wide), 18, 0, false, "-99843381316300143376"},
        {vb::Variant(0.30000000000000004), 30, 20, true, "0.30000000000000004"},
        {vb::Variant(12345678901234567.89), 20, 2, true, "12345678901234568"},
        {vb::Variant(1.005), 10, 2, true, "1.005"},
        {vb::Variant(vb::Currency{-15000}), 10, 2, true, "-1.5000"},
        {vb::Variant(qint32(7)), 10, 2, true, "7"},
        {vb::Variant(QStringLiteral("1,5")), 10, 2, true, "1.5"},
        {vb::Variant(QStringLiteral("0,1234567890123456789012345678901")), 40, 31, false, nullptr, tooManyDigits},
        {vb::Variant(QStringLiteral("1234567890123456789012345678901234567")), 40, 0, true, nullptr, tooManyDigits},
        {vb::Variant(QStringLiteral("abc")), 10, 2, true, nullptr},
        {vb::Variant(1e300), 10, 2, true, nullptr},
    };
    vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    FieldInfo field;
    field.name = QStringLiteral("betrag");
    field.type = adNumeric;
    for (const Case &c : cases) {
        field.precision = c.precision;
        field.numericScale = c.scale;
        field.declaredDigits = c.declared;
        const QString shown = vb::CStr(c.value);
        if (!c.bound) {
            try {
                values::coerce(c.value, field);
                ADD_FAILURE() << "taken: " << qPrintable(shown);
            } catch (const vb::Error &e) {
                // A long value is named by its beginning.
                const QString line = e.description();
                EXPECT_TRUE(line.startsWith(QStringLiteral("Der Wert „") + shown.left(20))) << qPrintable(line);
                EXPECT_TRUE(line.endsWith(QStringLiteral("“ ") + QString::fromUtf8(c.refusal))) << qPrintable(line);
            }
            continue;
        }
        const vb::Variant held = values::coerce(c.value, field);
        EXPECT_EQ(held.type(), vb::vbDecimal) << qPrintable(shown);
        const QVariant bound = values::toSql(held, adNumeric, values::DateBinding::Native);
        ASSERT_EQ(bound.metaType(), QMetaType::fromType<vb::Decimal>()) << qPrintable(shown);
        EXPECT_EQ(bound.value<vb::Decimal>().toString(), QLatin1String(c.bound)) << qPrintable(shown);
    }
}

// A BIGINT UNSIGNED arrives as an unsigned 64-bit number: beyond the signed range it must not
// turn negative, but keep its digits as any number a Double cannot hold does.
TEST(ValueConversion, UnsignedBigIntsKeepTheirDigits)
{
    const struct
    {
        quint64 in;
        const char *digits;
    } cases[] = {
        {18446744073709551615ULL, "18446744073709551615"},
        {9223372036854775808ULL, "9223372036854775808"},
        {9223372036854775807ULL, "9223372036854775807"},
        {4294967295ULL, "4294967295"},
        {0, "0"},
    };
    for (const auto &c : cases) {
        const vb::Variant v = values::fromSql(QVariant(qulonglong(c.in)), adUnsignedBigInt);
        EXPECT_EQ(vb::CStr(v).toStdString(), c.digits);
    }
}

// An unsigned column takes what only it holds, beyond the signed numbers of its width: a
// BIGINT UNSIGNED from 2^63 to 2^64 - 1, as its digits come from the source or as a whole
// Double of a script, bound as the unsigned number. A signed column and numbers beyond refuse it.
TEST(ValueConversion, UnsignedColumnsTakeNumbersBeyondTheSignedRange)
{
    struct Case
    {
        vb::Variant value;
        int columnType;
        const char *held;   // nullptr: refused
        QVariant bound;
    };
    const Case cases[] = {
        {vb::Variant(QStringLiteral("18446744073709551615")), adUnsignedBigInt, "18446744073709551615",
         QVariant(qulonglong(18446744073709551615ULL))},
        {vb::Variant(QStringLiteral("9223372036854775808")), adUnsignedBigInt, "9223372036854775808",
         QVariant(qulonglong(9223372036854775808ULL))},
        {vb::Variant(9223372036854775808.0), adUnsignedBigInt, "9223372036854775808",
         QVariant(qulonglong(9223372036854775808ULL))},
        {vb::Variant(QStringLiteral("9223372036854775807")), adUnsignedBigInt, "9223372036854775807",
         QVariant(qlonglong(9223372036854775807LL))},
        {vb::Variant(QStringLiteral("18446744073709551616")), adUnsignedBigInt, nullptr, {}},
        {vb::Variant(18446744073709551616.0), adUnsignedBigInt, nullptr, {}},
        {vb::Variant(QStringLiteral("18446744073709551615")), adBigInt, nullptr, {}},
        {vb::Variant(qint32(65535)), adUnsignedSmallInt, "65535", QVariant(65535)},
        {vb::Variant(qint32(65536)), adUnsignedSmallInt, nullptr, {}},
        {vb::Variant(qint32(65535)), adSmallInt, nullptr, {}},
        {vb::Variant(4294967295.0), adUnsignedInt, "4294967295", QVariant(qlonglong(4294967295LL))},
        {vb::Variant(4294967296.0), adUnsignedInt, nullptr, {}},
        {vb::Variant(4294967295.0), adInteger, nullptr, {}},
    };
    FieldInfo field;
    field.name = QStringLiteral("gross");
    for (const Case &c : cases) {
        field.type = c.columnType;
        const QString shown = vb::CStr(c.value);
        if (!c.held) {
            EXPECT_THROW(values::coerce(c.value, field), vb::Error) << qPrintable(shown);
            continue;
        }
        const vb::Variant held = values::coerce(c.value, field);
        EXPECT_EQ(vb::CStr(held), QLatin1String(c.held)) << qPrintable(shown);
        const QVariant bound = values::toSql(held, c.columnType, values::DateBinding::Native);
        EXPECT_EQ(bound.typeId(), c.bound.typeId()) << qPrintable(shown);
        EXPECT_EQ(bound, c.bound) << qPrintable(shown);
    }
}

// A column of Doubles takes a whole number given as its digits: one that a Double holds
// becomes that Double; one that it holds only as a neighbour keeps its digits until it is
// bound (as that neighbour), so that the run can name the rounding.
TEST(ValueConversion, WholeNumbersIntoDoublesKeepTheirDigitsUntilBound)
{
    struct Case
    {
        const char *digits;
        bool rounded;
        double bound;
    };
    const Case cases[] = {
        {"9007199254740992", false, 9007199254740992.0},
        {"9007199254740993", true, 9007199254740992.0},
        {"9223372036854775807", true, 9223372036854775808.0},
        {"-9223372036854775808", false, -9223372036854775808.0},
        {"-12", false, -12.0},
    };
    FieldInfo field;
    field.name = QStringLiteral("zahl");
    field.type = adDouble;
    for (const Case &c : cases) {
        const vb::Variant digits(QString::fromLatin1(c.digits));
        EXPECT_EQ(values::roundedByDouble(digits), c.rounded) << c.digits;
        const vb::Variant held = values::coerce(digits, field);
        EXPECT_EQ(held.type(), c.rounded ? vb::vbString : vb::vbDouble) << c.digits;
        const QVariant bound = values::toSql(held, adDouble, values::DateBinding::Native);
        EXPECT_EQ(bound.typeId(), QMetaType::Double) << c.digits;
        EXPECT_EQ(bound.toDouble(), c.bound) << c.digits;
    }
    EXPECT_FALSE(values::roundedByDouble(vb::Variant(QStringLiteral("1.5"))));
    EXPECT_FALSE(values::roundedByDouble(vb::Variant(9007199254740993.0)));
}

} // namespace
