/*
 * Checks the VB operator functions on Variant against tables of named cases. Each binary case runs
 * inside Outcome::run, which records either the result or the number of the raised VB error, and
 * compares it with the expected Outcome. The unary operators are fitted into the same table by
 * notOp and negOp. compare is checked with flags for text comparison and for literal operands.
 * Further tests cover the Boolean or Null results of the comparison functions, object identity,
 * the truth of conditions, and how the regional decimal sign affects conversions between text and
 * number.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <functional>

#include "platform/vb/Error.h"
#include "platform/vb/Operators.h"
#include "platform/vb/RegionalSettings.h"
#include "platform/vb/VariantTestPrinter.h"

using namespace vb;

namespace {

using BinaryOperator = Variant (*)(const Variant &, const Variant &);

// A named case: a function of two Variants, its operands, and the expected Outcome, which is
// either a value or a raised error number.
struct OperatorCase
{
    const char *name;
    BinaryOperator op;
    Variant left;
    Variant right;
    Outcome expected;
};

// Lets gtest show a case by its name in parameter listings and failures.
void PrintTo(const OperatorCase &c, std::ostream *out)
{
    *out << c.name;
}

// ok wraps a value and err a raised error number, in the form Outcome holds them.
Outcome ok(Variant v) { return Outcome::of(std::move(v)); }
Outcome err(int n) { return Outcome::raises(n); }
// Each builder fixes the C++ type of its argument so that Variant gets the matching subtype: i16
// for Integer, i32 for Long, u8 for Byte, str for text.
Variant i16(qint16 v) { return Variant(v); }
Variant i32(qint32 v) { return Variant(v); }
Variant u8(quint8 v) { return Variant(v); }
Variant str(const char *s) { return Variant(s); }
// Works like the reader in the Decimal test but returns a Variant. A reading other than Exact is a
// non-fatal failure.
Variant dec(const char *text)
{
    Decimal d;
    EXPECT_EQ(Decimal::fromText(QString::fromLatin1(text), d), Decimal::Reading::Exact) << text;
    return Variant(d);
}
// Null, Empty (a default Variant) and the two Booleans are shared by every table below.
const Variant Null = Variant::null();
const Variant Empty;
const Variant True(true);
const Variant False(false);

// Adapters that fit the unary operators into BinaryOperator. The second operand is ignored, and
// the cases pass Empty for it.
Variant notOp(const Variant &v, const Variant &) { return logicalNot(v); }
Variant negOp(const Variant &v, const Variant &) { return negate(v); }

class Operator : public testing::TestWithParam<OperatorCase> {};

TEST_P(Operator, BehavesAsVbScript)
{
    const OperatorCase &c = GetParam();
    // Conversions between number and text follow the regional settings, as the German test at the
    // end shows, so each case runs under English settings for the scope of the test.
    ScopedRegionalSettings english(RegionalSettings::english());
    // A raised VB error becomes an Outcome holding its number, so a value and an error are
    // compared in the same way.
    EXPECT_EQ(Outcome::run([&] { return c.op(c.left, c.right); }), c.expected);
}

const OperatorCase operatorCases[] = {
    // + and the type ladder
    {"Integer overflow becomes Long", add, i16(32767), i16(1), ok(i32(32768))},
    {"Long overflow becomes Double", add, i32(2147483647), i32(1), ok(Variant(2147483648.0))},
    {"Byte overflow becomes Integer", add, u8(200), u8(100), ok(i16(300))},
    {"Byte + Byte stays Byte", add, u8(2), u8(3), ok(u8(5))},
    {"Empty + Empty is Integer 0", add, Empty, Empty, ok(i16(0))},
    {"Empty + Byte is Byte", add, Empty, u8(7), ok(u8(7))},
    {"True + True", add, True, True, ok(i16(-2))},
    {"text + text concatenates", add, str("1"), str("2"), ok(str("12"))},
    {"text + number adds", add, str("1"), i16(2), ok(Variant(3.0))},
    {"text + Empty", add, str("a"), Empty, ok(str("a"))},
    {"no number + number", add, str("a"), i16(2), err(13)},
    {"Null + number", add, Null, i16(1), ok(Null)},
    {"Single + Integer is Single", add, Variant(1.5f), i16(1), ok(Variant(2.5f))},
    {"Single + Long is Double", add, Variant(1.5f), i32(1), ok(Variant(2.5))},
    {"Date + number is Date", add, Variant::fromDate(1), i16(1), ok(Variant::fromDate(2))},
    {"Currency + Double is Currency", add, Variant(Currency{15000}), Variant(1.0), ok(Variant(Currency{25000}))},
    {"Currency overflow", add, Variant(Currency{std::numeric_limits<qint64>::max()}), Variant(Currency{1}), err(6)},
    {"Double overflow", add, Variant(1.7e308), Variant(1.7e308), err(6)},
    // Decimal is the most precise number: every digit counts, a Double by its 15
    {"Decimal + Decimal keeps every digit", add, dec("1472769090629.4093"), dec("0.0007"), ok(dec("1472769090629.4100"))},
    {"Decimal + Double is Decimal", add, dec("1.005"), Variant(0.1), ok(dec("1.105"))},
    {"Decimal + Long beyond a Double", add, dec("9007199254740992"), i32(1), ok(dec("9007199254740993"))},
    {"Decimal + Currency is Decimal", add, dec("0.00001"), Variant(Currency{1}), ok(dec("0.00011"))},
    {"Decimal + text is Decimal", add, dec("1.5"), str("1.25"), ok(dec("2.75"))},
    {"Date + Decimal is Date", add, Variant::fromDate(1), dec("1"), ok(Variant::fromDate(2))},
    {"Decimal overflow", add, dec("79228162514264337593543950335"), i16(1), err(6)},
    {"Decimal - Decimal", subtract, dec("-6765620661206.8891"), dec("0.0009"), ok(dec("-6765620661206.8900"))},
    {"Decimal * Decimal", multiply, dec("1.5"), dec("-1.5"), ok(dec("-2.25"))},
    {"Decimal * Decimal rounds its places", multiply, dec("0.0000000000000000000000000001"), dec("0.5"), ok(dec("0.0000000000000000000000000000"))},
    {"Decimal / Long is Decimal", divide, dec("1"), i32(3), ok(dec("0.3333333333333333333333333333"))},
    {"Decimal / 0", divide, dec("1"), i16(0), err(11)},
    {"Decimal 0 / 0", divide, dec("0"), dec("0.0"), err(6)},
    {"Decimal \\ rounds to Long", intDivide, dec("7.5"), i16(2), ok(i32(4))},
    {"Decimal Mod beyond a Long", modulo, dec("9007199254740993"), i16(2), err(6)},
    {"- Decimal", negOp, dec("9007199254740993"), Empty, ok(dec("-9007199254740993"))},
    {"Decimal & text keeps every digit", concat, dec("99843381316300143376"), str(""), ok(str("99843381316300143376"))},
    {"array operand", add, Variant(Array({1})), i16(1), err(13)},
    // - and *
    {"Date - Date is Double", subtract, Variant::fromDate(5), Variant::fromDate(2), ok(Variant(3.0))},
    {"Date - number is Date", subtract, Variant::fromDate(5), i16(2), ok(Variant::fromDate(3))},
    {"text - text is Double", subtract, str("5"), str("3"), ok(Variant(2.0))},
    {"Integer * Integer overflow", multiply, i16(200), i16(200), ok(i32(40000))},
    {"Currency * Currency", multiply, Variant(Currency{15000}), Variant(Currency{25000}), ok(Variant(Currency{37500}))},
    {"Null * Null", multiply, Null, Null, ok(Null)},
    // / \ Mod ^
    {"/ gives Double", divide, i16(7), i16(2), ok(Variant(3.5))},
    {"/ by zero", divide, i16(1), i16(0), err(11)},
    {"0 / 0 overflows", divide, i16(0), i16(0), err(6)},
    {"Null / 0", divide, Null, i16(0), ok(Null)},
    {"Single / Integer is Single", divide, Variant(3.0f), i16(2), ok(Variant(1.5f))},
    {"\\ truncates", intDivide, i16(7), i16(2), ok(i16(3))},
    {"\\ negative truncates toward zero", intDivide, i16(-7), i16(2), ok(i16(-3))},
    {"\\ rounds operands first", intDivide, Variant(7.5), i16(2), ok(i32(4))},
    {"\\ Byte stays Byte", intDivide, u8(9), u8(2), ok(u8(4))},
    {"\\ by zero", intDivide, i16(1), i16(0), err(11)},
    {"Mod", modulo, i16(7), i16(3), ok(i16(1))},
    {"Mod keeps the dividend's sign", modulo, i16(-7), i16(3), ok(i16(-1))},
    {"Mod rounds operands", modulo, Variant(5.5), i16(2), ok(i32(0))},
    {"Mod by zero", modulo, i16(5), i16(0), err(11)},
    {"^ is Double", power, i16(2), i16(10), ok(Variant(1024.0))},
    {"^ of a negative base with a fraction", power, i16(-8), Variant(1.0 / 3), err(5)},
    // &
    {"Null & Null", concat, Null, Null, ok(Null)},
    {"Null & text", concat, Null, str("a"), ok(str("a"))},
    {"numbers concatenate", concat, i16(1), Variant(2.5), ok(str("12.5"))},
    {"Boolean & text", concat, True, Empty, ok(str("True"))},
    // unary
    {"- Integer minimum becomes Long", negOp, i16(-32768), Empty, ok(i32(32768))},
    {"- Empty", negOp, Empty, Empty, ok(i16(0))},
    {"- Null", negOp, Null, Empty, ok(Null)},
    {"- text", negOp, str("2"), Empty, ok(Variant(-2.0))},
    {"- Byte is Integer", negOp, u8(5), Empty, ok(i16(-5))},
    {"Not True", notOp, True, Empty, ok(False)},
    {"Not 0", notOp, i16(0), Empty, ok(i16(-1))},
    {"Not Empty", notOp, Empty, Empty, ok(i16(-1))},
    {"Not Null", notOp, Null, Empty, ok(Null)},
    {"Not Byte", notOp, u8(0), Empty, ok(u8(255))},
    {"Not Double is Long", notOp, Variant(1.6), Empty, ok(i32(-3))},
    // logic with Null
    {"Null And False", logicalAnd, Null, False, ok(False)},
    {"False And Null", logicalAnd, False, Null, ok(False)},
    {"Null And True", logicalAnd, Null, True, ok(Null)},
    {"Null And 0", logicalAnd, Null, i16(0), ok(i16(0))},
    {"Null Or True", logicalOr, Null, True, ok(True)},
    {"True Or Null", logicalOr, True, Null, ok(True)},
    {"Null Or False", logicalOr, Null, False, ok(Null)},
    {"Null Xor True", logicalXor, Null, True, ok(Null)},
    {"Null Eqv True", logicalEqv, Null, True, ok(Null)},
    {"False Imp Null", logicalImp, False, Null, ok(True)},
    {"True Imp Null", logicalImp, True, Null, ok(Null)},
    {"Null Imp True", logicalImp, Null, True, ok(True)},
    {"Null Imp False", logicalImp, Null, False, ok(Null)},
    // bitwise and Boolean results
    {"12 And 10", logicalAnd, i16(12), i16(10), ok(i16(8))},
    {"12 Or 3", logicalOr, i16(12), i16(3), ok(i16(15))},
    {"True And 5 is Integer", logicalAnd, True, i16(5), ok(i16(5))},
    {"True Xor True", logicalXor, True, True, ok(False)},
    {"True Eqv False", logicalEqv, True, False, ok(False)},
    {"False Imp False", logicalImp, False, False, ok(True)},
    {"Long And Integer is Long", logicalAnd, i32(65535), i16(255), ok(i32(255))},
    {"text True And True", logicalAnd, str("True"), True, ok(True)},
};

// Runs BehavesAsVbScript once for each row of operatorCases.
INSTANTIATE_TEST_SUITE_P(Table, Operator, testing::ValuesIn(operatorCases));

// A named comparison: the operands, the flags for text comparison and literal operands, and the
// expected Comparison.
struct ComparisonCase
{
    const char *name;
    Variant left;
    Variant right;
    // A bit set: BinaryCompare or TextCompare, joined by | with LeftIsLiteral and RightIsLiteral.
    int flags;
    Comparison expected;
};

void PrintTo(const ComparisonCase &c, std::ostream *out)
{
    *out << c.name;
}

class Comparing : public testing::TestWithParam<ComparisonCase> {};

TEST_P(Comparing, OrdersAsVbScript)
{
    const ComparisonCase &c = GetParam();
    // Both sides are cast to int so that a mismatch prints as numbers.
    EXPECT_EQ(int(compare(c.left, c.right, c.flags)), int(c.expected));
}

// Without literal flags a number is always below a text, and two texts compare as texts, so "10"
// is below "9". A literal flag on the numeric side makes the text be read as a number, so "10"
// equals the literal 10, and text that cannot be read, like "abc", stays above it. When both sides
// are literals, "true" is above True while "1" equals 1. Empty equals both 0 and "", and any Null
// operand gives Comparison::Null.
const ComparisonCase comparisonCases[] = {
    {"Integer and Double", i16(1), Variant(1.0), BinaryCompare, Comparison::Equal},
    {"Long and Double", i32(2), Variant(1.5), BinaryCompare, Comparison::Greater},
    {"binary text compare", str("a"), str("A"), BinaryCompare, Comparison::Greater},
    {"text compare", str("a"), str("A"), TextCompare, Comparison::Equal},
    {"texts compare as texts", str("10"), str("9"), BinaryCompare, Comparison::Less},
    {"number below any text", i16(10), str("9"), BinaryCompare, Comparison::Less},
    {"text above any number", str("1"), i16(5), BinaryCompare, Comparison::Greater},
    {"text against a number literal", str("10"), i16(10), RightIsLiteral, Comparison::Equal},
    {"number literal against a text", i16(9), str("10"), LeftIsLiteral, Comparison::Less},
    {"number against a text literal", i16(10), str("9"), RightIsLiteral, Comparison::Less},
    {"text against a True literal", str("true"), True, RightIsLiteral, Comparison::Equal},
    {"text literal against a True literal", str("true"), True, LeftIsLiteral | RightIsLiteral, Comparison::Greater},
    {"text literal against a number literal", str("1"), i16(1), LeftIsLiteral | RightIsLiteral, Comparison::Equal},
    {"text against a date literal", str("12/31/2002"), Variant::fromDate(37621), RightIsLiteral, Comparison::Equal},
    {"no number against a number literal", str("abc"), i16(1), RightIsLiteral, Comparison::Greater},
    {"Empty and 0", Empty, i16(0), BinaryCompare, Comparison::Equal},
    {"Empty and empty text", Empty, str(""), BinaryCompare, Comparison::Equal},
    {"Empty and text", Empty, str("a"), BinaryCompare, Comparison::Less},
    {"Empty and Empty", Empty, Empty, BinaryCompare, Comparison::Equal},
    {"Null and Null", Null, Null, BinaryCompare, Comparison::Null},
    {"Null and number", i16(1), Null, BinaryCompare, Comparison::Null},
    {"True and -1", True, i16(-1), BinaryCompare, Comparison::Equal},
    {"Date and Double", Variant::fromDate(2.5), Variant(2.5), BinaryCompare, Comparison::Equal},
    {"Currency and Double", Variant(Currency{15000}), Variant(1.5), BinaryCompare, Comparison::Equal},
    {"Currency and Currency", Variant(Currency{15001}), Variant(Currency{15000}), BinaryCompare, Comparison::Greater},
    {"Decimals by every digit", dec("9007199254740993"), dec("9007199254740992"), BinaryCompare, Comparison::Greater},
    {"Decimal places that are zeros", dec("1.50"), dec("1.5"), BinaryCompare, Comparison::Equal},
    {"Decimal and a Double's 15 digits", dec("0.1"), Variant(0.1), BinaryCompare, Comparison::Equal},
    {"Decimal and Long", dec("-2"), i32(-1), BinaryCompare, Comparison::Less},
    {"Decimal against a number literal text", str("1.25"), dec("1.25"), RightIsLiteral, Comparison::Equal},
};

// Runs OrdersAsVbScript once for each row of comparisonCases.
INSTANTIATE_TEST_SUITE_P(Table, Comparing, testing::ValuesIn(comparisonCases));

// The comparison functions give a Boolean, or Null when an operand is Null. An array operand
// raises 13.
TEST(ComparisonOperators, GiveBooleanOrNull)
{
    EXPECT_TRUE(equal(i16(1), Variant(1.0)).isIdenticalTo(True));
    EXPECT_TRUE(notEqual(i16(1), i16(2)).isIdenticalTo(True));
    EXPECT_TRUE(lessEqual(i16(2), i16(2)).isIdenticalTo(True));
    EXPECT_TRUE(greater(i16(1), i16(2)).isIdenticalTo(False));
    EXPECT_TRUE(greaterEqual(Null, i16(2)).isNull());
    EXPECT_TRUE(less(str("a"), str("b")).isIdenticalTo(True));
    EXPECT_EQ(Outcome::run([] { return equal(Variant(Array({1})), i16(1)); }), Outcome::raises(13));
}

// Is compares object identity: the same QObject, or Nothing with Nothing, counts as the same, and
// a non-object operand throws Error.
TEST(ComparisonOperators, IsComparesObjectIdentity)
{
    QObject a, b;
    EXPECT_TRUE(isSameObject(Variant(&a), Variant(&a)));
    EXPECT_FALSE(isSameObject(Variant(&a), Variant(&b)));
    EXPECT_TRUE(isSameObject(Variant::nothing(), Variant::nothing()));
    EXPECT_THROW(isSameObject(i16(1), Variant(&a)), Error);
}

// isTrue treats Null and Empty as false and any nonzero number as true. Text is read as a Boolean,
// and text that is not one throws Error.
TEST(ComparisonOperators, ConditionTruth)
{
    EXPECT_TRUE(isTrue(True));
    EXPECT_FALSE(isTrue(Null));
    EXPECT_FALSE(isTrue(Empty));
    EXPECT_TRUE(isTrue(Variant(0.5)));
    EXPECT_TRUE(isTrue(str("true")));
    EXPECT_THROW(isTrue(str("maybe")), Error);
}

// Under German settings the decimal sign is a comma in both directions: 1.5 concatenates as "1,5",
// and "1,5" plus 1 gives the Double 2.5.
TEST(OperatorSettings, ConcatenationFollowsTheDecimalSign)
{
    ScopedRegionalSettings german(RegionalSettings::german());
    EXPECT_TRUE(concat(Variant(1.5), Empty).isIdenticalTo(str("1,5")));
    EXPECT_TRUE(add(str("1,5"), i16(1)).isIdenticalTo(Variant(2.5)));
}

} // namespace
