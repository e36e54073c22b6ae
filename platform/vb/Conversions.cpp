/*
 * Implements VB's conversion functions over Variant. Each C-function switches on the value's
 * subtype, reads texts through parseNumber, parseDate, parseCurrency or parseDecimal, and throws
 * vb::Error with the VB error number on Null, on a text that is no number, or on a result out of
 * range. Objects are first reduced to a plain value by valueOf, which calls the default-member
 * reader installed through setObjectValueReader; until a reader is installed, any object
 * conversion raises MemberNotSupported. numberOf is the shared Double path, and toInteger the
 * rounded integer path behind CLng, CInt and CByte.
 */
#include "platform/vb/Conversions.h"

#include "platform/vb/CountedObject.h"

#include <QDateTime>
#include <cmath>
#include <limits>

#include "platform/vb/Error.h"

namespace vb {

namespace {

// Shared by every conversion in this file; it stays null until setObjectValueReader is called, so
// object values cannot be converted before then.
ObjectValueReader objectValueReader = nullptr;

// Every failure in this file leaves through this throw, which is why switch cases that call raise
// need no return after it.
[[noreturn]] void raise(int number)
{
    throw Error(number);
}

// The value as a Double for the numeric conversions; texts are read as numbers.
double numberOf(const Variant &value)
{
    // True counts as -1, and Currency divides its scaled integer, so a scaled 12345 becomes
    // 1.2345; an object recurses on its default member's value.
    switch (value.type()) {
    case vbEmpty: return 0;
    case vbNull: raise(InvalidUseOfNull);
    case vbBoolean: return value.boolValue() ? -1 : 0;
    case vbByte: return value.byteValue();
    case vbInteger: return value.integerValue();
    case vbLong: return value.longValue();
    case vbSingle: return value.singleValue();
    case vbDouble: return value.doubleValue();
    case vbCurrency: return double(value.currencyScaled()) / Currency::Scale;
    case vbDecimal: return value.decimalValue().toDouble();
    case vbDate: return value.dateValue();
    case vbString: {
        double result = 0;
        if (!parseNumber(value.stringValue(), result))
            raise(TypeMismatch);
        return result;
    }
    case vbObject: return numberOf(valueOf(value));
    // vbError and any subtype not listed above, such as arrays, raise TypeMismatch.
    default: raise(TypeMismatch);
    }
}

template<typename Int>
Int checkedInteger(qint64 value)
{
    // Widening both sides to qint64 keeps the comparison exact for all three target types: 40000
    // converted to qint16 raises Overflow because it exceeds 32767.
    if (value < qint64(std::numeric_limits<Int>::min()) || value > qint64(std::numeric_limits<Int>::max()))
        raise(Overflow);
    return Int(value);
}

// CLng, CInt and CByte: exact for integers and Currency, half to even for the rest.
template<typename Int>
Int toInteger(const Variant &value)
{
    switch (value.type()) {
    case vbEmpty: return 0;
    case vbBoolean: return checkedInteger<Int>(value.boolValue() ? -1 : 0);
    case vbByte: return checkedInteger<Int>(value.byteValue());
    case vbInteger: return checkedInteger<Int>(value.integerValue());
    case vbLong: return checkedInteger<Int>(value.longValue());
    // Rounds half to even on the exact scaled integer. A scaled 25000 (2.5) gives whole 2 and rest
    // 5000, which equals half; whole is even, so the result stays 2, while 35000 gives 4. Division
    // truncates toward zero, so negatives take the second branch: -35000 gives whole -3 and rest
    // -5000, which becomes -4.
    case vbCurrency: {
        const qint64 scaled = value.currencyScaled();
        qint64 whole = scaled / Currency::Scale;
        const qint64 rest = scaled % Currency::Scale;
        const qint64 half = Currency::Scale / 2;
        if (rest > half || (rest == half && (whole & 1)))
            ++whole;
        else if (rest < -half || (rest == -half && (whole & 1)))
            --whole;
        return checkedInteger<Int>(whole);
    }
    case vbDecimal: {
        qint64 whole = 0;
        // A Decimal too large for qint64 raises Overflow before the narrower range check is made.
        if (!value.decimalValue().rounded(0, Decimal::Rounding::HalfEven).toInt64(whole))
            raise(Overflow);
        return checkedInteger<Int>(whole);
    }
    // Single, Double, Date, String and Object take the Double path. NaN fails both comparisons and
    // so also raises Overflow, and Null raises inside numberOf.
    default: {
        const double rounded = roundHalfEven(numberOf(value));
        if (!(rounded >= double(std::numeric_limits<Int>::min()) && rounded <= double(std::numeric_limits<Int>::max())))
            raise(Overflow);
        return Int(rounded);
    }
    }
}

} // namespace

void setObjectValueReader(ObjectValueReader reader)
{
    objectValueReader = reader;
}

Variant valueOf(const Variant &value)
{
    if (!value.isObject())
        return value;
    QObject *first = value.objectValue();
    if (!first)
        raise(ObjectVariableNotSet);
    if (!objectValueReader)
        raise(MemberNotSupported);
    // An object that counts its references is held while its default member runs, which
    // could drop the caller's reference; any other is read without a copy of the value.
    const Variant holder = CountedObject::from(first) ? value : Variant();
    Variant current = objectValueReader(first);
    // Default members may return objects with default members of their own; a chain
    // that never ends is a fault of the object model, not something to loop on.
    for (int depth = 1; depth < 32 && current.isObject(); ++depth) {
        QObject *object = current.objectValue();
        if (!object)
            raise(ObjectVariableNotSet);
        if (!objectValueReader)
            raise(MemberNotSupported);
        current = objectValueReader(object);
    }
    // After 32 reader calls, a result that is still an object counts as having no usable default
    // member.
    if (current.isObject())
        raise(MemberNotSupported);
    return current;
}

QString CStr(const Variant &value)
{
    switch (value.type()) {
    // Empty gives an empty string rather than "0", and an Error value gives "Error n".
    case vbEmpty: return QString();
    case vbNull: raise(InvalidUseOfNull);
    case vbBoolean: return value.boolValue() ? QStringLiteral("True") : QStringLiteral("False");
    case vbByte: return QString::number(value.byteValue());
    case vbInteger: return QString::number(value.integerValue());
    case vbLong: return QString::number(value.longValue());
    case vbSingle: return formatSingle(value.singleValue());
    case vbDouble: return formatDouble(value.doubleValue());
    case vbCurrency: return formatCurrency(value.currencyScaled());
    case vbDecimal: return formatDecimal(value.decimalValue());
    case vbDate: return formatDate(value.dateValue());
    case vbString: return value.stringValue();
    case vbError: return QStringLiteral("Error %1").arg(value.errorCode());
    case vbObject: return CStr(valueOf(value));
    default: raise(TypeMismatch);
    }
}

// The range is that of the target type: CLng(2.5) gives 2, CLng(3.5) gives 4, and CByte of a Long
// -1 raises Overflow.
qint32 CLng(const Variant &value)
{
    return toInteger<qint32>(value);
}

qint16 CInt(const Variant &value)
{
    return toInteger<qint16>(value);
}

quint8 CByte(const Variant &value)
{
    return toInteger<quint8>(value);
}

double CDbl(const Variant &value)
{
    // numberOf can hand back an infinite or NaN Double unchanged; CDbl turns either into Overflow.
    const double result = numberOf(value);
    if (std::isinf(result) || std::isnan(result))
        raise(Overflow);
    return result;
}

float CSng(const Variant &value)
{
    // A Single is returned as it is, without widening and narrowing.
    if (value.type() == vbSingle)
        return value.singleValue();
    const double result = CDbl(value);
    // Only the magnitude is compared with the largest float: 1E39 raises Overflow, and anything up
    // to that limit is narrowed by the cast.
    if (std::fabs(result) > double(std::numeric_limits<float>::max()))
        raise(Overflow);
    return float(result);
}

bool CBool(const Variant &value)
{
    switch (value.type()) {
    case vbBoolean: return value.boolValue();
    case vbEmpty: return false;
    case vbNull: raise(InvalidUseOfNull);
    // Words are matched after trimming and without regard to case. Any other text must parse as a
    // number, nonzero meaning True, so "0" is False and "abc" raises TypeMismatch.
    case vbString: {
        // "#TRUE#" and "#FALSE#" are the texts that a Boolean takes in files VB writes.
        const QString text = value.stringValue().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0)
            return false;
        double number = 0;
        if (!parseNumber(text, number))
            raise(TypeMismatch);
        return number != 0;
    }
    case vbObject: return CBool(valueOf(value));
    // Currency and Decimal are tested exactly rather than through a Double.
    case vbCurrency: return value.currencyScaled() != 0;
    case vbDecimal: return !value.decimalValue().isZero();
    default: return numberOf(value) != 0;
    }
}

