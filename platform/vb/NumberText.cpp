// Numbers to text and back, as VB writes and reads them under the regional settings.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/vb/Conversions.h"
#include "platform/vb/RegionalSettings.h"

namespace vb {

namespace {

// printf's %G with the given precision, as VB writes floating-point numbers: at most
// `digits` significant digits, no trailing zeros, exponent form below 1E-4 or from
// 10^digits on, with a sign and at least two exponent digits.
QString formatGeneral(double value, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-1#INF") : QStringLiteral("1#INF");
    // Minus zero also compares equal to 0, so it is written as "0" without a sign.
    if (value == 0)
        return QStringLiteral("0");

    // d.dddde[+-]xx, independent of the C library's locale and without a heap copy
    char scientific[40];
    // Scientific form with digits - 1 places after the point gives exactly `digits` significant
    // digits, already rounded. It is applied to the magnitude, so the sign is added separately
    // later. For example, 1234.5 with 15 digits gives "1.23450000000000e+03".
    const auto [end, failure] = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                              std::chars_format::scientific, digits - 1);
    Q_ASSERT(failure == std::errc());
    // e points at the exponent letter; the digits before it, without the point, become the
    // mantissa.
    const char *e = std::find(scientific, end, 'e');
    char mantissa[24];
    int mantissaSize = 0;
    for (const char *p = scientific; p != e; ++p) {
        if (*p != '.')
            mantissa[mantissaSize++] = *p;
    }
    // Trailing zeros are dropped but one digit is always kept, so "123450000000000" becomes
    // "12345".
    while (mantissaSize > 1 && mantissa[mantissaSize - 1] == '0')
        --mantissaSize;
    int exponent = 0;
    // The exponent is read past a '+', because from_chars does not take a leading plus: "e+03"
    // reads as 3 and "e-05" as -5.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);

    // The separator comes from the regional settings, not from the C library's locale.
    const QChar decimal = RegionalSettings::current().decimalSeparator;
    QString result;
    result.reserve(mantissaSize + 8 + (exponent < 0 ? -exponent : exponent < digits ? exponent : 0));
    if (value < 0)
        result += QLatin1Char('-');
    const auto appendDigits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            result += QLatin1Char(mantissa[i]);
    };
    // Exponent form: 1.5E-5 with 15 digits gives "1.5E-05", and 1E15 gives "1E+15".
    if (exponent < -4 || exponent >= digits) {
        appendDigits(0, 1);
        if (mantissaSize > 1) {
            result += decimal;
            appendDigits(1, mantissaSize);
        }
        result += QLatin1Char('E');
        result += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
        const int magnitude = std::abs(exponent);
        // Pads the exponent to two digits; a three-digit exponent such as 300 keeps all of its
        // digits.
        if (magnitude < 10)
            result += QLatin1Char('0');
        result += QString::number(magnitude);
    } else if (exponent < 0) {
        // A small fraction gets exponent - 1 zeros after the point: 0.00123 has exponent -3 and
        // comes out as "0." + "00" + "123".
        result += QLatin1Char('0');
        result += decimal;
        result += QString(-exponent - 1, QLatin1Char('0'));
        appendDigits(0, mantissaSize);
    } else {
        // With 1234.5 the exponent is 3, so there are 4 integer digits and the mantissa "12345"
        // splits into "1234", the separator and "5". With 1200 the mantissa "12" is padded with
        // two zeros instead.
        const int integerDigits = exponent + 1;
        appendDigits(0, std::min(mantissaSize, integerDigits));
        if (mantissaSize <= integerDigits) {
            result += QString(integerDigits - mantissaSize, QLatin1Char('0'));
        } else {
            result += decimal;
            appendDigits(integerDigits, mantissaSize);
        }
    }
    return result;
}

int digitValue(QChar c, int base)
{
    int value = -1;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        value = c.unicode() - '0';
    else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        value = c.unicode() - 'a' + 10;
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        value = c.unicode() - 'A' + 10;
    // A digit that is too large for the base counts as invalid, so '8' in base 8 gives -1.
    return value < base ? value : -1;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(QChar::Nbsp);
}

// &Hffff and &O777: up to four hex digits give a 16-bit value, more a 32-bit one, both
// signed as VB's literals are.
bool parseRadix(QStringView text, double &result)
{
    // Relies on the caller having checked the prefix with isRadixText; any second letter other
    // than H reads as octal.
    const int base = text.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
    const QStringView digits = text.mid(2);
    if (digits.isEmpty())
        return false;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return false;
        value = value * quint64(base) + quint64(digit);
        // The check after each digit keeps the value within 32 bits before the next
        // multiplication, so the quint64 can never wrap. Longer texts are no number at all.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    // A 16-bit value is read as signed: &HFFFF is -1, but &H0FFFF has five digits and gives 65535,
    // and &HFFFFFFFF is -1 again. Octal goes by value alone, so &O177777 is -1.
    if (value <= 0xFFFF && (base == 16 ? digits.size() <= 4 : value <= 0177777))
        result = double(qint16(quint16(value)));
    else
        result = double(qint32(quint32(value)));
    return true;
}

} // namespace

