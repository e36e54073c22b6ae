/*
 * Implements VBScript's binary and unary operators over Variant values, including arithmetic,
 * integer division, power, concatenation, the bitwise and logical operators, comparison and
 * condition truth. Each public operator first reads objects through their default member with
 * plain(), usually via Operands, which also catches Null and rejects arrays and Error values. It
 * then picks a result subtype with arithmeticType, integerDivisionType or combinedKind and
 * computes in a wider type (qint64, __int128, double or Decimal). The *Result helpers then narrow
 * the value back, widening or raising Overflow when it does not fit. Errors leave as thrown Error
 * objects.
 */
#include "platform/vb/Operators.h"

#include <cmath>
#include <limits>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace vb {

namespace {

[[noreturn]] void raise(int number)
{
    throw Error(number);
}

// Objects take part through their default member.
inline const Variant &plain(const Variant &value, Variant &holder)
{
    if (!value.isObject())
        return value;
    holder = valueOf(value);
    return holder;
}

// Only Byte, Integer and Long have a range here; any other type reports false, which sends
// integerResult on to Double.
bool fitsIn(qint64 value, VarType type)
{
    switch (type) {
    case vbByte: return value >= 0 && value <= 255;
    case vbInteger: return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
    case vbLong: return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
    default: return false;
    }
}

// An integer result in its type or, when it overflows, the next wider one:
// Byte → Integer → Long → Double.
Variant integerResult(qint64 value, VarType type)
{
    switch (type) {
    case vbByte:
        if (fitsIn(value, vbByte))
            return Variant(quint8(value));
        [[fallthrough]];
    case vbInteger:
        if (fitsIn(value, vbInteger))
            return Variant(qint16(value));
        [[fallthrough]];
    case vbLong:
        if (fitsIn(value, vbLong))
            return Variant(qint32(value));
        [[fallthrough]];
    default:
        return Variant(double(value));
    }
}

Variant doubleResult(double value)
{
    if (!std::isfinite(value))
        raise(Overflow);
    return Variant(value);
}

// A value past float's range stays a Double instead of raising, and only infinities and NaN raise
// Overflow.
Variant singleResult(double value)
{
    if (!std::isfinite(value))
        raise(Overflow);
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return Variant(value);
    return Variant(float(value));
}

Variant dateResult(double value)
{
    if (!isValidOleDate(value))
        raise(Overflow);
    return Variant::fromDate(value);
}

// The sum or difference of two scaled currencies is computed in __int128 so it cannot wrap before
// this range check.
Variant currencyResult(__int128 scaled)
{
    if (scaled < std::numeric_limits<qint64>::min() || scaled > std::numeric_limits<qint64>::max())
        raise(Overflow);
    return Variant::fromCurrencyScaled(qint64(scaled));
}

// The integer subtypes are read exactly, and every other subtype goes through CLng.
qint64 integerOf(const Variant &v)
{
    switch (v.type()) {
    case vbEmpty: return 0;
    case vbBoolean: return v.boolValue() ? -1 : 0;
    case vbByte: return v.byteValue();
    case vbInteger: return v.integerValue();
    case vbLong: return v.longValue();
    default: return CLng(v);
    }
}

__int128 currencyOf(const Variant &v)
{
    return CCur(v).scaled;
}

Variant decimalResult(bool fits, const Decimal &value)
{
    if (!fits)
        raise(Overflow);
    return Variant(value);
}

enum class Operation { Add, Subtract, Multiply };

// The subtype of +, - and * for two operands that are not Null and not both texts.
VarType arithmeticType(VarType a, VarType b, Operation op)
{
    const auto either = [&](VarType t) { return a == t || b == t; };
    if (either(vbDate) && op != Operation::Multiply) {
        // Date - Date is a number of days.
        if (op == Operation::Subtract && a == vbDate && b == vbDate)
            return vbDouble;
        return vbDate;
    }
    // Decimal is the most precise of the numbers, Currency the next.
    if (either(vbDecimal))
        return vbDecimal;
    if (either(vbCurrency))
        return vbCurrency;
    if (either(vbDouble) || either(vbString) || either(vbDate))
        return vbDouble;
    if (either(vbSingle))
        return either(vbLong) ? vbDouble : vbSingle;
    if (either(vbLong))
        return vbLong;
    if (either(vbInteger) || either(vbBoolean) || (a == vbEmpty && b == vbEmpty))
        return vbInteger;
    return vbByte;
}

// Only arrays and Error values are refused here; callers skip this check when either side is Null.
void checkOperand(const Variant &v)
{
    if (v.isArray() || v.type() == vbError)
        raise(TypeMismatch);
}

// The two operands of a binary operator in value form (objects read through their
// default member). Unless either is Null, arrays and Error values raise 13.
class Operands
{
public:
    Operands(const Variant &left, const Variant &right)
        : a(plain(left, m_leftHolder))
        , b(plain(right, m_rightHolder))
        , hasNull(a.isNull() || b.isNull())
    {
        if (!hasNull) {
            checkOperand(a);
            checkOperand(b);
        }
    }

private:
    // The holders are declared before a and b so they are constructed first: members initialise in
    // declaration order, and plain() assigns into them. a and b may refer into these holders, so
    // they are valid only while the Operands object lives.
    Variant m_leftHolder;
    Variant m_rightHolder;

public:
    const Variant &a;
    const Variant &b;
    const bool hasNull;
};

Variant arithmetic(const Variant &left, const Variant &right, Operation op)
{
    const Operands operands(left, right);
    if (operands.hasNull)
        return Variant::null();
    const Variant &a = operands.a;
    const Variant &b = operands.b;
    // String + String and String + Empty concatenate, Empty + String returns the string unchanged,
    // and String + number takes the numeric path below.
    if (op == Operation::Add) {
        if (a.isString() && (b.isString() || b.isEmpty()))
            return Variant(a.stringValue() + (b.isString() ? b.stringValue() : QString()));
        if (b.isString() && a.isEmpty())
            return b;
    }
    switch (arithmeticType(a.type(), b.type(), op)) {
    case vbByte:
    case vbInteger:
    case vbLong: {
        const qint64 x = integerOf(a);
        const qint64 y = integerOf(b);
        // Each operand comes from at most a 32-bit integer, so even Long * Long fits in qint64
        // before integerResult narrows or widens it.
        const qint64 r = op == Operation::Add ? x + y : op == Operation::Subtract ? x - y : x * y;
        return integerResult(r, arithmeticType(a.type(), b.type(), op));
    }
    case vbSingle: {
        const double x = CDbl(a), y = CDbl(b);
        return singleResult(op == Operation::Add ? x + y : op == Operation::Subtract ? x - y : x * y);
    }
    case vbCurrency: {
        if (op == Operation::Multiply) {
            // Scaled × scaled carries the scale twice; a Double factor is used as it is.
            if (a.type() == vbCurrency && b.type() == vbCurrency) {
                const __int128 product = __int128(a.currencyScaled()) * b.currencyScaled();
                const __int128 half = Currency::Scale / 2;
                // Integer division truncates toward zero, so rest has the sign of product. A
                // remainder of exactly half rounds to the even quotient in either direction, which
                // is banker's rounding.
                __int128 quotient = product / Currency::Scale;
                const __int128 rest = product % Currency::Scale;
                if (rest > half || (rest == half && (quotient & 1)))
                    ++quotient;
                else if (rest < -half || (rest == -half && (quotient & 1)))
                    --quotient;
                return currencyResult(quotient);
            }
            const Variant &cur = a.type() == vbCurrency ? a : b;
            const Variant &other = a.type() == vbCurrency ? b : a;
            // The non-currency factor is applied to the scaled value as a double and rounded
            // half-even. The negated < test against 2^63 also rejects NaN before the qint64 cast.
            const double product = roundHalfEven(double(cur.currencyScaled()) * CDbl(other));
            if (!(std::fabs(product) < 9.2233720368547758e18))
                raise(Overflow);
            return Variant::fromCurrencyScaled(qint64(product));
        }
        const __int128 x = currencyOf(a), y = currencyOf(b);
        return currencyResult(op == Operation::Add ? x + y : x - y);
    }
    case vbDate: {
        const double x = CDbl(a), y = CDbl(b);
        return dateResult(op == Operation::Add ? x + y : x - y);
    }
    case vbDecimal: {
        const Decimal x = CDec(a), y = CDec(b);
        Decimal result;
        const bool fits = op == Operation::Add        ? Decimal::add(x, y, result)
                          : op == Operation::Subtract ? Decimal::subtract(x, y, result)
                                                      : Decimal::multiply(x, y, result);
        return decimalResult(fits, result);
    }
    default: {
        const double x = CDbl(a), y = CDbl(b);
        return doubleResult(op == Operation::Add ? x + y : op == Operation::Subtract ? x - y : x * y);
    }
    }
}

// The integer subtype of \ and Mod: Byte, Integer or Long; anything that is not an
// integer is rounded to a Long first.
VarType integerDivisionType(VarType a, VarType b)
{
    // Byte ranks lowest; Integer, Boolean and Empty rank as Integer; everything else, such as
    // Single, Double, Currency or String, ranks as Long.
    const auto rank = [](VarType t) {
        switch (t) {
        case vbByte: return 0;
        case vbInteger:
        case vbBoolean:
        case vbEmpty: return 1;
        default: return 2;
        }
    };
    const int r = std::max(rank(a), rank(b));
    // Empty beside a Byte keeps the Byte subtype, although Empty ranks as Integer.
    if (a == vbEmpty && b == vbByte)
        return vbByte;
    if (b == vbEmpty && a == vbByte)
        return vbByte;
    return r == 0 ? vbByte : r == 1 ? vbInteger : vbLong;
}

enum class LogicKind { Boolean, Byte, Integer, Long };

// An operand of the logic operators, with its bits held in 32 bits. A Byte keeps 0..255 instead of
// being sign-extended, and True is -1.
struct LogicOperand
{
    bool isNull = false;
    LogicKind kind = LogicKind::Integer;
    qint32 bits = 0;
};

LogicOperand logicOperand(const Variant &value)
{
    Variant holder;
    const Variant &v = plain(value, holder);
    switch (v.type()) {
    case vbNull: return {true};
    case vbEmpty: return {false, LogicKind::Integer, 0};
    case vbBoolean: return {false, LogicKind::Boolean, v.boolValue() ? -1 : 0};
    case vbByte: return {false, LogicKind::Byte, v.byteValue()};
    case vbInteger: return {false, LogicKind::Integer, v.integerValue()};
    case vbLong: return {false, LogicKind::Long, v.longValue()};
    // A numeric string counts as a Long. Any other string goes through CBool and counts as a
    // Boolean, so "True" And 1 is Boolean against Integer.
    case vbString:
        if (!isNumeric(v))
            return {false, LogicKind::Boolean, CBool(v) ? -1 : 0};
        return {false, LogicKind::Long, CLng(v)};
    default:
        // Null has been handled above, so arrays and Error values raise here, and other values
        // such as Double, Currency or Date are read as a Long.
        checkOperand(v);
        return {false, LogicKind::Long, CLng(v)};
    }
}

// Equal kinds are kept. A Long on either side gives Long, and every other mix gives Integer. For
// example, True And 3 is Integer 3, since -1 & 3 = 3.
LogicKind combinedKind(LogicKind a, LogicKind b)
{
    if (a == b)
        return a;
    if (a == LogicKind::Long || b == LogicKind::Long)
        return LogicKind::Long;
    return LogicKind::Integer;
}

// The bits are truncated to the kind's width. For example, Not on Byte 5 gives ~5 = -6, stored as
// Byte 250.
Variant logicResult(qint32 bits, LogicKind kind)
{
    switch (kind) {
    case LogicKind::Boolean: return Variant(bits != 0);
    case LogicKind::Byte: return Variant(quint8(bits));
    case LogicKind::Integer: return Variant(qint16(bits));
    case LogicKind::Long: break;
    }
    return Variant(bits);
}

// A Byte holds 255 rather than -1 when full, so its low eight bits are tested instead of comparing
// with -1.
bool allBitsSet(const LogicOperand &o)
{
    return o.kind == LogicKind::Byte ? (o.bits & 0xFF) == 0xFF : o.bits == -1;
}

enum class Logic { And, Or, Xor, Eqv, Imp };

Variant logic(const Variant &left, const Variant &right, Logic op)
{
    const LogicOperand a = logicOperand(left);
    const LogicOperand b = logicOperand(right);
    if (a.isNull || b.isNull) {
        if (a.isNull && b.isNull)
            return Variant::null();
        const bool leftIsNull = a.isNull;
        const LogicOperand &known = leftIsNull ? b : a;
        // Each case returns a known value only when the known side decides the result whatever
        // Null stands for; otherwise the result is Null.
        switch (op) {
        case Logic::And:
            // Null And 0 is 0 whatever Null stands for.
            return known.bits == 0 ? logicResult(0, known.kind) : Variant::null();
        case Logic::Or:
            // Null Or 255 (Byte) gives Byte 255, while Null Or 1 gives Null.
            return allBitsSet(known) ? logicResult(known.bits, known.kind) : Variant::null();
        case Logic::Imp:
            // (Not a) Or b with Null on one side.
            if (leftIsNull)
                return allBitsSet(b) ? logicResult(b.bits, b.kind) : Variant::null();
            // When the left side is 0, Not a is all ones. Byte 0 Imp Null therefore gives
            // logicResult(-1, Byte), which is Byte 255.
            return a.bits == 0 ? logicResult(-1, a.kind) : Variant::null();
        case Logic::Xor:
        case Logic::Eqv:
            return Variant::null();
        }
    }
    qint32 bits = 0;
    switch (op) {
    case Logic::And: bits = a.bits & b.bits; break;
    case Logic::Or: bits = a.bits | b.bits; break;
    case Logic::Xor: bits = a.bits ^ b.bits; break;
    case Logic::Eqv: bits = ~(a.bits ^ b.bits); break;
    case Logic::Imp: bits = ~a.bits | b.bits; break;
    }
    return logicResult(bits, combinedKind(a.kind, b.kind));
}

bool isNumericKind(const Variant &v)
{
    return v.isNumber() || v.isEmpty() || v.type() == vbBoolean || v.type() == vbDate;
}

bool isIntegerKind(VarType t)
{
    return t == vbEmpty || t == vbBoolean || t == vbByte || t == vbInteger || t == vbLong;
}

Comparison order(int c)
{
    return c < 0 ? Comparison::Less : c > 0 ? Comparison::Greater : Comparison::Equal;
}

// Integer kinds and pairs of currencies compare exactly, and a Decimal on either side compares as
// Decimal. Every other mix, including Currency against Long or any Date, compares as doubles.
Comparison compareNumbers(const Variant &a, const Variant &b)
{
    if (isIntegerKind(a.type()) && isIntegerKind(b.type())) {
        const qint64 x = integerOf(a), y = integerOf(b);
        return order(x < y ? -1 : x > y ? 1 : 0);
    }
    if (a.type() == vbDecimal || b.type() == vbDecimal)
        return order(Decimal::compare(CDec(a), CDec(b)));
    if (a.type() == vbCurrency && b.type() == vbCurrency) {
        const qint64 x = a.currencyScaled(), y = b.currencyScaled();
        return order(x < y ? -1 : x > y ? 1 : 0);
    }
    const double x = CDbl(a), y = CDbl(b);
    return order(x < y ? -1 : x > y ? 1 : 0);
}

Comparison compareTexts(const QString &a, const QString &b, int flags)
{
    return order(a.compare(b, (flags & TextCompare) ? Qt::CaseInsensitive : Qt::CaseSensitive));
}

Comparison reversed(Comparison c)
{
    return c == Comparison::Less ? Comparison::Greater : c == Comparison::Greater ? Comparison::Less : c;
}

// A text against a number: read as a number when the number is a literal, as text when
// the text is; otherwise the text is the greater.
Comparison compareTextWithNumber(const Variant &text, const Variant &number, bool textIsLiteral,
                                 bool numberIsLiteral, int flags)
{
    // Two literals meet as texts: "true" <> True, "1" = 1.
    if (numberIsLiteral && textIsLiteral)
        return compareTexts(text.stringValue(), CStr(number), flags);
    // For example, "2.5" against the literal 2 parses to 2.5 and is Greater. A text that does not
    // parse is Greater than the number.
    if (numberIsLiteral) {
        // The text is read as the literal's type: a date literal reads it as a date,
        // True and False read "True" and "False".
        const QString &t = text.stringValue();
        double value = 0;
        if (number.type() == vbDate ? parseDate(t, value) : parseNumber(t, value))
            return compareNumbers(Variant(value), number);
        if (number.type() == vbBoolean) {
            const QString trimmed = t.trimmed();
            if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return compareNumbers(Variant(true), number);
            if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return compareNumbers(Variant(false), number);
        }
        return Comparison::Greater;
    }
    // A variable number against a literal text compares as texts; with neither side a literal, the
    // text is always the greater.
    if (textIsLiteral)
        return compareTexts(text.stringValue(), CStr(number), flags);
    return Comparison::Greater;
}

// Null passes through as a Null Variant, so every comparison operator propagates Null without
// testing it.
Variant fromComparison(Comparison c, bool (*test)(Comparison))
{
    if (c == Comparison::Null)
        return Variant::null();
    return Variant(test(c));
}

} // namespace

