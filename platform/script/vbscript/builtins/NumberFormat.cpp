/*
 * Formats numbers for FormatNumber, FormatPercent and FormatCurrency. It turns the value into
 * decimal digits, rounds those digits and builds the text with the regional settings' separators.
 * digitsArg takes an exact path for Currency and Decimal and a 15-digit path for every other
 * value. styleArgs reads the optional decimals, leading-zero, parentheses and grouping arguments.
 * magnitudeText rounds and builds the unsigned text, which withSign or the locale's currency
 * pattern then wraps; the sign is passed by reference because rounding to zero clears it.
 */
#include "platform/script/vbscript/builtins/NumberFormat.h"

#include "platform/script/vbscript/builtins/Arguments.h"
#include "platform/script/vbscript/builtins/RegionalLocale.h"
#include "platform/vb/RegionalSettings.h"

#include <cmath>

namespace script::vbs::builtins {

namespace {

using vb::Variant;

// A non-negative number as decimal digits, so that rounding works on what the user sees:
// like VB, a Double counts with 15 significant digits, and halves round away from zero
// (FormatNumber(2.675, 2) is "2.68", although Round gives 2.67).
struct DecimalDigits
{
    QByteArray digits;    // without leading zeros; empty for zero
    // integerCount places the decimal point: digits "123" with integerCount -1 is 0.0123, with 0
    // it is 0.123, and with 5 it is 12300.
    int integerCount = 0; // digits before the decimal sign; may be negative or exceed digits

    static DecimalDigits fromDouble(double value)
    {
        DecimalDigits d;
        // Zero, infinities and NaN all give empty digits, which read as zero.
        if (value == 0 || !std::isfinite(value))
            return d;
        // "d.dddddddddddddde±x": 15 significant digits.
        const QByteArray text = QByteArray::number(value, 'e', 14);
        const qsizetype e = text.indexOf('e');
        // Joins the digit before the point with the fourteen after it: 2.675 prints as
        // "2.67500000000000e+00", and its digits trim to "2675".
        d.digits = text.left(1) + text.mid(2, e - 2);
        // The exponent plus one counts the integer digits: e+02 gives 3, and e-03 gives -2
        // (0.00123).
        d.integerCount = text.mid(e + 1).toInt() + 1;
        d.trimZeros();
        return d;
    }

    static DecimalDigits fromDecimal(const vb::Decimal &value)
    {
        DecimalDigits d;
        const vb::Decimal magnitude = value.abs();
        if (magnitude.isZero())
            return d;
        const QString text = magnitude.toString(u'.', false);
        const qsizetype point = text.indexOf(u'.');
        d.digits = (point < 0 ? text : text.left(point) + text.mid(point + 1)).toLatin1();
        d.integerCount = int(point < 0 ? text.size() : point);
        // Each leading zero dropped moves the point: "0.05" gives "005" with integerCount 1, which
        // becomes "5" with -1.
        while (!d.digits.isEmpty() && d.digits.startsWith('0')) {
            d.digits.remove(0, 1);
            --d.integerCount;
        }
        d.trimZeros();
        return d;
    }

    void trimZeros()
    {
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
    }

    void roundTo(int decimals)
    {
        // keep is the number of digits that stay: "2675" with integerCount 1 and 2 decimals keeps
        // 3, and the dropped '5' rounds up to "268".
        const qsizetype keep = qsizetype(integerCount) + decimals;
        if (keep >= digits.size())
            return;
        // Every digit lies past the last kept place, so the value is zero: 0.0006 to 2 decimals.
        // 0.006 gives keep 0 instead and rounds up below to 0.01.
        if (keep < 0) {
            digits.clear();
            return;
        }
        const bool up = digits.at(keep) >= '5';
        digits.truncate(keep);
        if (up) {
            qsizetype i = keep - 1;
            // Nines carry: 1.995 to 2 decimals turns "199" into "200", which trims to "2", so
            // 2.00.
            while (i >= 0 && digits.at(i) == '9')
                digits[i--] = '0';
            if (i >= 0) {
                digits[i] = char(digits.at(i) + 1);
            } else {
                // The carry ran past the first digit: 99.96 to 1 decimal gives "1000" with
                // integerCount 3, so 100.0.
                digits.prepend('1');
                ++integerCount;
            }
        }
        trimZeros();
    }

    bool isZero() const { return digits.isEmpty(); }

    QString integerPart() const
    {
        if (integerCount <= 0)
            return QString();
        QString part = QString::fromLatin1(digits.left(integerCount));
        // Pads with zeros where integerCount exceeds the digits: "12" with integerCount 5 is
        // "12000".
        return part.leftJustified(integerCount, QLatin1Char('0'));
    }