Date CDate(const Variant &value)
{
    double result = 0;
    switch (value.type()) {
    // A Date value is returned without the range check that every other subtype passes through
    // below.
    case vbDate: return Date{value.dateValue()};
    case vbString:
        if (!parseDate(value.stringValue(), result))
            raise(TypeMismatch);
        break;
    case vbObject: return CDate(valueOf(value));
    default:
        result = numberOf(value);
        break;
    }
    // A string is read by parseDate and anything else as a number of days; both must fall between
    // 1 Jan 100 and 31 Dec 9999, or Overflow is raised.
    if (!isValidOleDate(result))
        raise(Overflow);
    return Date{result};
}

Currency CCur(const Variant &value)
{
    switch (value.type()) {
    case vbCurrency: return Currency{value.currencyScaled()};
    case vbBoolean: return Currency{value.boolValue() ? -Currency::Scale : 0};
    case vbByte: return Currency{value.byteValue() * Currency::Scale};
    case vbInteger: return Currency{value.integerValue() * Currency::Scale};
    // The Long is widened before the multiplication, so 2147483647 times the scale does not
    // overflow 32 bits.
    case vbLong: return Currency{qint64(value.longValue()) * Currency::Scale};
    case vbString: {
        qint64 scaled = 0;
        bool overflow = false;
        if (!parseCurrency(value.stringValue(), scaled, overflow))
            raise(TypeMismatch);
        // The parse tells a text that is no number (TypeMismatch) apart from a number out of range
        // (Overflow).
        if (overflow)
            raise(Overflow);
        return Currency{scaled};
    }
    case vbDecimal: {
        Decimal scaled;
        qint64 whole = 0;
        // The Decimal is scaled and then rounded half to even at the fourth place: 1.23456 becomes
        // 12345.6 and then 12346.
        if (!Decimal::multiply(value.decimalValue(), Decimal::fromInt64(Currency::Scale), scaled)
            || !scaled.rounded(0, Decimal::Rounding::HalfEven).toInt64(whole))
            raise(Overflow);
        return Currency{whole};
    }
    default: break;
    }
    // Empty, Single, Double, Date and objects pass through a Double, so their precision is that of
    // a Double; Null raises inside numberOf.
    const double scaled = roundHalfEven(numberOf(value) * double(Currency::Scale));
    // The limits of a 64-bit integer; doubles just below 2^63 still fit.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        raise(Overflow);
    return Currency{qint64(scaled)};
}