Variant add(const Variant &left, const Variant &right)
{
    return arithmetic(left, right, Operation::Add);
}

Variant subtract(const Variant &left, const Variant &right)
{
    return arithmetic(left, right, Operation::Subtract);
}

Variant multiply(const Variant &left, const Variant &right)
{
    return arithmetic(left, right, Operation::Multiply);
}

Variant divide(const Variant &left, const Variant &right)
{
    const Operands operands(left, right);
    if (operands.hasNull)
        return Variant::null();
    const Variant &a = operands.a;
    const Variant &b = operands.b;
    // A Decimal on either side divides as Decimal. 0/0 raises Overflow and x/0 raises
    // DivisionByZero, in both branches.
    if (a.type() == vbDecimal || b.type() == vbDecimal) {
        const Decimal x = CDec(a), y = CDec(b);
        if (y.isZero())
            raise(x.isZero() ? Overflow : DivisionByZero);
        Decimal result;
        return decimalResult(Decimal::divide(x, y, result), result);
    }
    const double x = CDbl(a), y = CDbl(b);
    if (y == 0)
        raise(x == 0 ? Overflow : DivisionByZero);
    const auto singleKind = [](VarType t) {
        return t == vbSingle || t == vbByte || t == vbInteger || t == vbBoolean || t == vbEmpty;
    };
    // A Single result needs a Single on one side and only narrow kinds on both. Long / Single or
    // Single / Double therefore gives Double.
    if ((a.type() == vbSingle || b.type() == vbSingle) && singleKind(a.type()) && singleKind(b.type()))
        return singleResult(x / y);
    return doubleResult(x / y);
}