    QString fractionPart(int decimals) const
    {
        QString part;
        for (int i = 0; i < decimals; ++i) {
            const qsizetype at = qsizetype(integerCount) + i;
            // Places before the first digit or after the last read as zeros: "5" with integerCount
            // -1 and 3 decimals gives "050".
            part.append(at >= 0 && at < digits.size() ? QLatin1Char(digits.at(at)) : QLatin1Char('0'));
        }
        return part;
    }
};

// The defaults hold for a missing argument or vbUseDefault: two decimals, a leading zero, a minus
// sign and grouping.
struct NumberStyle
{
    int decimals = 2;
    bool leadingZero = true;
    bool parentheses = false;
    bool grouping = true;
};

// vbTrue (-1), vbFalse (0) or vbUseDefault (-2).
bool tristateArg(Args &args, qsizetype i, bool byDefault)
{
    if (!has(args, i))
        return byDefault;
    const qint32 value = rangedArg(args, i, -2, 0);
    // -2 keeps the default, and any other value in range means true unless it is 0.
    return value == -2 ? byDefault : value != 0;
}

NumberStyle styleArgs(Args &args)
{
    NumberStyle style;
    const qint32 decimals = longArg(args, 1, -1);
    // -1 also keeps the default of two decimals; more than 255 decimals is rejected.
    if (decimals < -1 || decimals > 255)
        raise(vb::InvalidProcedureCall);
    if (decimals >= 0)
        style.decimals = decimals;
    style.leadingZero = tristateArg(args, 2, true);
    style.parentheses = tristateArg(args, 3, false);
    style.grouping = tristateArg(args, 4, true);
    return style;
}

QString grouped(const QString &integerPart, QChar separator)
{
    QString result;
    result.reserve(integerPart.size() + integerPart.size() / 3);
    for (qsizetype i = 0; i < integerPart.size(); ++i) {
        // A separator goes before each digit whose count of remaining digits is a multiple of
        // three: "1234567" becomes "1,234,567" with a comma.
        if (i > 0 && (integerPart.size() - i) % 3 == 0)
            result.append(separator);
        result.append(integerPart.at(i));
    }
    return result;
}

// The magnitude as text, and whether the value is negative and not rounded to zero.
QString magnitudeText(DecimalDigits digits, const NumberStyle &style, bool &negative)
{
    const vb::RegionalSettings &settings = vb::RegionalSettings::current();
    digits.roundTo(style.decimals);
    // A negative value that rounds to zero loses its sign: -0.004 with 2 decimals gives "0.00",
    // not "-0.00".
    negative = negative && !digits.isZero();
    QString text = digits.integerPart();
    if (text.isEmpty()) {
        // Without a leading zero, 0.5 reads ".50". With no decimals nothing would be left, so "0"
        // is kept.
        if (style.leadingZero || style.decimals == 0)
            text = QStringLiteral("0");
    } else if (style.grouping) {
        text = grouped(text, settings.thousandsSeparator);
    }
    if (style.decimals > 0)
        text += settings.decimalSeparator + digits.fractionPart(style.decimals);
    return text;
}

QString withSign(const QString &magnitude, bool negative, bool parentheses)
{
    if (!negative)
        return magnitude;
    return parentheses ? QLatin1Char('(') + magnitude + QLatin1Char(')') : QLatin1Char('-') + magnitude;
}

// The value's digits and sign; Currency keeps all its four decimals exactly, a Decimal
// every digit.
DecimalDigits digitsArg(Args &args, double factor, bool &negative)
{
    const Variant &value = plain(args, 0);
    // Currency is exact only when unscaled; FormatPercent's factor of 100 sends it down the Double
    // path.
    if (value.type() == vb::vbCurrency && factor == 1) {
        negative = value.currencyScaled() < 0;
        return DecimalDigits::fromDecimal(vb::Decimal::fromCurrencyScaled(value.currencyScaled()));
    }
    vb::Decimal exact;
    // If the Decimal multiplication reports failure, the value falls through to the Double path.
    if (value.type() == vb::vbDecimal
        && vb::Decimal::multiply(value.decimalValue(), vb::Decimal::fromInt64(qint64(factor)), exact)) {
        negative = exact.isNegative();
        return DecimalDigits::fromDecimal(exact);
    }
    const double number = vb::CDbl(value) * factor;
    negative = number < 0;
    // The digits come from the magnitude, and the sign is carried separately in negative.
    return DecimalDigits::fromDouble(std::fabs(number));
}

} // namespace

Variant FormatNumber(BuiltinContext &, Args &args)
{
    const NumberStyle style = styleArgs(args);
    bool negative = false;
    const DecimalDigits digits = digitsArg(args, 1, negative);
    const QString magnitude = magnitudeText(digits, style, negative);
    return Variant(withSign(magnitude, negative, style.parentheses));
}

Variant FormatPercent(BuiltinContext &, Args &args)
{
    const NumberStyle style = styleArgs(args);
    bool negative = false;
    const DecimalDigits digits = digitsArg(args, 100, negative);
    // The percent sign follows the digits, so it stays inside the parentheses or after the minus.
    const QString magnitude = magnitudeText(digits, style, negative) + QLatin1Char('%');
    return Variant(withSign(magnitude, negative, style.parentheses));
}

Variant FormatCurrency(BuiltinContext &, Args &args)
{
    const NumberStyle style = styleArgs(args);
    bool negative = false;
    const DecimalDigits digits = digitsArg(args, 1, negative);
    const QString magnitude = magnitudeText(digits, style, negative);
    // Where the sign and the currency symbol go is the locale's (German "1,00 €", US
    // "$1.00"); the number itself follows the regional settings.
    const QLocale locale = regionalLocale();
    const QString symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    const bool minus = negative && !style.parentheses;
    // Formatting 1 or -1 with no decimals gives the locale's pattern, and the "1" in it marks
    // where the magnitude goes.
    QString text = locale.toCurrencyString(minus ? -1.0 : 1.0, symbol, 0);
    const qsizetype at = text.indexOf(QLatin1Char('1'));
    if (at < 0)   // a locale with digits of its own
        text = withSign(magnitude, minus, false) + QLatin1Char(' ') + symbol;
    else
        text.replace(at, 1, magnitude);
    // Texts go into files and tables: a plain blank, not the locale's non-breaking one.
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    // With parentheses the sign was left out above, so the whole text, symbol included, is
    // wrapped.
    return Variant(negative && style.parentheses ? QLatin1Char('(') + text + QLatin1Char(')') : text);
}

} // namespace script::vbs::builtins
