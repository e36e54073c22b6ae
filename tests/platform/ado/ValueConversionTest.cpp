#include <gtest/gtest.h>

#include <QDate>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/FieldInfo.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/OleDateMsecs.h"

using namespace ado;

namespace {

double ole(const QDate &date, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    double value = 0;
    vb::joinOleDateMsecs(date, ((hour * 60 + minute) * 60 + second) * 1000 + msec, value);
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
        {"  2020-02-29 13:45:10.5 ", true, ole(QDate(2020, 2, 29), 13, 45, 10, 500)},
        {"2020-02-29 13:45:10.123456", true, ole(QDate(2020, 2, 29), 13, 45, 10, 123)},
        {"0100-01-01", true, ole(QDate(100, 1, 1))},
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

TEST(ValueConversion, DatesBindAsTheTextsTheStoresWrite)
{
    const vb::Variant stamp = vb::Variant::fromDate(ole(QDate(2020, 2, 9), 7, 5, 3, 250));
    const vb::Variant midnight = vb::Variant::fromDate(ole(QDate(812, 12, 1)));
    const auto text = [](const vb::Variant &v, int type) {
        return values::toSql(v, type, values::DateBinding::IsoText).toString();
    };
    EXPECT_EQ(text(stamp, adDBTimeStamp), "2020-02-09 07:05:03");
    EXPECT_EQ(text(stamp, adDBDate), "2020-02-09");
    EXPECT_EQ(text(stamp, adDBTime), "07:05:03");
    EXPECT_EQ(text(stamp, adDate), "2020-02-09 07:05:03");
    EXPECT_EQ(text(midnight, adDate), "0812-12-01");
    EXPECT_EQ(text(midnight, adDBTimeStamp), "0812-12-01 00:00:00");
    // Native binding keeps the milliseconds and names no time zone.
    const QDateTime native = values::toSql(stamp, adDBTimeStamp, values::DateBinding::Native).toDateTime();
    EXPECT_EQ(native.date(), QDate(2020, 2, 9));
    EXPECT_EQ(native.time(), QTime(7, 5, 3, 250));
    EXPECT_EQ(native.timeSpec(), Qt::UTC);
}

// Decimal columns arrive as integers, doubles or texts: whole numbers become integers, up to
// four places Currency, finer ones Double.
TEST(ValueConversion, DecimalsKeepTheirPlaces)
{
    struct Case
    {
        QVariant in;
        vb::VarType type;
        double value;
    };
    const Case cases[] = {
        {QVariant(qlonglong(12)), vb::vbLong, 12},
        {QVariant(5.0), vb::vbLong, 5},
        {QVariant(1.1), vb::vbCurrency, 1.1},
        {QVariant(-0.3), vb::vbCurrency, -0.3},
        {QVariant(1234.5678), vb::vbCurrency, 1234.5678},
        {QVariant(1.23456), vb::vbDouble, 1.23456},
        {QVariant(QStringLiteral("1.10")), vb::vbCurrency, 1.1},
        {QVariant(QStringLiteral("0.123456")), vb::vbDouble, 0.123456},
        {QVariant(QStringLiteral("77")), vb::vbLong, 77},
    };
    for (const Case &c : cases) {
        const vb::Variant v = values::fromSql(c.in, adNumeric);
        EXPECT_EQ(v.type(), c.type) << qPrintable(c.in.toString());
        EXPECT_DOUBLE_EQ(vb::CDbl(v), c.value) << qPrintable(c.in.toString());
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
