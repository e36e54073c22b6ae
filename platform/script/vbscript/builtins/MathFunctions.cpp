#include "platform/script/vbscript/builtins/MathFunctions.h"

#include "platform/script/vbscript/builtins/Arguments.h"

#include <QTime>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

namespace script::vbs::builtins {

namespace {

using vb::Variant;

// Rounding the way VB rounds decimals: half to even on the binary value scaled by the
// power of ten, so Round(2.5) is 2 and Round(0.125, 2) is 0.12.
double roundDouble(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    return vb::roundHalfEven(scaled) / scale;
}

qint64 roundCurrency(qint64 scaled, int digits)
{
    if (digits >= 4)
        return scaled;
    qint64 unit = 1;
    for (int i = digits; i < 4; ++i)
        unit *= 10;
    qint64 whole = scaled / unit;
    const qint64 rest = scaled % unit;
    const qint64 twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > unit || (twice == unit && whole % 2 != 0))
        whole += rest < 0 ? -1 : 1;
    return whole * unit;
}

// Int, Fix and Round leave whole numbers as they are: Null stays Null, Empty and Boolean
// become Integer, Byte, Integer and Long keep their value and subtype.
std::optional<Variant> wholeNumber(const Variant &value)
{
    switch (value.type()) {
    case vb::vbNull: return Variant::null();
    case vb::vbEmpty: return Variant(qint16(0));
    case vb::vbBoolean: return Variant(qint16(value.boolValue() ? -1 : 0));
    case vb::vbByte:
    case vb::vbInteger:
    case vb::vbLong: return value;
    default: return std::nullopt;
    }
}

// Whole-number part, towards minus infinity (Int) or towards zero (Fix), keeping the
// subtype of the argument: a Currency stays Currency, a Date stays Date, a text becomes
// Double.
Variant wholePart(Args &args, bool towardsZero)
{
    const Variant &value = plain(args, 0);
    if (std::optional<Variant> whole = wholeNumber(value))
        return *whole;
    const auto cut = [towardsZero](double d) { return towardsZero ? std::trunc(d) : std::floor(d); };
    switch (value.type()) {
    case vb::vbSingle: return Variant(float(cut(value.singleValue())));
    case vb::vbCurrency: {
        const qint64 scaled = value.currencyScaled();
        qint64 whole = scaled / vb::Currency::Scale;
        if (!towardsZero && scaled % vb::Currency::Scale < 0)
            --whole;
        return Variant::fromCurrencyScaled(whole * vb::Currency::Scale);
    }
    case vb::vbDecimal:
        return Variant(value.decimalValue().rounded(0, towardsZero ? vb::Decimal::Rounding::TowardZero
                                                                    : vb::Decimal::Rounding::Floor));
    case vb::vbDate: return Variant::fromDate(cut(value.dateValue()));
    default: return Variant(cut(vb::CDbl(value)));
    }
}

// For functions that take a Double: Null is error 94, as in VBScript.
double number(Args &args)
{
    return doubleArg(args, 0);
}

Variant checkedResult(double result)
{
    if (std::isinf(result))
        raise(vb::Overflow);
    if (std::isnan(result))
        raise(vb::InvalidProcedureCall);
    return Variant(result);
}

// Rnd's sequence: VBScript's 24-bit linear congruential generator.
std::uint32_t nextSeed(std::uint32_t seed)
{
    return (seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
}

float seedAsFraction(std::uint32_t seed)
{
    return float(seed) / 16777216.0f;
}

} // namespace

Variant Fix(BuiltinContext &, Args &args) { return wholePart(args, true); }
Variant Int(BuiltinContext &, Args &args) { return wholePart(args, false); }

Variant Round(BuiltinContext &, Args &args)
{
    const qint32 digits = longArg(args, 1, 0);
    if (digits < 0)
        raise(vb::InvalidProcedureCall);
    const Variant &value = plain(args, 0);
    if (std::optional<Variant> whole = wholeNumber(value))
        return *whole;
    switch (value.type()) {
    case vb::vbSingle: return Variant(float(roundDouble(value.singleValue(), digits)));
    case vb::vbCurrency: return Variant::fromCurrencyScaled(roundCurrency(value.currencyScaled(), digits));
    // A Decimal rounds on its own digits, exactly: Round(CDec(2.675), 2) is 2.68.
    case vb::vbDecimal: return Variant(value.decimalValue().rounded(digits, vb::Decimal::Rounding::HalfEven));
    case vb::vbDate: return Variant::fromDate(roundDouble(value.dateValue(), digits));
    default: return Variant(roundDouble(vb::CDbl(value), digits));
    }
}

Variant Abs(BuiltinContext &, Args &args)
{
    const Variant &value = plain(args, 0);
    switch (value.type()) {
    case vb::vbNull: return Variant::null();
    case vb::vbEmpty: return Variant(qint16(0));
    case vb::vbBoolean: return Variant(qint16(value.boolValue() ? 1 : 0));
    case vb::vbByte: return value;
    case vb::vbInteger: {
        // The one Integer without a positive counterpart widens, as VB's operators do.
        const qint16 i = value.integerValue();
        return i == std::numeric_limits<qint16>::min() ? Variant(qint32(32768)) : Variant(qint16(i < 0 ? -i : i));
    }
    case vb::vbLong: {
        const qint32 l = value.longValue();
        return l == std::numeric_limits<qint32>::min() ? Variant(2147483648.0) : Variant(qint32(l < 0 ? -l : l));
    }
    case vb::vbSingle: return Variant(std::fabs(value.singleValue()));
    case vb::vbCurrency: {
        const qint64 scaled = value.currencyScaled();
        if (scaled == std::numeric_limits<qint64>::min())
            raise(vb::Overflow);
        return Variant::fromCurrencyScaled(scaled < 0 ? -scaled : scaled);
    }
    case vb::vbDecimal: return Variant(value.decimalValue().abs());
    case vb::vbDate: return Variant::fromDate(std::fabs(value.dateValue()));
    default: return Variant(std::fabs(vb::CDbl(value)));
    }
}

Variant Sgn(BuiltinContext &, Args &args)
{
    if (const Variant &given = plain(args, 0); given.type() == vb::vbDecimal) {
        const vb::Decimal d = given.decimalValue();
        return Variant(qint16(d.isZero() ? 0 : d.isNegative() ? -1 : 1));
    }
    const double value = number(args);
    return Variant(qint16(value > 0 ? 1 : value < 0 ? -1 : 0));
}

Variant Sqr(BuiltinContext &, Args &args)
{
    const double value = number(args);
    if (value < 0)
        raise(vb::InvalidProcedureCall);
    return Variant(std::sqrt(value));
}

Variant Exp(BuiltinContext &, Args &args) { return checkedResult(std::exp(number(args))); }

Variant Log(BuiltinContext &, Args &args)
{
    const double value = number(args);
    if (value <= 0)
        raise(vb::InvalidProcedureCall);
    return Variant(std::log(value));
}

Variant Sin(BuiltinContext &, Args &args) { return checkedResult(std::sin(number(args))); }
Variant Cos(BuiltinContext &, Args &args) { return checkedResult(std::cos(number(args))); }
Variant Tan(BuiltinContext &, Args &args) { return checkedResult(std::tan(number(args))); }
Variant Atn(BuiltinContext &, Args &args) { return checkedResult(std::atan(number(args))); }

Variant Rnd(BuiltinContext &context, Args &args)
{
    if (has(args, 0)) {
        const float f = vb::CSng(plain(args, 0));
        if (f == 0.0f)
            return Variant(seedAsFraction(context.rndSeed));
        // A negative argument starts a sequence of its own, the same one every time.
        if (f < 0.0f) {
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
            context.rndSeed = (bits + (bits >> 24)) & 0xFFFFFFu;
        }
    }
    context.rndSeed = nextSeed(context.rndSeed);
    return Variant(seedAsFraction(context.rndSeed));
}

Variant Randomize(BuiltinContext &context, Args &args)
{
    // Without a seed the seconds since midnight serve, as VBScript takes its Timer.
    const double seed = has(args, 0) ? doubleArg(args, 0)
                                     : QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    std::uint32_t high = std::uint32_t(std::bit_cast<std::uint64_t>(seed) >> 32);
    high ^= high >> 16;
    context.rndSeed = ((high & 0xFFFFu) << 8) | (context.rndSeed & 0xFFu);
    return Variant();
}

Variant RGB(BuiltinContext &, Args &args)
{
    qint32 color = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        const qint32 part = longArg(args, i);
        if (part < 0)
            raise(vb::InvalidProcedureCall);
        color |= std::min(part, 255) << (8 * i);
    }
    return Variant(color);
}

} // namespace script::vbs::builtins
