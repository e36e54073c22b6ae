#include "platform/vb/Decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace vb {

namespace {

using u128 = unsigned __int128;

// The whole number of a Decimal stays below this.
constexpr u128 Limit = u128(1) << 96;
// 2^96 - 1, the largest number a Decimal holds: 79228162514264337593543950335.
constexpr double LargestAsDouble = 79228162514264337593543950335.0;

// 10^0 to 10^38, every power that 128 bits hold.
constexpr std::array<u128, 39> PowersOfTen = [] {
    std::array<u128, 39> powers{};
    u128 power = 1;
    for (u128 &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

u128 powerOfTen(int exponent)
{
    Q_ASSERT(exponent >= 0 && exponent < int(PowersOfTen.size()));
    return PowersOfTen[size_t(exponent)];
}

// A whole number of up to 256 bits in 32-bit limbs, the lowest first: room for the product
// of two Decimals, and for one moved by 28 places beside another.
struct Wide
{
    std::array<quint32, 8> limb{};

    static Wide of(u128 value)
    {
        Wide w;
        for (int i = 0; i < 4; ++i, value >>= 32)
            w.limb[size_t(i)] = quint32(value);
        return w;
    }

    bool isZero() const
    {
        for (quint32 l : limb) {
            if (l != 0)
                return false;
        }
        return true;
    }

    bool fits96() const
    {
        for (size_t i = 3; i < limb.size(); ++i) {
            if (limb[i] != 0)
                return false;
        }
        return true;
    }

    // The lower 128 bits.
    u128 low() const
    {
        u128 value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 32) | limb[size_t(i)];
        return value;
    }

    // False where the product no longer fits.
    bool multiply(quint32 factor)
    {
        quint64 carry = 0;
        for (quint32 &l : limb) {
            const quint64 product = quint64(l) * factor + carry;
            l = quint32(product);
            carry = product >> 32;
        }
        return carry == 0;
    }

    bool multiplyByPowerOfTen(int exponent)
    {
        for (; exponent >= 9; exponent -= 9) {
            if (!multiply(1000000000u))
                return false;
        }
        return exponent == 0 || multiply(quint32(powerOfTen(exponent)));
    }

    void addOne()
    {
        for (quint32 &l : limb) {
            if (++l != 0)
                return;
        }
    }

    // Divides by divisor; answers the remainder.
    quint32 divide(quint32 divisor)
    {
        quint64 rest = 0;
        for (int i = int(limb.size()) - 1; i >= 0; --i) {
            const quint64 part = (rest << 32) | limb[size_t(i)];
            limb[size_t(i)] = quint32(part / divisor);
            rest = part % divisor;
        }
        return quint32(rest);
    }

    static int compare(const Wide &a, const Wide &b)
    {
        for (int i = int(a.limb.size()) - 1; i >= 0; --i) {
            if (a.limb[size_t(i)] != b.limb[size_t(i)])
                return a.limb[size_t(i)] < b.limb[size_t(i)] ? -1 : 1;
        }
        return 0;
    }

    static Wide sum(const Wide &a, const Wide &b)
    {
        Wide result;
        quint64 carry = 0;
        for (size_t i = 0; i < a.limb.size(); ++i) {
            const quint64 s = quint64(a.limb[i]) + b.limb[i] + carry;
            result.limb[i] = quint32(s);
            carry = s >> 32;
        }
        return result;
    }

    // a - b, where a is not below b.
    static Wide difference(const Wide &a, const Wide &b)
    {
        Wide result;
        qint64 borrow = 0;
        for (size_t i = 0; i < a.limb.size(); ++i) {
            qint64 d = qint64(a.limb[i]) - qint64(b.limb[i]) - borrow;
            borrow = d < 0 ? 1 : 0;
            if (d < 0)
                d += qint64(1) << 32;
            result.limb[i] = quint32(d);
        }
        return result;
    }

    static Wide product(u128 a, u128 b)
    {
        const Wide x = of(a);
        const Wide y = of(b);
        Wide result;
        for (size_t i = 0; i < 4; ++i) {
            quint64 carry = 0;
            for (size_t j = 0; j < 4 && i + j < result.limb.size(); ++j) {
                const quint64 p = quint64(x.limb[i]) * y.limb[j] + result.limb[i + j] + carry;
                result.limb[i + j] = quint32(p);
                carry = p >> 32;
            }
            if (i + 4 < result.limb.size())
                result.limb[i + 4] = quint32(carry);
        }
        return result;
    }

    bool bit(int index) const { return (limb[size_t(index / 32)] >> (index % 32)) & 1u; }
    void setBit(int index) { limb[size_t(index / 32)] |= 1u << (index % 32); }

    // Divides by a divisor below 2^96 that is not zero; answers the remainder.
    u128 divide(u128 divisor)
    {
        Wide quotient;
        u128 rest = 0;
        for (int i = int(limb.size()) * 32 - 1; i >= 0; --i) {
            rest = (rest << 1) | u128(bit(i));
            if (rest >= divisor) {
                rest -= divisor;
                quotient.setBit(i);
            }
        }
        *this = quotient;
        return rest;
    }
};

// What dividing by a power of ten left behind: the first digit dropped and whether any
// after it was not zero.
struct Dropped
{
    int digit = 0;
    bool more = false;
    bool lost() const { return digit != 0 || more; }
};

Dropped dropDigits(Wide &value, int count)
{
    Dropped dropped;
    if (count <= 0)
        return dropped;
    int rest = count - 1;
    for (; rest >= 9; rest -= 9)
        dropped.more = value.divide(1000000000u) != 0 || dropped.more;
    if (rest > 0)
        dropped.more = value.divide(quint32(powerOfTen(rest))) != 0 || dropped.more;
    dropped.digit = int(value.divide(10u));
    return dropped;
}

bool roundsUp(Decimal::Rounding rounding, const Dropped &dropped, bool odd, bool negative)
{
    switch (rounding) {
    case Decimal::Rounding::HalfEven:
        return dropped.digit > 5 || (dropped.digit == 5 && (dropped.more || odd));
    case Decimal::Rounding::HalfAwayFromZero:
        return dropped.digit >= 5;
    case Decimal::Rounding::TowardZero:
        return false;
    case Decimal::Rounding::Floor:
        return negative && dropped.lost();
    }
    return false;
}

} // namespace

// Builds Decimals from their parts; the class's friend.
class DecimalParts
{
public:
    static u128 magnitude(const Decimal &d) { return (u128(d.m_high) << 64) | d.m_low; }