namespace {

// \ and Mod: both operands rounded to integers, the result in the narrower integer type
// that holds it.
Variant integerDivision(const Variant &left, const Variant &right, bool remainder)
{
    const Operands operands(left, right);
    if (operands.hasNull)
        return Variant::null();
    // Non-integers are rounded through CLng before dividing. The remainder takes the sign of the
    // dividend, as C++ % does, so -7 Mod 2 is -1.
    const qint64 x = integerOf(operands.a), y = integerOf(operands.b);
    if (y == 0)
        raise(DivisionByZero);
    return integerResult(remainder ? x % y : x / y, integerDivisionType(operands.a.type(), operands.b.type()));
}

} // namespace

Variant intDivide(const Variant &left, const Variant &right)
{
    return integerDivision(left, right, false);
}

Variant modulo(const Variant &left, const Variant &right)
{
    return integerDivision(left, right, true);
}

Variant power(const Variant &left, const Variant &right)
{
    const Operands operands(left, right);
    if (operands.hasNull)
        return Variant::null();
    const Variant &a = operands.a;
    const Variant &b = operands.b;
    // The result is always a Double, since both sides are read through CDbl. Infinite results
    // raise Overflow through doubleResult.
    const double x = CDbl(a), y = CDbl(b);
    const double result = std::pow(x, y);
    // A negative base with a broken exponent has no real result.
    if (std::isnan(result))
        raise(InvalidProcedureCall);
    return doubleResult(result);
}