Decimal CDec(const Variant &value)
{
    Decimal result;
    switch (value.type()) {
    case vbDecimal: return value.decimalValue();
    case vbEmpty: return result;
    case vbNull: raise(InvalidUseOfNull);
    case vbBoolean: return Decimal::fromInt64(value.boolValue() ? -1 : 0);
    case vbByte: return Decimal::fromInt64(value.byteValue());
    case vbInteger: return Decimal::fromInt64(value.integerValue());
    case vbLong: return Decimal::fromInt64(value.longValue());
    case vbCurrency: return Decimal::fromCurrencyScaled(value.currencyScaled());
    case vbSingle: {
        // A Single's own seven digits, not those of the Double it widens to.
        double seven = 0;
        if (!parseNumber(formatSingle(value.singleValue()), seven) || !Decimal::fromDouble(seven, result))
            raise(Overflow);
        return result;
    }
    case vbString:
        // A reading of Rounded falls to the default case and is returned as it was read.
        switch (parseDecimal(value.stringValue(), result)) {
        case Decimal::Reading::NotANumber: raise(TypeMismatch);
        case Decimal::Reading::TooLarge: raise(Overflow);
        default: return result;
        }
    case vbObject: return CDec(valueOf(value));
    default:
        // Double, Date and objects go through fromDouble, and a false return from it raises
        // Overflow.
        if (!Decimal::fromDouble(numberOf(value), result))
            raise(Overflow);
        return result;
    }
}

Variant toVarType(const Variant &value, VarType type)
{
    // vbEmpty and vbNull ignore the input, and vbVariant returns it unchanged. vbObject only
    // checks the subtype and reads no default member. Any other VarType raises TypeMismatch.
    switch (type) {
    case vbEmpty: return Variant();
    case vbNull: return Variant::null();
    case vbInteger: return Variant(CInt(value));
    case vbLong: return Variant(CLng(value));
    case vbSingle: return Variant(CSng(value));
    case vbDouble: return Variant(CDbl(value));
    case vbCurrency: return Variant(CCur(value));
    case vbDate: return Variant(CDate(value));
    case vbString: return Variant(CStr(value));
    case vbBoolean: return Variant(CBool(value));
    case vbByte: return Variant(CByte(value));
    case vbDecimal: return Variant(CDec(value));
    case vbVariant: return value;
    case vbObject:
        if (!value.isObject())
            raise(TypeMismatch);
        return value;
    default: raise(TypeMismatch);
    }
}

bool isNumeric(const Variant &value)
{
    // Empty and Boolean count as numeric, as CDbl accepts both.
    if (value.isNumber() || value.isEmpty() || value.type() == vbBoolean)
        return true;
    switch (value.type()) {
    case vbString: {
        double ignored = 0;
        return parseNumber(value.stringValue(), ignored);
    }
    case vbObject:
        // A failing default-member read, such as on Nothing or with no reader installed, answers
        // false instead of raising.
        try {
            return isNumeric(valueOf(value));
        } catch (const Error &) {
            return false;
        }
    default:
        return false;
    }
}

bool isDate(const Variant &value)
{
    // Numbers are not dates here even though CDate accepts them: only the Date subtype and texts
    // that parseDate reads qualify.
    switch (value.type()) {
    case vbDate: return true;
    case vbString: {
        double ignored = 0;
        return parseDate(value.stringValue(), ignored);
    }
    case vbObject:
        try {
            return isDate(valueOf(value));
        } catch (const Error &) {
            return false;
        }
    default:
        return false;
    }
}

} // namespace vb
