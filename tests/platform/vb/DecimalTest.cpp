#include <gtest/gtest.h>

#include <charconv>

#include "platform/vb/Decimal.h"

using namespace vb;

namespace {

Decimal dec(const char *text)
{
    Decimal d;
    EXPECT_EQ(Decimal::fromText(QString::fromLatin1(text), d), Decimal::Reading::Exact) << text;
    return d;
}

std::string shown(const Decimal &d)
{
    return d.toString().toStdString();
}

struct ReadingCase
{
    const char *text;
    Decimal::Reading reading;
    const char *shown;   // as toString gives it, keeping every place
};

class DecimalReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(DecimalReading, KeepsEveryDigitItHolds)
{
    const ReadingCase &c = GetParam();
    Decimal d;
    EXPECT_EQ(Decimal::fromText(QString::fromLatin1(c.text), d), c.reading) << c.text;
    if (c.shown) {
        EXPECT_EQ(shown(d), c.shown) << c.text;
    }
}

const ReadingCase readingCases[] = {
    {"1472769090629.4093", Decimal::Reading::Exact, "1472769090629.4093"},
    {"-6765620661206.8891", Decimal::Reading::Exact, "-6765620661206.8891"},
    {"99999999999999.9999", Decimal::Reading::Exact, "99999999999999.9999"},
    {"-99843381316300143376", Decimal::Reading::Exact, "-99843381316300143376"},
    {"9223372036854775808", Decimal::Reading::Exact, "9223372036854775808"},
    {"1.50", Decimal::Reading::Exact, "1.50"},
    {"+.5", Decimal::Reading::Exact, "0.5"},
    {"-0", Decimal::Reading::Exact, "0"},
    {"1.5E+3", Decimal::Reading::Exact, "1500"},
    {"12e-3", Decimal::Reading::Exact, "0.012"},
    {"79228162514264337593543950335", Decimal::Reading::Exact, "79228162514264337593543950335"},
    {"0.0000000000000000000000000001", Decimal::Reading::Exact, "0.0000000000000000000000000001"},
    // beyond 28 places: rounded half to even, and said so
    {"1.00000000000000000000000000005", Decimal::Reading::Rounded, "1.0000000000000000000000000000"},
    {"0.00000000000000000000000000006", Decimal::Reading::Rounded, "0.0000000000000000000000000001"},
    {"6E-40", Decimal::Reading::Rounded, "0.0000000000000000000000000000"},
    {"3.14159265358979323846264338327950", Decimal::Reading::Rounded, "3.1415926535897932384626433833"},
    {"79228162514264337593543950336", Decimal::Reading::TooLarge, nullptr},
    {"1E+29", Decimal::Reading::TooLarge, nullptr},
    {"123456789012345678901234567890123456789", Decimal::Reading::TooLarge, nullptr},
    {"", Decimal::Reading::NotANumber, nullptr},
    {"1.2.3", Decimal::Reading::NotANumber, nullptr},
    {"1,5", Decimal::Reading::NotANumber, nullptr},
    {" 1", Decimal::Reading::NotANumber, nullptr},
    {"1e", Decimal::Reading::NotANumber, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, DecimalReading, testing::ValuesIn(readingCases));

TEST(Decimal, DoublesByTheirDigits)
{
    Decimal d;
    ASSERT_TRUE(Decimal::fromDouble(1.0 / 3, d));
    EXPECT_EQ(shown(d), "0.333333333333333");
    ASSERT_TRUE(Decimal::fromDouble(123456789.12345679, d));
    EXPECT_EQ(shown(d), "123456789.123457");
    ASSERT_TRUE(Decimal::fromDoubleShortest(123456789.12345679, d));
    EXPECT_EQ(shown(d), "123456789.12345679");
    ASSERT_TRUE(Decimal::fromDoubleShortest(0.1 + 0.2, d));
    EXPECT_EQ(shown(d), "0.30000000000000004");
    ASSERT_TRUE(Decimal::fromDoubleShortest(-1e20, d));
    EXPECT_EQ(shown(d), "-100000000000000000000");
    ASSERT_TRUE(Decimal::fromDoubleShortest(9223372036854775808.0, d));
    EXPECT_EQ(shown(d), "9223372036854776000");
    EXPECT_FALSE(Decimal::fromDouble(1e29, d));
    EXPECT_FALSE(Decimal::fromDoubleShortest(std::numeric_limits<double>::infinity(), d));

    // The Double nearest the exact number, not that of its first 15 digits.
    double nearest = 0;
    const char text[] = "1472769090629.4093";
    std::from_chars(text, text + sizeof text - 1, nearest);
    EXPECT_EQ(dec(text).toDouble(), nearest);
    EXPECT_EQ(dec("-0.1").toDouble(), -0.1);
}

TEST(Decimal, ArithmeticKeepsEveryDigitThatFits)
{
    Decimal r;
    ASSERT_TRUE(Decimal::add(dec("0.1"), dec("0.2"), r));
    EXPECT_EQ(shown(r), "0.3");
    ASSERT_TRUE(Decimal::divide(dec("2"), dec("3"), r));
    EXPECT_EQ(shown(r), "0.6666666666666666666666666667");
    ASSERT_TRUE(Decimal::divide(dec("1"), dec("4"), r));
    EXPECT_EQ(shown(r), "0.25");
    ASSERT_TRUE(Decimal::divide(dec("1000"), dec("0.001"), r));
    EXPECT_EQ(shown(r), "1000000");
    EXPECT_FALSE(Decimal::divide(dec("79228162514264337593543950335"), dec("0.5"), r));
    ASSERT_TRUE(Decimal::multiply(dec("79228162514264337593543950335"), dec("0.1"), r));
    EXPECT_EQ(shown(r), "7922816251426433759354395033.5");
    ASSERT_TRUE(Decimal::multiply(dec("1.0000000000000000000000000001"), dec("1.0000000000000000000000000001"), r));
    EXPECT_EQ(shown(r), "1.0000000000000000000000000002");
    EXPECT_FALSE(Decimal::multiply(dec("79228162514264337593543950335"), dec("2"), r));
    ASSERT_TRUE(Decimal::subtract(dec("9007199254740993"), dec("9007199254740993.5"), r));
    EXPECT_EQ(shown(r), "-0.5");
    EXPECT_EQ(Decimal::compare(dec("1.50"), dec("1.5")), 0);
    EXPECT_EQ(Decimal::compare(dec("-0"), dec("0.00")), 0);
    EXPECT_EQ(Decimal::compare(dec("-2"), dec("1")), -1);
}

TEST(Decimal, RoundsAsTheStoresAndVbRound)
{
    EXPECT_EQ(shown(dec("1.005").rounded(2, Decimal::Rounding::HalfAwayFromZero)), "1.01");
    EXPECT_EQ(shown(dec("-2.675").rounded(2, Decimal::Rounding::HalfAwayFromZero)), "-2.68");
    EXPECT_EQ(shown(dec("1.005").rounded(2, Decimal::Rounding::HalfEven)), "1.00");
    EXPECT_EQ(shown(dec("1.015").rounded(2, Decimal::Rounding::HalfEven)), "1.02");
    EXPECT_EQ(shown(dec("-1.5").rounded(0, Decimal::Rounding::Floor)), "-2");
    EXPECT_EQ(shown(dec("-1.5").rounded(0, Decimal::Rounding::TowardZero)), "-1");
    EXPECT_EQ(shown(dec("1.5").rounded(3, Decimal::Rounding::HalfEven)), "1.5");
    EXPECT_EQ(shown(dec("2.500").normalized()), "2.5");
    EXPECT_EQ(dec("-99843381316300143376").wholeDigits(), 20);
    EXPECT_EQ(dec("0.5").wholeDigits(), 0);

    qint64 n = 0;
    EXPECT_TRUE(dec("-9223372036854775808").toInt64(n));
    EXPECT_EQ(n, std::numeric_limits<qint64>::min());
    EXPECT_FALSE(dec("9223372036854775808").toInt64(n));
    EXPECT_FALSE(dec("1.5").toInt64(n));
    EXPECT_TRUE(dec("12.000").toInt64(n));
    quint64 u = 0;
    EXPECT_TRUE(dec("18446744073709551615").toUInt64(u));
    EXPECT_EQ(u, std::numeric_limits<quint64>::max());
    EXPECT_FALSE(dec("-1").toUInt64(u));
}

} // namespace