    static Decimal make(u128 magnitude, int scale, bool negative)
    {
        Decimal d;
        d.m_low = quint64(magnitude);
        d.m_high = quint32(magnitude >> 64);
        d.m_scale = quint8(scale);
        d.m_negative = negative && magnitude != 0;
        return d;
    }

    // value / 10^scale made to fit: at least minDrop places and the places beyond 28 are
    // dropped, and more while the whole number is too large. False where even the whole part
    // does not fit. lost tells whether a digit other than zero was dropped.
    static bool reduce(const Wide &value, int scale, bool negative, Decimal::Rounding rounding, int minDrop,
                       Decimal &result, bool *lost = nullptr)
    {
        int drop = std::max(minDrop, scale - Decimal::MaxScale);
        if (drop < 0)
            drop = 0;
        for (; drop <= scale; ++drop) {
            Wide kept = value;
            const Dropped dropped = dropDigits(kept, drop);
            if (roundsUp(rounding, dropped, kept.limb[0] & 1u, negative))
                kept.addOne();
            if (kept.fits96() && kept.low() < Limit) {
                result = make(kept.low(), scale - drop, negative);
                if (lost)
                    *lost = dropped.lost();
                return true;
            }
        }
        return false;
    }
};

namespace {

using Parts = DecimalParts;

// Both magnitudes at the larger of their scales.
int aligned(const Decimal &a, const Decimal &b, Wide &x, Wide &y)
{
    const int scale = std::max(a.scale(), b.scale());
    x = Wide::of(Parts::magnitude(a));
    y = Wide::of(Parts::magnitude(b));
    x.multiplyByPowerOfTen(scale - a.scale());
    y.multiplyByPowerOfTen(scale - b.scale());
    return scale;
}

// Writes the digits of value before end; answers where they begin. Nineteen digits at a time
// by 64-bit arithmetic.
char16_t *digitsBefore(u128 value, char16_t *end)
{
    constexpr quint64 Chunk = 10000000000000000000ull;   // 10^19
    while (value >= Chunk) {
        quint64 low = quint64(value % Chunk);
        value /= Chunk;
        for (int i = 0; i < 19; ++i, low /= 10)
            *--end = char16_t(u'0' + low % 10);
    }
    quint64 high = quint64(value);
    do {
        *--end = char16_t(u'0' + high % 10);
        high /= 10;
    } while (high != 0);
    return end;
}

} // namespace

Decimal Decimal::fromInt64(qint64 value) noexcept
{
    const bool negative = value < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    return Parts::make(magnitude, 0, negative);
}

Decimal Decimal::fromUInt64(quint64 value) noexcept
{
    return Parts::make(value, 0, false);
}

Decimal Decimal::fromCurrencyScaled(qint64 scaled) noexcept
{
    const bool negative = scaled < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    return Parts::make(magnitude, 4, negative);
}

namespace {

// A text of at most 29 digits and 28 places, without exponent, as drivers write a DECIMAL
// column's value: read in one pass. False where the text is of another form, which the
// general reading takes.
bool readPlainText(QStringView text, Decimal &result)
{
    const char16_t *at = text.utf16();
    const char16_t *const end = at + text.size();
    const bool negative = at != end && *at == u'-';
    if (at != end && (*at == u'-' || *at == u'+'))
        ++at;
    quint64 high = 0;   // the first 19 digits
    u128 value = 0;
    int digits = 0;
    int places = -1;    // none until the point
    for (; at != end; ++at) {
        const char16_t c = *at;
        if (c >= u'0' && c <= u'9') {
            if (++digits <= 19)
                high = high * 10 + (c - u'0');
            else if (digits <= 29)
                value = (digits == 20 ? u128(high) : value) * 10 + (c - u'0');
            else
                return false;
            if (places >= 0)
                ++places;
        } else if (c == u'.' && places < 0) {
            places = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || places > Decimal::MaxScale)
        return false;
    if (digits <= 19)
        value = high;
    if (value >= Limit)
        return false;
    result = DecimalParts::make(value, std::max(places, 0), negative);
    return true;
}

} // namespace

Decimal::Reading Decimal::fromText(QStringView text, Decimal &result)
{
    if (readPlainText(text, result))
        return Reading::Exact;
    qsizetype i = 0;
    const qsizetype size = text.size();
    bool negative = false;
    if (i < size && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    QByteArray significant;   // without the zeros in front
    qint64 places = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < size; ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (point)
                ++places;
            if (c != u'0' || !significant.isEmpty())
                significant.append(char(c.unicode()));
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return Reading::NotANumber;
    qint64 exponent = 0;
    if (i < size && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text.at(i) == u'+' || text.at(i) == u'-'))
            negativeExponent = text.at(i++) == u'-';
        const qsizetype start = i;
        for (; i < size && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
            exponent = std::min<qint64>(exponent * 10 + (text.at(i).unicode() - '0'), 1000000);
        if (i == start)
            return Reading::NotANumber;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != size)
        return Reading::NotANumber;

    qint64 scale = places - exponent;
    const qint64 digits = significant.size();
    if (digits == 0) {
        result = Parts::make(0, int(std::clamp<qint64>(scale, 0, MaxScale)), false);
        return Reading::Exact;
    }
    // The whole part alone has digits - scale of them; 29 is as many as 2^96 has.
    if (digits - scale > 29)
        return Reading::TooLarge;
    Wide value;
    bool lost = false;
    if (scale < 0) {
        for (char c : std::as_const(significant)) {
            value.multiply(10);
            Wide digit = Wide::of(u128(c - '0'));
            value = Wide::sum(value, digit);
        }
        if (!value.multiplyByPowerOfTen(int(-scale)))
            return Reading::TooLarge;
        scale = 0;
    } else {
        // Places beyond 28 go first, from the text itself: there may be any number of them.
        qint64 kept = digits - std::max<qint64>(0, scale - MaxScale);
        Dropped dropped;
        if (kept < 0) {
            // Even the first place dropped lies before the digits.
            kept = 0;
            dropped.more = true;
        } else if (kept < digits) {
            dropped.digit = significant.at(kept) - '0';
            for (qint64 k = kept + 1; k < digits && !dropped.more; ++k)
                dropped.more = significant.at(k) != '0';
        }
        for (qint64 k = 0; k < kept; ++k) {
            value.multiply(10);
            value = Wide::sum(value, Wide::of(u128(significant.at(k) - '0')));
        }
        const int keptScale = int(std::min<qint64>(scale, MaxScale));
        if (roundsUp(Rounding::HalfEven, dropped, value.limb[0] & 1u, negative))
            value.addOne();
        lost = dropped.lost();
        scale = keptScale;
    }
    bool reduced = false;
    if (!Parts::reduce(value, int(scale), negative, Rounding::HalfEven, 0, result, &reduced))
        return Reading::TooLarge;
    return lost || reduced ? Reading::Rounded : Reading::Exact;
}

namespace {

// A Double's number by its text: with that many significant digits, or the fewest that read
// back as it (0) and zeros for the rest of a whole number (9223372036854776000 for 2^63), as
// a Double is shown.
bool fromDoubleText(double value, int digits, Decimal &result)
{
    if (!std::isfinite(value) || std::fabs(value) > LargestAsDouble)
        return false;
    // A decimal of at most 15 digits that reads back as the Double is the only one that does:
    // its digits are the Double's fewest, and its first 15. Most numbers a store keeps as a
    // Double are such a decimal, found without the text.
    const double size = std::fabs(value);
    constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    for (int scale = 0; scale < int(std::size(Powers)) && size * Powers[scale] < 1e15; ++scale) {
        quint64 whole = quint64(qint64(size * Powers[scale] + 0.5));
        // Both exact: the division rounds once, as reading the digits does.
        if (double(whole) / Powers[scale] == size) {
            int places = scale;
            for (; places > 0 && whole % 10 == 0; --places)
                whole /= 10;
            result = Parts::make(whole, places, value < 0);
            return true;
        }
    }
    char text[40];
    const auto [end, failure] = digits > 0 ? std::to_chars(text, text + sizeof text, value,
                                                           std::chars_format::scientific, digits - 1)
                                           : std::to_chars(text, text + sizeof text, value,
                                                           std::chars_format::scientific);
    if (failure != std::errc())
        return false;
    // The text is "-d.ddde-dd": its digits (at most 17) and their power of ten are taken as
    // they stand where the number has at most 28 places; a smaller one is read as a text is,
    // rounded to 28 places.
    const char *at = text;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    quint64 significand = 0;
    int count = 0;
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.') {
            significand = significand * 10 + quint64(*at - '0');
            ++count;
        }
    }
    int exponent = 0;
    std::from_chars(at + (at != end && at[1] == '+' ? 2 : 1), end, exponent);
    const int scale = count - 1 - exponent;
    if (scale > Decimal::MaxScale) {
        Decimal read;
        if (Decimal::fromText(QString::fromLatin1(text, int(end - text)), read) == Decimal::Reading::TooLarge)
            return false;
        result = read.normalized();
        return true;
    }
    u128 magnitude = significand;
    if (scale < 0) {
        // At most 29 whole digits, as the range was checked.
        magnitude *= powerOfTen(-scale);
        if (magnitude >= Limit)
            return false;
    }
    result = Parts::make(magnitude, std::max(scale, 0), negative).normalized();
    return true;
}

} // namespace