double roundHalfEven(double value)
{
    // The default floating-point rounding mode rounds ties to even.
    return std::nearbyint(value);
}

QString formatDouble(double value)
{
    return formatGeneral(value, 15);
}

QString formatSingle(float value)
{
    return formatGeneral(double(value), 7);
}

QString formatCurrency(qint64 scaled)
{
    const bool negative = scaled < 0;
    // Negating through unsigned arithmetic also handles the smallest qint64, whose magnitude does
    // not fit in qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString result = QString::number(magnitude / Currency::Scale);
    quint64 fraction = magnitude % Currency::Scale;
    if (fraction != 0) {
        // The fraction is padded to four places and its trailing zeros are dropped, so a fraction
        // of 500 becomes "0500" and then "05".
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        result += RegionalSettings::current().decimalSeparator;
        result += digits;
    }
    if (negative)
        result.prepend(QLatin1Char('-'));
    return result;
}

QString formatDecimal(const Decimal &value)
{
    return value.toString(RegionalSettings::current().decimalSeparator, false);
}

namespace {

QStringView trimmedNumberText(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Blanks are spaces, tabs and no-break spaces, removed from both ends.
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool isRadixText(QStringView text)
{
    // "&H" alone also counts as radix text; parseRadix then rejects it because it has no digits.
    return text.size() >= 2 && text.at(0) == QLatin1Char('&')
        && (text.at(1).toUpper() == QLatin1Char('H') || text.at(1).toUpper() == QLatin1Char('O'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// VB number text (trimmed, no radix prefix) in C syntax: [-]digits[.digits][E[+-]digits].
// False when the text is no number.
bool toPlainNumber(QStringView text, QByteArray &plain)
{
    const RegionalSettings &settings = RegionalSettings::current();
    plain.clear();
    plain.reserve(text.size());
    qsizetype i = 0;
    // Needs a nonempty text; every caller trims the text and rejects an empty one first. Blanks
    // may follow the sign, so "- 5" becomes "-5", and a '+' is dropped.
    if (text.at(0) == QLatin1Char('+') || text.at(0) == QLatin1Char('-')) {
        if (text.at(0) == QLatin1Char('-'))
            plain += '-';
        ++i;
        while (i < text.size() && isBlank(text.at(i)))
            ++i;
    }
    int mantissaDigits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isAsciiDigit(c)) {
            plain += char(c.unicode());
            ++mantissaDigits;
        } else if (c == settings.thousandsSeparator && mantissaDigits > 0) {
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text.at(i) == settings.decimalSeparator) {
        plain += '.';
        for (++i; i < text.size() && isAsciiDigit(text.at(i)); ++i) {
            plain += char(text.at(i).unicode());
            ++mantissaDigits;
        }
    }
    // Digits after the decimal separator count too, so ".5" is a number while "." alone is not.
    if (mantissaDigits == 0)
        return false;
    // 'D' is also accepted as the exponent letter and becomes 'E', so "1D3" reads as "1E3".
    if (i < text.size() && (text.at(i).toUpper() == QLatin1Char('E') || text.at(i).toUpper() == QLatin1Char('D'))) {
        plain += 'E';
        ++i;
        if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            plain += char(text.at(i++).unicode());
        int exponentDigits = 0;
        for (; i < text.size() && isAsciiDigit(text.at(i)); ++i) {
            plain += char(text.at(i).unicode());
            ++exponentDigits;
        }
        // An exponent letter with no digits after it, as in "1E" or "1E+", makes the whole text no
        // number.
        if (exponentDigits == 0)
            return false;
    }
    // Any character left over, as in "12abc", makes the whole text no number.
    return i == text.size();
}

} // namespace

bool parseNumber(QStringView text, double &result)
{
    text = trimmedNumberText(text);
    if (text.isEmpty())
        return false;
    if (isRadixText(text))
        return parseRadix(text, result);
    QByteArray plain;
    if (!toPlainNumber(text, plain))
        return false;
    const char *first = plain.constData();
    const char *last = first + plain.size();
    // The sign is taken off before from_chars and put back afterwards.
    const bool negative = *first == '-';
    const auto [stop, failure] = std::from_chars(negative ? first + 1 : first, last, result);
    if (failure == std::errc::result_out_of_range) {
        // Too large reads as infinity, which the conversions report as overflow;
        // too small is zero.
        const bool tiny = plain.contains("E-");
        // from_chars leaves result untouched when the value is out of range, so it is set here:
        // "1E400" reads as infinity and "1E-400" as 0.
        result = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (failure != std::errc() || stop != last) {
        return false;
    }
    if (negative)
        result = -result;
    return true;
}

bool parseCurrency(QStringView text, qint64 &scaled, bool &overflow)
{
    // Overflow comes back through the flag, with a true return, so callers can tell it apart from
    // a text that is no number.
    overflow = false;
    text = trimmedNumberText(text);
    if (text.isEmpty())
        return false;
    if (isRadixText(text)) {
        double value = 0;
        if (!parseRadix(text, value))
            return false;
        // A radix value is a whole number of units, so &HFFFF gives -1 multiplied by the scale.
        scaled = qint64(value) * Currency::Scale;
        return true;
    }
    QByteArray plain;
    if (!toPlainNumber(text, plain))
        return false;

    // Decimal digits and the position of the decimal point, read exactly: a text such as
    // "0.00015" must round half to even at the fourth place, which a Double cannot promise.
    const bool negative = plain.startsWith('-');
    QByteArray digits;
    qint64 pointPosition = -1;
    qint64 exponent = 0;
    // pointPosition counts the digits that come before the point; the exponent text after 'E' is
    // read whole and ends the scan.
    for (qsizetype i = negative ? 1 : 0; i < plain.size(); ++i) {
        const char c = plain.at(i);
        if (c == '.') {
            pointPosition = digits.size();
        } else if (c == 'E') {
            bool ok = false;
            exponent = plain.mid(i + 1).toLongLong(&ok);
            // An exponent too long for toLongLong is clamped to the qint32 limits. They are large
            // enough to reach the overflow or zero branch below, yet small enough not to overflow
            // the sum.
            if (!ok)
                exponent = plain.mid(i + 1).startsWith('-') ? std::numeric_limits<qint32>::min()
                                                            : std::numeric_limits<qint32>::max();
            break;
        } else {
            digits += c;
        }
    }
    if (pointPosition < 0)
        pointPosition = digits.size();
    // Leading zeros go and the point moves with them: "0.00015" has the digits "000015" with point
    // 1, which becomes "15" with point -3.
    while (!digits.isEmpty() && digits.at(0) == '0') {
        digits.remove(0, 1);
        --pointPosition;
    }
    if (digits.isEmpty()) {
        scaled = 0;
        return true;
    }
    // Digits of the scaled integer: those before the point, moved by exponent and scale.
    // Past 19 of them no 64-bit integer holds the value; below none the value rounds to 0.
    const qint64 integerDigits = pointPosition + exponent + 4;
    // 19 digits can still exceed the qint64 range; that case is caught after rounding, since
    // __int128 holds any 19-digit value.
    if (integerDigits > 19) {
        overflow = true;
        return true;
    }
    // Below zero digits, the value is less than half of the smallest unit, so "1E-6" (-1 digits)
    // gives 0.
    if (integerDigits < 0) {
        scaled = 0;
        return true;
    }
    __int128 value = 0;
    // Positions past the given digits count as zeros: "12E3" has 2 + 3 + 4 = 9 digits and gives
    // 120000000.
    for (qint64 k = 0; k < integerDigits; ++k)
        value = value * 10 + (k < digits.size() ? digits.at(k) - '0' : 0);
    // Half to even on what is left over.
    if (integerDigits < digits.size()) {
        const QByteArray rest = digits.mid(integerDigits);
        const char first = rest.at(0);
        // More than half means a first leftover digit above 5, or a 5 followed by any nonzero
        // digit. "0.00015" leaves an exact half on the odd 1 and rounds up to 2, while "0.00025"
        // leaves 2, which is already even.
        const bool moreThanHalf = first > '5' || (first == '5' && rest.mid(1).count('0') != rest.size() - 1);
        if (moreThanHalf || (first == '5' && (value & 1)))
            ++value;
    }
    // The sign is applied after rounding, so halves round the same way for negative values.
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint64>::min() || value > std::numeric_limits<qint64>::max()) {
        overflow = true;
        return true;
    }
    scaled = qint64(value);
    return true;
}

Decimal::Reading parseDecimal(QStringView text, Decimal &result)
{
    text = trimmedNumberText(text);
    if (text.isEmpty())
        return Decimal::Reading::NotANumber;
    if (isRadixText(text)) {
        double value = 0;
        if (!parseRadix(text, value))
            return Decimal::Reading::NotANumber;
        // A radix value is a whole number, so the Decimal reading is always exact.
        result = Decimal::fromInt64(qint64(value));
        return Decimal::Reading::Exact;
    }
    QByteArray plain;
    if (!toPlainNumber(text, plain))
        return Decimal::Reading::NotANumber;
    // plain holds ASCII only, and the reading that Decimal::fromText returns is passed on
    // unchanged.
    return Decimal::fromText(QString::fromLatin1(plain), result);
}

} // namespace vb
