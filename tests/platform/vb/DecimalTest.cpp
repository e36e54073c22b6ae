/*
 * Tests vb::Decimal against fixed tables and against large randomized sets. The tables check how
 * text is read (the Reading result and the toString text), and cover arithmetic, formatting with
 * and without trailing place zeros, rounding modes and integer conversions. The randomized tests
 * use the standard library's std::from_chars and std::to_chars as the reference for conversions in
 * both directions between Decimal and double. The helpers dec and shown read a text that must be
 * Exact and give the std::string text of a Decimal. digitsWithPlaces writes 128-bit integers as
 * decimal texts with a chosen number of places.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "platform/vb/Decimal.h"

using namespace vb;

namespace {

// Reads text that must come out Exact. Any other Reading is recorded as a non-fatal failure naming
// the text, and d is returned as fromText left it, so the test goes on.
Decimal dec(const char *text)
{
    Decimal d;
    EXPECT_EQ(Decimal::fromText(QString::fromLatin1(text), d), Decimal::Reading::Exact) << text;
    return d;
}

// Gives the toString text as a std::string, so gtest can compare it with a literal and print it on
// failure.
std::string shown(const Decimal &d)
{
    return d.toString().toStdString();
}

// One row of the reading table. shown is null for the rows whose reading fails, and then no value
// is checked.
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
    // Rows reading as TooLarge or NotANumber carry a null shown, so only their Reading is checked.
    if (c.shown) {
        EXPECT_EQ(shown(d), c.shown) << c.text;
    }
}

// Covers sign, leading zeros, a bare leading or trailing point, exponents and the edges.
// 79228162514264337593543950335 reads exactly, while one more is TooLarge. 28 places are kept, and
// a 29th digit is rounded half to even: 1.0…05 drops its 5 because the digit before it is an even
// 0, and 0.0…06 rounds up to 0.0…01. Spaces, a comma as the point, and texts without digits are
// NotANumber.
const ReadingCase readingCases[] = {
    {"1472769090629.4093", Decimal::Reading::Exact, "1472769090629.4093"},
    {"-6765620661206.8891", Decimal::Reading::Exact, "-6765620661206.8891"},
    {"99999999999999.9999", Decimal::Reading::Exact, "99999999999999.9999"},
    {"-99843381316300143376", Decimal::Reading::Exact, "-99843381316300143376"},
    {"9223372036854775808", Decimal::Reading::Exact, "9223372036854775808"},
    {"1.50", Decimal::Reading::Exact, "1.50"},
    {"-1234567890123456789.0123456789", Decimal::Reading::Exact, "-1234567890123456789.0123456789"},
    {"000000000000000000000000000000012.50", Decimal::Reading::Exact, "12.50"},
    {"5.", Decimal::Reading::Exact, "5"},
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
    {".", Decimal::Reading::NotANumber, nullptr},
    {"-", Decimal::Reading::NotANumber, nullptr},
};

// Runs KeepsEveryDigitItHolds once for each row of readingCases.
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
    // from_chars reads the full text and gives the nearest Double. The length leaves out the
    // array's terminating zero.
    const char text[] = "1472769090629.4093";
    std::from_chars(text, text + sizeof text - 1, nearest);
    EXPECT_EQ(dec(text).toDouble(), nearest);
    EXPECT_EQ(dec("-0.1").toDouble(), -0.1);
}

// Results keep every digit that fits. 0.1 + 0.2 is exactly 0.3, 2 / 3 fills 28 places with the
// last one rounded up to 7, and a whole quotient such as 1000 / 0.001 shows no places. A product
// with more than 28 places is rounded: squaring 1.0…01 also gives a digit at place 56, which is
// dropped. divide and multiply return false when the result is beyond the range.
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
    // Both operands are beyond the integers a Double holds exactly, so only exact decimal
    // subtraction gives -0.5.
    ASSERT_TRUE(Decimal::subtract(dec("9007199254740993"), dec("9007199254740993.5"), r));
    EXPECT_EQ(shown(r), "-0.5");
    // compare ignores places that are zeros and the sign of zero, and returns -1, 0 or 1.
    EXPECT_EQ(Decimal::compare(dec("1.50"), dec("1.5")), 0);
    EXPECT_EQ(Decimal::compare(dec("-0"), dec("0.00")), 0);
    EXPECT_EQ(Decimal::compare(dec("-2"), dec("1")), -1);
}

// toString() keeps every place, zeros included. toString with a decimal sign and false writes that
// sign for the point and drops trailing place zeros, down to a bare 0 for 0.00.
TEST(Decimal, DigitsWithAndWithoutTheZerosOfThePlaces)
{
    struct Case
    {
        const char *text;
        const char *kept;
        const char *normalized;
    };
    const Case cases[] = {{"0.00", "0.00", "0"},
                          {"-0.0500", "-0.0500", "-0.05"},
                          {"100", "100", "100"},
                          {"100.000", "100.000", "100"},
                          {"0.0000000000000000000000000001", "0.0000000000000000000000000001",
                           "0.0000000000000000000000000001"},
                          {"-79228162514264337593543950335", "-79228162514264337593543950335",
                           "-79228162514264337593543950335"},
                          {"7.9228162514264337593543950330", "7.9228162514264337593543950330",
                           "7.922816251426433759354395033"},
                          {"12345678901234567890.12", "12345678901234567890.12", "12345678901234567890.12"}};
    for (const Case &c : cases) {
        EXPECT_EQ(dec(c.text).toString(), QLatin1String(c.kept));
        // The expected normalized text is written with '.', so it is changed to the ',' this call
        // asks for.
        EXPECT_EQ(dec(c.text).toString(u',', false), QString::fromLatin1(c.normalized).replace(u'.', u','));
    }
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
    // wholeDigits counts the digits before the point and ignores the places: 99.999 has 2, while
    // values below one and zero itself have 0.
    EXPECT_EQ(dec("-99843381316300143376").wholeDigits(), 20);
    EXPECT_EQ(dec("0.5").wholeDigits(), 0);
    EXPECT_EQ(dec("100.00").wholeDigits(), 3);
    EXPECT_EQ(dec("99.999").wholeDigits(), 2);
    EXPECT_EQ(dec("0.00").wholeDigits(), 0);
    EXPECT_EQ(dec("79228162514264337593543950335").wholeDigits(), 29);

    // toInt64 and toUInt64 take only whole values inside the target's range. The least qint64 and
    // the largest quint64 convert. One past the qint64 maximum, a fraction, and a negative value
    // for the unsigned type are refused. 12.000 converts because its places are all zero.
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

// The number of a text as a Double: the nearest one, which reading the digits gives.
double readBack(const std::string &text)
{
    // Stays 0 if from_chars reads nothing, since it leaves the value untouched on failure.
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

// A whole number's digits, with a "." before the last scale of them.
std::string digitsWithPlaces(unsigned __int128 magnitude, int scale, bool negative)
{
    // The do-while writes at least one digit, so a zero magnitude becomes "0", and the digits are
    // built from the last one up.
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    // Pads so that one digit stays before the point. For example, magnitude 5 with scale 3 gives
    // "5", then "0005", then "0.005".
    if (int(digits.size()) <= scale)
        digits.insert(0, size_t(scale - int(digits.size()) + 1), '0');
    if (scale > 0)
        digits.insert(digits.size() - size_t(scale), 1, '.');
    // A zero magnitude with negative set gives "-0" or "-0.000", texts the reading table shows are
    // read as zero.
    return (negative ? "-" : "") + digits;
}

// toDouble gives the Double nearest the number, as reading its digits does: on numbers of
// every size and scale, and on those that lie halfway between two Doubles or next to that.
TEST(Decimal, NearestDoubleAsItsDigitsReadBack)
{
    // The fixed texts cover zeros, values a Double cannot hold exactly, the extremes of the range,
    // and values halfway between two Doubles such as 4503599627370496.5.
    std::vector<std::string> texts{"0", "-0.000", "1", "0.1", "-0.1", "1472769090629.4093", "12345678901234.5678",
                                   "99999999999999.9999", "9007199254740993", "9007199254740993.0",
                                   "79228162514264337593543950335", "7922816251426433759354395033.5",
                                   "0.0000000000000000000000000001", "7.9228162514264337593543950335",
                                   "4503599627370496.5", "4503599627370497.5", "1050118621198921728",
                                   "922337203685477580", "0.30000000000000004", "2.2250738585072014"};
    // A fixed seed makes every run test the same numbers.
    std::mt19937_64 random(20240229);
    using u128 = unsigned __int128;
    for (int i = 0; i < 200000; ++i) {
        // Magnitudes of 1 to 96 bits with 0 to 28 places and a random sign spread the texts over
        // sizes and scales.
        const int bits = int(random() % 96) + 1;
        // Joins two 64-bit draws into 128 random bits, and the mask keeps only the low "bits" of
        // them.
        const u128 wide = (u128(random()) << 64) | random();
        const u128 magnitude = wide & ((u128(1) << bits) - 1);
        texts.push_back(digitsWithPlaces(magnitude, int(random() % 29), random() & 1));
    }
    // Halfway between two Doubles (d and the next one up), and one unit of the last place
    // either side: M / 2^j with M odd and 54 bits wide, as M * 5^j / 10^j.
    for (int i = 0; i < 50000; ++i) {
        // Ranges from 35 to 95.
        const int exponent = 35 + int(random() % 61);   // of the Double's leading bit
        // Builds a 54-bit odd number: bit 53 set, 52 random bits below it, and a final 1. A
        // Double's significand has 53 bits, so this value, scaled by any power of two, lies
        // exactly between two adjacent Doubles.
        const u128 odd = (((u128(1) << 52) | (random() & ((u128(1) << 52) - 1))) << 1) | 1;
        u128 magnitude = odd;
        int scale = 0;
        // From exponent 53 up the value is an integer, and the shift places its leading bit. Below
        // 53 it is odd / 2^scale, written exactly as odd·5^scale with scale places. For example,
        // exponent 52 gives scale 1, that is odd·5 / 10.
        if (exponent >= 53) {
            magnitude <<= exponent - 53;
        } else {
            scale = 53 - exponent;
            for (int k = 0; k < scale; ++k)
                magnitude *= 5;
        }
        // Step 0 is the halfway text itself. -1 and +1 change its last written digit, moving it
        // just below and just above the midpoint.
        for (const int step : {0, -1, 1})
            texts.push_back(digitsWithPlaces(magnitude + u128(step), scale, random() & 1));
    }
    // Every mismatch is counted, but only the first 10 are reported one by one.
    int wrong = 0;
    for (const std::string &text : texts) {
        const double expected = readBack(text);
        const double got = dec(text.c_str()).toDouble();
        // A Decimal's zero has no sign.
        if (got != expected && ++wrong <= 10)
            ADD_FAILURE() << text << ": " << got << " instead of " << expected;
    }
    EXPECT_EQ(wrong, 0);
}

// fromDoubleShortest takes the fewest digits that read back as the Double, fromDouble its
// first 15, as the text of the Double reads: on Doubles of every size, the smallest and the
// largest that a Decimal holds among them.
TEST(Decimal, DoublesByTheirShortestAndFifteenDigits)
{
    // The fixed Doubles include zeros of both signs, values around the smallest place (1e-28,
    // 4e-29, 6e-29), values far below it such as 1e-300 and 5e-324, and the largest Decimal
    // magnitude with its neighbour toward zero.
    std::vector<double> doubles{0.0, -0.0, 1.0, 0.1, 1e-28, 4e-29, 6e-29, 1e-300, 5e-324, 1e28, 7.922816251426433e28,
                                79228162514264337593543950335.0, -79228162514264337593543950335.0,
                                std::nextafter(79228162514264337593543950335.0, 0.0), 9223372036854775808.0,
                                0.30000000000000004, 123456789.12345679, 12345678901234.568};
    // A fixed seed makes every run test the same Doubles.
    std::mt19937_64 random(19991231);
    // Decimals of up to 17 digits read as Doubles: most are the Double's fewest digits.
    for (int i = 0; i < 100000; ++i) {
        // The lambda draws n from 0 to 16 and returns 10^(n+1), so digits has up to 17 digits. The
        // exponent from e-0 to e-29 and the alternating sign then spread them around the smallest
        // places.
        const quint64 digits = random() % [&] {
            quint64 bound = 10;
            for (int n = int(random() % 17); n > 0; --n)
                bound *= 10;
            return bound;
        }();
        doubles.push_back(readBack(std::to_string(digits) + "e-" + std::to_string(random() % 30)) * (i % 2 ? -1 : 1));
    }
    for (int i = 0; i < 200000; ++i) {
        double d = 0;
        // Random bit patterns are redrawn until they form a finite Double, which drops infinities
        // and NaNs.
        do {
            const quint64 bits = random();
            std::memcpy(&d, &bits, sizeof d);
        } while (!std::isfinite(d));
        // Mostly about a Decimal's range: a power of two from -100 to 100 for three in four.
        int exponent = 0;
        // frexp splits d into a fraction in [0.5, 1) and a power of two. For every i not divisible
        // by 4, ldexp keeps the random fraction but sets the power to a value from -100 to 100.
        const double fraction = std::frexp(d, &exponent);
        doubles.push_back(i % 4 == 0 ? d : std::ldexp(fraction, int(random() % 201) - 100));
    }
    for (const double d : doubles) {
        // digits 0 writes the shortest scientific text, the reference for fromDoubleShortest.
        // digits 15 writes 15 significant digits (precision 14 after the point), the reference for
        // fromDouble.
        for (const int digits : {0, 15}) {
            char text[40];
            const auto end = digits ? std::to_chars(text, text + sizeof text, d, std::chars_format::scientific, digits - 1).ptr
                                    : std::to_chars(text, text + sizeof text, d, std::chars_format::scientific).ptr;
            Decimal read;
            // A Double is expected to be taken only if its magnitude is within the largest Decimal
            // and its text does not read as TooLarge. A Rounded reading, such as 5e-324 becoming
            // zero, still counts as taken.
            const bool readable = std::fabs(d) <= 79228162514264337593543950335.0
                                  && Decimal::fromText(QString::fromLatin1(text, int(end - text)), read)
                                         != Decimal::Reading::TooLarge;
            const std::string written(text, end);
            Decimal got;
            const bool taken = digits ? Decimal::fromDouble(d, got) : Decimal::fromDoubleShortest(d, got);
            ASSERT_EQ(taken, readable) << written;
            if (taken) {
                // The reading is compared without its trailing place zeros, because the 15-digit
                // text can end in zeros, as 1.00000000000000e+00 does.
                ASSERT_EQ(got, read.normalized()) << written << " as " << shown(got);
            }
        }
    }
}

} // namespace