Variant concat(const Variant &left, const Variant &right)
{
    Variant lh, rh;
    const Variant &a = plain(left, lh);
    const Variant &b = plain(right, rh);
    if (a.isNull() && b.isNull())
        return Variant::null();
    // Half a character at the end of the left side is completed by the right side's bytes.
    if (a.hasOddByteCount() || b.hasOddByteCount()) {
        const auto bytesOf = [](const Variant &v) {
            return v.isString() ? v.stringBytes() : Variant(v.isNull() ? QString() : CStr(v)).stringBytes();
        };
        return Variant::fromBytes(bytesOf(a) + bytesOf(b));
    }
    // Only one side can be Null here, because both Null returned above; the Null side counts as an
    // empty string.
    QString result = a.isNull() ? QString() : CStr(a);
    result += b.isNull() ? QString() : CStr(b);
    return Variant(std::move(result));
}

Variant negate(const Variant &value)
{
    Variant holder;
    const Variant &v = plain(value, holder);
    switch (v.type()) {
    case vbNull: return Variant::null();
    // Empty negates to Integer 0. True, which is -1, negates to Integer 1.
    case vbEmpty: return Variant(qint16(0));
    case vbBoolean: return Variant(qint16(v.boolValue() ? 1 : 0));
    // Negation moves a Byte into Integer (-200), Integer -32768 into Long 32768, and the lowest
    // Long into Double.
    case vbByte: return integerResult(-qint64(v.byteValue()), vbInteger);
    case vbInteger: return integerResult(-qint64(v.integerValue()), vbInteger);
    case vbLong: return integerResult(-qint64(v.longValue()), vbLong);
    // Single and Double negate directly; a sign change cannot leave their range.
    case vbSingle: return Variant(-v.singleValue());
    case vbDouble: return Variant(-v.doubleValue());
    case vbCurrency: return currencyResult(-__int128(v.currencyScaled()));
    case vbDecimal: return Variant(v.decimalValue().negated());
    case vbDate: return dateResult(-v.dateValue());
    // A string negates as the Double it converts to. Arrays, Error values and other unlisted
    // subtypes raise TypeMismatch.
    case vbString: return doubleResult(-CDbl(v));
    default: raise(TypeMismatch);
    }
}