bool Decimal::fromDouble(double value, Decimal &result)
{
    return fromDoubleText(value, 15, result);
}

bool Decimal::fromDoubleShortest(double value, Decimal &result)
{
    return fromDoubleText(value, 0, result);
}

bool Decimal::isWhole() const
{
    return m_scale == 0 || Parts::magnitude(*this) % powerOfTen(m_scale) == 0;
}

int Decimal::wholeDigits() const
{
    // The digits of the whole number, less its places.
    const u128 magnitude = Parts::magnitude(*this);
    int digits = 0;
    while (digits < 29 && magnitude >= powerOfTen(digits))
        ++digits;
    return std::max(digits - m_scale, 0);
}

bool Decimal::toUInt64(quint64 &result) const
{
    const u128 divisor = powerOfTen(m_scale);
    const u128 magnitude = Parts::magnitude(*this);
    if (isNegative() || magnitude % divisor != 0 || magnitude / divisor > std::numeric_limits<quint64>::max())
        return false;
    result = quint64(magnitude / divisor);
    return true;
}

bool Decimal::toInt64(qint64 &result) const
{
    const u128 divisor = powerOfTen(m_scale);
    const u128 magnitude = Parts::magnitude(*this);
    if (magnitude % divisor != 0)
        return false;
    const u128 whole = magnitude / divisor;
    const u128 bound = isNegative() ? u128(1) << 63 : (u128(1) << 63) - 1;
    if (whole > bound)
        return false;
    result = isNegative() ? qint64(quint64(0) - quint64(whole)) : qint64(whole);
    return true;
}

