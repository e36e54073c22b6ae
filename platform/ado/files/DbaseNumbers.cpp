/*
 * Turns values into the numbers of dBase fields and reads those numbers back. numberOf sorts a
 * value into one of three forms: an exact Decimal, digits too large for a Decimal, or no number.
 * From that form the text functions build a numeric field's fixed-point text, and the scaled
 * functions build the whole number of an integer or currency field; each answers false where the
 * value does not fit. dbaseFieldHoldsNumber runs the same tests without writing anything, and
 * dbaseFieldNumber turns a field's text back into a value.
 */
#include "platform/ado/files/DbaseNumbers.h"

#include <cmath>
#include <limits>

namespace ado::files {

namespace {

// The number rounded half away from zero to the places, all of them shown, and without the
// 0 before the point where only that makes it fit the width.
QByteArray fixedPoint(const vb::Decimal &number, int width, int places)
{
    // Rounding half away from zero: 2.5 at 0 places gives "3", and -1.005 at 2 places gives
    // "-1.01".
    QByteArray text = number.rounded(places, vb::Decimal::Rounding::HalfAwayFromZero).toString(u'.', false).toLatin1();
    if (places > 0) {
        qsizetype point = text.indexOf('.');
        if (point < 0) {
            point = text.size();
            text += '.';
        }
        // The missing places are padded with zeros: "3.1" at 3 places becomes "3.100", and "7"
        // becomes "7." and then "7.000".
        text += QByteArray(places - (text.size() - point - 1), '0');
    }
    // The leading 0 is dropped only when the text is too wide: "0.50" in width 3 becomes ".50",
    // and "-0.5" in width 3 becomes "-.5". The result can still be too wide; the caller checks
    // that.
    if (text.size() > width && text.startsWith("0."))
        text.remove(0, 1);
    else if (text.size() > width && text.startsWith("-0."))
        text.remove(1, 1);
    return text;
}

} // namespace

NumberForm numberOf(const QVariant &value, vb::Decimal &number, QString &digits)
{
    digits.clear();
    switch (value.metaType().id()) {
    // A Bool counts as 1 or 0.
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        number = vb::Decimal::fromInt64(value.toLongLong());
        return NumberForm::Exact;
    case QMetaType::ULongLong:
        number = vb::Decimal::fromUInt64(value.toULongLong());
        return NumberForm::Exact;
    case QMetaType::Double: case QMetaType::Float:
        // A Double is the number it shows.
        if (vb::Decimal::fromDoubleShortest(value.toDouble(), number))
            return NumberForm::Exact;
        // A Double that fromDoubleShortest cannot take keeps its digits for messages. A finite one
        // below 1 in size is given as an exact 0, while an infinite, NaN or larger one is no
        // number.
        digits = QString::number(value.toDouble(), 'g', 17);
        if (std::isfinite(value.toDouble()) && std::fabs(value.toDouble()) < 1) {
            number = vb::Decimal();
            return NumberForm::Exact;
        }
        return NumberForm::None;
    case QMetaType::QString: case QMetaType::QByteArray:
        // Texts are trimmed before they are read. Digits too large for a Decimal are kept as
        // Digits; any other result that is a number clears digits, because the Decimal then stands
        // exactly.
        digits = value.toString().trimmed();
        switch (vb::Decimal::fromText(digits, number)) {
        case vb::Decimal::Reading::NotANumber: return NumberForm::None;
        case vb::Decimal::Reading::TooLarge: return NumberForm::Digits;
        default: digits.clear(); return NumberForm::Exact;
        }
    default:
        if (value.metaType() == QMetaType::fromType<vb::Decimal>()) {
            number = value.value<vb::Decimal>();
            return NumberForm::Exact;
        }
        // Any other type is no number; its text is kept only so that messages can show it.
        digits = value.toString();
        return NumberForm::None;
    }
}

bool dbaseNumberText(const QVariant &value, int width, int places, QByteArray &text)
{
    vb::Decimal number;
    QString digits;
    const NumberForm form = numberOf(value, number, digits);
    return dbaseNumberText(form, number, digits, width, places, text);
}

bool dbaseNumberText(NumberForm form, const vb::Decimal &number, const QString &digits, int width, int places,
                     QByteArray &text)
{
    switch (form) {
    case NumberForm::Exact:
        text = fixedPoint(number, width, places);
        return text.size() <= width;
    case NumberForm::Digits:
        text = digits.toLatin1();
        // Digits are written as they stand only when they fit the width, carry no exponent and
        // have no more places than the field. For example, 30 plain digits in a width of 31 pass.
        return text.size() <= width && !digits.contains(u'e', Qt::CaseInsensitive)
               && (!digits.contains(u'.') || digits.size() - digits.indexOf(u'.') - 1 <= places);
    case NumberForm::None:
        break;
    }
    return false;
}

bool dbaseScaledNumber(const QVariant &value, int places, int bytes, qint64 &scaled)
{
    vb::Decimal number;
    QString digits;
    return numberOf(value, number, digits) == NumberForm::Exact && dbaseScaledNumber(number, places, bytes, scaled);
}

bool dbaseScaledNumber(const vb::Decimal &number, int places, int bytes, qint64 &scaled)
{
    // The factor 10^places is built by repeated multiplication, giving 10000 for the four places
    // of a currency.
    vb::Decimal factor = vb::Decimal::fromInt64(1);
    for (int i = 0; i < places; ++i)
        vb::Decimal::multiply(factor, vb::Decimal::fromInt64(10), factor);
    vb::Decimal whole;
    // For example, 12.34567 at 4 places rounds to 12.3457 and scales to 123457. A failed
    // multiplication, or a result beyond 64 bits, answers false.
    if (!vb::Decimal::multiply(number.rounded(places, vb::Decimal::Rounding::HalfAwayFromZero), factor, whole)
        || !whole.toInt64(scaled))
        return false;
    // A 4-byte field also needs the scaled value to be within qint32, so 3000000000 fails for an
    // 'I' field.
    return bytes >= 8 || (scaled >= std::numeric_limits<qint32>::min() && scaled <= std::numeric_limits<qint32>::max());
}

bool dbaseFieldHoldsNumber(char type, int width, int places, const QVariant &value)
{
    QByteArray text;
    qint64 scaled = 0;
    vb::Decimal number;
    QString digits;
    switch (type) {
    case 'N': case 'F': return dbaseNumberText(value, width, places, text);
    case 'I': return dbaseScaledNumber(value, 0, 4, scaled);
    case 'Y': return dbaseScaledNumber(value, 4, 8, scaled);
    // Visual FoxPro's Double holds any number form, including digits too large for a Decimal.
    case 'B': return numberOf(value, number, digits) != NumberForm::None;
    default: return true;
    }
}

// For example, "123" in a whole column gives the qint64 123. Text beyond a Decimal comes back as
// its bytes, and text that is no number comes back as an invalid QVariant.
QVariant dbaseFieldNumber(const QByteArray &text, bool wholeColumn)
{
    vb::Decimal number;
    switch (vb::Decimal::fromText(QString::fromLatin1(text), number)) {
    case vb::Decimal::Reading::NotANumber:
        return QVariant();
    case vb::Decimal::Reading::TooLarge:
        return text;
    default:
        break;
    }
    qint64 whole = 0;
    if (wholeColumn && number.toInt64(whole))
        return QVariant::fromValue(whole);
    return QVariant::fromValue(number);
}

} // namespace ado::files