Variant logicalNot(const Variant &value)
{
    const LogicOperand o = logicOperand(value);
    if (o.isNull)
        return Variant::null();
    return logicResult(~o.bits, o.kind);
}

Variant logicalAnd(const Variant &left, const Variant &right) { return logic(left, right, Logic::And); }
Variant logicalOr(const Variant &left, const Variant &right) { return logic(left, right, Logic::Or); }
Variant logicalXor(const Variant &left, const Variant &right) { return logic(left, right, Logic::Xor); }
Variant logicalEqv(const Variant &left, const Variant &right) { return logic(left, right, Logic::Eqv); }
Variant logicalImp(const Variant &left, const Variant &right) { return logic(left, right, Logic::Imp); }

Comparison compare(const Variant &left, const Variant &right, int flags)
{
    const Operands operands(left, right);
    if (operands.hasNull)
        return Comparison::Null;
    const Variant &a = operands.a;
    const Variant &b = operands.b;
    // When one side is a string and the other is Empty, Empty counts as the empty text. Otherwise
    // a text meets a number under the literal flags, swapped and the result reversed when the text
    // is on the right.
    if (a.isString() || b.isString()) {
        if (a.isString() && b.isString())
            return compareTexts(a.stringValue(), b.stringValue(), flags);
        if (a.isEmpty())
            return compareTexts(QString(), b.stringValue(), flags);
        if (b.isEmpty())
            return compareTexts(a.stringValue(), QString(), flags);
        if (a.isString())
            return compareTextWithNumber(a, b, flags & LeftIsLiteral, flags & RightIsLiteral, flags);
        return reversed(compareTextWithNumber(b, a, flags & RightIsLiteral, flags & LeftIsLiteral, flags));
    }
    // After strings, only numbers, Empty, Booleans and dates may meet, and any other value raises
    // TypeMismatch.
    if (!isNumericKind(a) || !isNumericKind(b))
        raise(TypeMismatch);
    return compareNumbers(a, b);
}