double Decimal::toDouble() const
{
    const u128 magnitude = Parts::magnitude(*this);
    double value = 0;
    if (m_scale == 0 || magnitude == 0) {
        // The conversion of a whole number rounds to the nearest Double once.
        value = double(magnitude);
    } else if (magnitude < (u128(1) << 53) && m_scale <= 22) {
        // Both held exactly: one division rounds once.
        constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        value = double(quint64(magnitude)) / exactPowers[m_scale];
    } else {
        // The quotient by 10^scale to at least 64 bits, the bits beyond it folded into its
        // last one: the conversion of that whole number then rounds as the exact quotient
        // would, and the power of two that scales it back is exact.
        const u128 divisor = powerOfTen(m_scale);
        u128 quotient = magnitude / divisor;
        u128 rest = magnitude % divisor;
        int shift = 0;
        while (quotient < (u128(1) << 64)) {
            // The rest stays below the divisor (< 2^94), so 34 more bits fit.
            constexpr int Step = 34;
            rest <<= Step;
            quotient = (quotient << Step) | (rest / divisor);
            rest %= divisor;
            shift += Step;
        }
        value = std::ldexp(double(quotient | u128(rest != 0)), -shift);
    }
    return isNegative() ? -value : value;
}

QString Decimal::toString(QChar decimalSign, bool keepPlaces) const
{
    // Room for the 29 digits of the largest number.
    char16_t buffer[32];
    char16_t *const end = buffer + std::size(buffer);
    const char16_t *begin = digitsBefore(Parts::magnitude(*this), end);
    // Without its places a zero is "0": its one digit stands for all of them.
    int scale = !keepPlaces && isZero() ? 0 : m_scale;
    int length = int(end - begin);
    if (!keepPlaces) {
        while (scale > 0 && begin[length - 1] == u'0') {
            --scale;
            --length;
        }
    }
    const int whole = std::max(length - scale, 0);
    const int zeros = std::max(scale - length, 0);   // after the sign, before the digits
    QString text(qsizetype(isNegative()) + std::max(whole, 1) + (scale > 0 ? 1 + scale : 0), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    if (isNegative())
        *out++ = u'-';
    if (whole == 0)
        *out++ = u'0';
    out = std::copy(begin, begin + whole, out);
    if (scale > 0) {
        *out++ = decimalSign.unicode();
        out = std::fill_n(out, zeros, u'0');
        std::copy(begin + whole, begin + length, out);
    }
    return text;
}

Decimal Decimal::negated() const noexcept
{
    return Parts::make(Parts::magnitude(*this), m_scale, !m_negative);
}

Decimal Decimal::abs() const noexcept
{
    return Parts::make(Parts::magnitude(*this), m_scale, false);
}

Decimal Decimal::rounded(int places, Rounding rounding) const
{
    places = std::clamp(places, 0, MaxScale);
    if (places >= m_scale)
        return *this;
    Decimal result;
    // Dropping places never makes the whole number larger than it fits.
    Parts::reduce(Wide::of(Parts::magnitude(*this)), m_scale, isNegative(), rounding, m_scale - places, result);
    return result;
}

Decimal Decimal::normalized() const
{
    u128 magnitude = Parts::magnitude(*this);
    int scale = m_scale;
    while (scale > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --scale;
    }
    return Parts::make(magnitude, scale, m_negative);
}

bool Decimal::add(const Decimal &a, const Decimal &b, Decimal &result)
{
    Wide x, y;
    const int scale = aligned(a, b, x, y);
    if (a.isNegative() == b.isNegative())
        return Parts::reduce(Wide::sum(x, y), scale, a.isNegative(), Rounding::HalfEven, 0, result);
    const bool aLarger = Wide::compare(x, y) >= 0;
    const Wide difference = aLarger ? Wide::difference(x, y) : Wide::difference(y, x);
    return Parts::reduce(difference, scale, aLarger ? a.isNegative() : b.isNegative(), Rounding::HalfEven, 0, result);
}

bool Decimal::subtract(const Decimal &a, const Decimal &b, Decimal &result)
{
    return add(a, b.negated(), result);
}

bool Decimal::multiply(const Decimal &a, const Decimal &b, Decimal &result)
{
    const Wide product = Wide::product(Parts::magnitude(a), Parts::magnitude(b));
    return Parts::reduce(product, a.scale() + b.scale(), a.isNegative() != b.isNegative(), Rounding::HalfEven, 0,
                         result);
}

bool Decimal::divide(const Decimal &a, const Decimal &b, Decimal &result)
{
    const u128 divisor = Parts::magnitude(b);
    if (divisor == 0)
        return false;
    const bool negative = a.isNegative() != b.isNegative();
    Wide dividend = Wide::of(Parts::magnitude(a));
    int scale = a.scale() - b.scale();
    if (scale < 0) {
        dividend.multiplyByPowerOfTen(-scale);
        scale = 0;
    }
    u128 rest = dividend.divide(divisor);
    if (!dividend.fits96() || dividend.low() >= Limit)
        return false;
    u128 quotient = dividend.low();
    // As many places as fit.
    while (rest != 0 && scale < MaxScale) {
        const u128 tenfold = rest * 10;
        const u128 next = quotient * 10 + tenfold / divisor;
        if (next >= Limit)
            break;
        quotient = next;
        rest = tenfold % divisor;
        ++scale;
    }
    if (rest != 0) {
        const u128 twice = rest * 2;
        if (twice > divisor || (twice == divisor && (quotient & 1)))
            ++quotient;
    }
    return Parts::reduce(Wide::of(quotient), scale, negative, Rounding::HalfEven, 0, result);
}

int Decimal::compare(const Decimal &a, const Decimal &b)
{
    const bool aNegative = a.isNegative();
    const bool bNegative = b.isNegative();
    if (a.isZero() && b.isZero())
        return 0;
    if (aNegative != bNegative)
        return aNegative ? -1 : 1;
    Wide x, y;
    aligned(a, b, x, y);
    const int magnitudes = Wide::compare(x, y);
    return aNegative ? -magnitudes : magnitudes;
}

} // namespace vb
