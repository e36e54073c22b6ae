#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include "platform/vb/VbGlobal.h"

namespace vb {

// VB's Decimal (VarType 14): a whole number below 2^96, a sign and a scale from 0 to 28; the
// number is the whole number divided by 10^scale. It holds every number of up to 28 digits
// exactly, and keeps the places it was given: 1.50 has two, and compares equal to 1.5.
class DRC_VB_EXPORT Decimal
{
public:
    static constexpr int MaxScale = 28;

    constexpr Decimal() noexcept = default;

    static Decimal fromInt64(qint64 value) noexcept;
    static Decimal fromUInt64(quint64 value) noexcept;
    // A Currency's number (its value times 10000), with four places.
    static Decimal fromCurrencyScaled(qint64 scaled) noexcept;

    // How a text was read: its number exactly, rounded to the 28 places that fit (digits were
    // lost), or not at all.
    enum class Reading { Exact, Rounded, NotANumber, TooLarge };
    // A plain number text as databases write one: an optional sign, digits with an optional
    // "." among them, an optional exponent ("E" or "e", an optional sign, digits). No blanks,
    // no thousands signs.
    static Reading fromText(QStringView text, Decimal &result);
    // A Double as VB converts one (CDec, and a Double that meets a Decimal in arithmetic or a
    // comparison): its first 15 significant digits. False for a number beyond the range.
    static bool fromDouble(double value, Decimal &result);
    // A Double as the number it shows: the fewest digits that read back as it (0.1, not
    // 0.1000000000000000055511151231257827), up to 17, and zeros for the rest of a whole
    // number. False beyond the range.
    static bool fromDoubleShortest(double value, Decimal &result);

    bool isZero() const noexcept { return m_low == 0 && m_high == 0; }
    bool isNegative() const noexcept { return m_negative && !isZero(); }
    int scale() const noexcept { return m_scale; }
    // Whether the number has no places other than zeros.
    bool isWhole() const;
    // The digits of the whole part, 0 for a number below 1.
    int wholeDigits() const;
    // The number as a 64-bit whole number: false where it has places or lies beyond.
    bool toInt64(qint64 &result) const;
    bool toUInt64(quint64 &result) const;
    // The Double nearest the number.
    double toDouble() const;
    // Its digits, with decimalSign before the places and "-" before a negative number; with
    // keepPlaces every place (1.50), without the zeros at its end (1.5), as VB writes it.
    QString toString(QChar decimalSign = u'.', bool keepPlaces = true) const;

    Decimal negated() const noexcept;
    Decimal abs() const noexcept;

    enum class Rounding { HalfEven, HalfAwayFromZero, TowardZero, Floor };
    // The number with at most that many places (0 to 28).
    Decimal rounded(int places, Rounding rounding) const;
    // The same number with no zeros at the end of its places (1.50 → 1.5).
    Decimal normalized() const;

    // VB's arithmetic: exact where the result fits, otherwise rounded (half to even) to the
    // places that fit; false where the whole part does not fit (error 6). divide: divisor is
    // not zero.
    static bool add(const Decimal &a, const Decimal &b, Decimal &result);
    static bool subtract(const Decimal &a, const Decimal &b, Decimal &result);
    static bool multiply(const Decimal &a, const Decimal &b, Decimal &result);
    static bool divide(const Decimal &a, const Decimal &b, Decimal &result);
    // By value: -1, 0 or 1; 1.50 equals 1.5, and -0 equals 0.
    static int compare(const Decimal &a, const Decimal &b);

    // The same digits and places; compare tells whether two numbers are equal.
    friend bool operator==(const Decimal &a, const Decimal &b) noexcept
    {
        return a.m_low == b.m_low && a.m_high == b.m_high && a.m_scale == b.m_scale
               && a.isNegative() == b.isNegative();
    }

private:
    friend class DecimalParts;
    quint64 m_low = 0;     // the whole number's lower 64 bits
    quint32 m_high = 0;    // and its upper 32
    quint8 m_scale = 0;
    bool m_negative = false;
};

} // namespace vb

Q_DECLARE_TYPEINFO(vb::Decimal, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(vb::Decimal)