Variant equal(const Variant &l, const Variant &r, int flags)
{
    return fromComparison(compare(l, r, flags), [](Comparison c) { return c == Comparison::Equal; });
}

Variant notEqual(const Variant &l, const Variant &r, int flags)
{
    return fromComparison(compare(l, r, flags), [](Comparison c) { return c != Comparison::Equal; });
}

Variant less(const Variant &l, const Variant &r, int flags)
{
    return fromComparison(compare(l, r, flags), [](Comparison c) { return c == Comparison::Less; });
}

Variant lessEqual(const Variant &l, const Variant &r, int flags)
{
    return fromComparison(compare(l, r, flags), [](Comparison c) { return c != Comparison::Greater; });
}

Variant greater(const Variant &l, const Variant &r, int flags)
{
    return fromComparison(compare(l, r, flags), [](Comparison c) { return c == Comparison::Greater; });
}

Variant greaterEqual(const Variant &l, const Variant &r, int flags)
{
    return fromComparison(compare(l, r, flags), [](Comparison c) { return c != Comparison::Less; });
}

bool isSameObject(const Variant &left, const Variant &right)
{
    if (!left.isObject() || !right.isObject())
        raise(ObjectRequired);
    // Identity is decided by comparing objectValue() of both sides, not their default members.
    return left.objectValue() == right.objectValue();
}

bool isTrue(const Variant &condition)
{
    Variant holder;
    const Variant &v = plain(condition, holder);
    // Null and Empty are false without conversion; every other subtype, strings included, goes
    // through CBool.
    switch (v.type()) {
    case vbBoolean: return v.boolValue();
    case vbNull:
    case vbEmpty: return false;
    default: return CBool(v);
    }
}

} // namespace vb
