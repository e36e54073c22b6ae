/*
 * Guesses the type of a column of delimited text from its values, and converts text to typed
 * values and back. The same private parsers (whole numbers, decimals with either decimal sign, ISO
 * or regional dates with an optional time) serve TextColumnGuess, which is fed every value of a
 * column through add before fileColumn is asked, and textToValue, which reads each field by the
 * column's type. valueToText writes values in the regional form that these parsers read. The
 * regional rules come from vb::RegionalSettings::current() at each call.
 */
#include "platform/ado/files/TextValues.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <limits>
#include <optional>

#include "platform/ado/FieldInfo.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/RegionalSettings.h"

namespace ado::files {

namespace {

// Only ASCII digits count, and an empty view is not a number.
bool isDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Only one leading sign is dropped, so "--5" keeps a sign and then fails the digit test.
QStringView withoutSign(QStringView s)
{
    return !s.isEmpty() && (s.front() == u'-' || s.front() == u'+') ? s.sliced(1) : s;
}

// A lone "0" passes, "007" does not; such values stay text, so their zeros survive.
bool hasNeedlessLeadingZero(QStringView digits)
{
    return digits.size() > 1 && digits.front() == u'0';
}

std::optional<qint64> parseInteger(QStringView s)
{
    const QStringView digits = withoutSign(s);
    if (!isDigits(digits) || hasNeedlessLeadingZero(digits))
        return std::nullopt;
    bool ok = false;
    // The digits have already been checked, so ok is false only on overflow; such a value gets no
    // integer, and decimalText refuses it as well, because without a decimal sign it asks
    // parseInteger again.
    const qint64 value = s.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A number with places, with "." or the regional decimal sign, or a whole number: its text
// with "." as the decimal sign.
std::optional<QString> decimalText(QStringView s)
{
    const QChar regional = vb::RegionalSettings::current().decimalSeparator;
    const QStringView body = withoutSign(s);
    qsizetype sign = -1;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // Both "." and the regional sign count, but only one of them may appear: with "," as the
        // regional sign, "1.234,5" is refused rather than read with a thousands separator.
        if (body.at(i) == u'.' || body.at(i) == regional) {
            if (sign >= 0)
                return std::nullopt;
            sign = i;
        }
    }
    if (sign < 0) {
        if (parseInteger(s))
            return s.toString();
        return std::nullopt;
    }
    const QStringView whole = body.first(sign), fraction = body.sliced(sign + 1);
    // A missing whole part is allowed (".5", "-,5"), but places are required: "5." fails because
    // its empty fraction is not digits, and "05.1" fails for its leading zero.
    if ((!whole.isEmpty() && !isDigits(whole)) || !isDigits(fraction) || hasNeedlessLeadingZero(whole))
        return std::nullopt;
    QString text = s.toString();
    // The position is counted from the end of body, which shifts it by the length of the sign that
    // withoutSign removed: "-1,5" has body "1,5" and the separator at 1, so index 4 - 3 + 1 = 2
    // becomes "." and the text becomes "-1.5".
    text[text.size() - body.size() + sign] = u'.';
    return text;
}

std::optional<double> parseDecimal(QStringView s)
{
    const std::optional<QString> text = decimalText(s);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Whether a Double shows the number of the text (decimalText) as its own: not where it has
// more digits than a Double keeps, as 3.1415926535897932 has.
bool shownByDouble(const QString &text, double value)
{
    // Up to 15 significant digits a Double always gives back.
    qsizetype significant = 0;
    bool leading = true;
    qsizetype trailingZeros = 0;
    // Digits are counted after the leading zeros, and zeros at the end of the places are
    // subtracted: "0.001230000000000000000" leaves 3 digits.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            continue;
        if (leading && c == u'0')
            continue;
        leading = false;
        ++significant;
        trailingZeros = c == u'0' ? trailingZeros + 1 : 0;
    }
    // Without a decimal point, trailing zeros stay counted, so long whole numbers go to the exact
    // comparison below.
    if (!text.contains(u'.'))
        trailingZeros = 0;
    if (significant - trailingZeros <= 15)
        return true;
    // Beyond 15 digits the text is read exactly as a Decimal and compared with the shortest
    // decimal that gives the double back; any difference, or a text that a Decimal cannot hold
    // exactly, counts as not shown.
    vb::Decimal exact, shown;
    return vb::Decimal::fromText(text, exact) == vb::Decimal::Reading::Exact
           && vb::Decimal::fromDoubleShortest(value, shown) && vb::Decimal::compare(exact, shown) == 0;
}

std::optional<QTime> parseTime(QStringView s)
{
    // Two or three parts of one or two digits each: "9:05", "09:05:30" and "9:5:3" pass, "24:00"
    // fails because QTime has no hour 24.
    const QList<QStringView> parts = s.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!isDigits(parts.at(i)) || parts.at(i).size() > 2)
            return std::nullopt;
        values[i] = parts.at(i).toInt();
    }
    const QTime time(values[0], values[1], values[2]);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

std::optional<QDate> parseDate(QStringView s)
{
    // ISO first: it is what programs write.
    if (s.size() == 10 && s.at(4) == u'-' && s.at(7) == u'-') {
        const QDate date(s.first(4).toInt(), s.sliced(5, 2).toInt(), s.sliced(8, 2).toInt());
        // The dashes at their fixed places mean that only a four-digit year with a two-digit month
        // and day is read as ISO; a ten-character text with dashes there that fails is not tried
        // in the regional order.
        if (isDigits(s.first(4)) && isDigits(s.sliced(5, 2)) && isDigits(s.sliced(8, 2)) && date.isValid())
            return date;
        return std::nullopt;
    }
    const vb::RegionalSettings &regional = vb::RegionalSettings::current();
    // The regional form is three parts split by the regional date sign, each all digits and at
    // most four long.
    const QList<QStringView> parts = s.split(regional.dateSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    for (QStringView p : parts) {
        if (!isDigits(p) || p.size() > 4)
            return std::nullopt;
    }
    int day, month, year;
    QStringView yearText;
    // With DMY the parts are day, month, year, with MDY month, day, year; every other order is
    // read year first.
    switch (regional.dateOrder) {
    case vb::RegionalSettings::DMY: day = parts[0].toInt(), month = parts[1].toInt(), yearText = parts[2]; break;
    case vb::RegionalSettings::MDY: month = parts[0].toInt(), day = parts[1].toInt(), yearText = parts[2]; break;
    default: yearText = parts[0], month = parts[1].toInt(), day = parts[2].toInt(); break;
    }
    // Two-digit years are left as text: which century they mean is a guess.
    if (yearText.size() != 4)
        return std::nullopt;
    year = yearText.toInt();
    const QDate date(year, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// time stays empty when the text held only a date, which tells a Date from a DateTime even at
// midnight.
struct DateValue
{
    QDate date;
    std::optional<QTime> time;
};

std::optional<DateValue> parseDateTime(QStringView s)
{
    // A space separates date and time; without one, a "T" directly after a ten-character ISO date
    // does. The time after the split is trimmed, so further spaces do no harm.
    qsizetype split = s.indexOf(u' ');
    if (split < 0 && s.size() > 10 && s.at(10) == u'T')
        split = 10;
    const auto date = parseDate(split < 0 ? s : s.first(split));
    if (!date)
        return std::nullopt;
    if (split < 0)
        return DateValue{*date, std::nullopt};
    const auto time = parseTime(s.sliced(split + 1).trimmed());
    if (!time)
        return std::nullopt;
    return DateValue{*date, time};
}

} // namespace

void TextColumnGuess::add(QStringView value)
{
    // Empty fields tell nothing about the type and are skipped; they neither lengthen nor change
    // the guess.
    if (value.isEmpty())
        return;
    // The longest value is kept even once the kind is Text, because fileColumn sizes text columns
    // by it.
    m_longest = qMax(m_longest, value.size());
    if (m_kind == Text)
        return;
    Kind kind = Text;
    if (auto integer = parseInteger(value)) {
        // Whole numbers within the 32-bit range are Integer, larger ones BigInteger.
        kind = (*integer >= std::numeric_limits<qint32>::min() && *integer <= std::numeric_limits<qint32>::max())
                   ? Integer
                   : BigInteger;
        // Digits and exactness are noted for whole numbers too, so that a column mixing them with
        // decimals sizes its exact type for both.
        noteDigits(value, !heldByDouble(*integer));
    } else if (const std::optional<QString> text = decimalText(value)) {
        bool ok = false;
        const double number = text->toDouble(&ok);
        if (ok) {
            kind = Decimal;
            noteDigits(*text, !shownByDouble(*text, number));
        }
    } else if (auto date = parseDateTime(value)) {
        kind = date->time ? DateTime : Date;
    }

    // The first value sets the kind, and a value of the same kind keeps it.
    if (m_kind == None || m_kind == kind) {
        m_kind = kind;
        return;
    }
    const auto numeric = [](Kind k) { return k == Integer || k == BigInteger || k == Decimal; };
    const auto dated = [](Kind k) { return k == Date || k == DateTime; };
    // The order Integer < BigInteger < Decimal makes max the widest numeric kind, so 5 then 5.5
    // gives Decimal. A Date with a DateTime widens to DateTime; any other mix, such as a number
    // and a date, becomes Text for good, since later values return early.
    if (numeric(m_kind) && numeric(kind))
        m_kind = std::max(m_kind, kind);
    else if (dated(m_kind) && dated(kind))
        m_kind = DateTime;
    else
        m_kind = Text;
}

void TextColumnGuess::noteDigits(QStringView number, bool beyondDouble)
{
    m_beyondDouble = m_beyondDouble || beyondDouble;
    const QStringView digits = withoutSign(number);
    const qsizetype point = digits.indexOf(u'.');
    const QStringView whole = point < 0 ? digits : digits.first(point);
    // A whole part of just "0" counts as no whole digits, so 0.25 needs precision 2 and scale 2.
    m_wholeDigits = qMax(m_wholeDigits, whole == u"0" ? qsizetype(0) : whole.size());
    // decimalText has already turned a regional sign into "."; whole numbers come here without
    // one, so they add no places.
    m_places = qMax(m_places, point < 0 ? qsizetype(0) : digits.size() - point - 1);
}

FileColumn TextColumnGuess::fileColumn(const QString &name) const
{
    // Numbers with places whose digits some Double would not keep are exact numbers, with
    // room for the whole digits and places of every one.
    if (m_kind == Decimal && m_beyondDouble) {
        FileColumn column;
        column.name = name;
        column.type = adNumeric;
        column.definedSize = 19;
        // Precision is at least 1, scale the most places seen: 12.5 with 3.1415926535897932 gives
        // 2 whole digits and 16 places, so precision 18 and scale 16.
        column.precision = int(qMax<qsizetype>(m_wholeDigits + m_places, 1));
        column.numericScale = int(m_places);
        return column;
    }
    // Indexed by Kind in its order of declaration; None maps to text, so a column without values
    // becomes a text 255 wide through guessedColumn.
    static const int types[] = {adVarWChar, adInteger, adBigInt, adDouble, adDBDate, adDBTimeStamp, adVarWChar};
    return guessedColumn(name, types[m_kind], m_longest);
}

QVariant textToValue(QStringView text, int adoType)
{
    // A field of nothing is Null; the empty text of a text column is written as "".
    if (text.isEmpty())
        return !text.isNull() && isTextType(adoType) ? QVariant(QStringLiteral("")) : QVariant();
    // A value is parsed only by the rules of the column's type; whatever fails falls through to
    // the text at the end.
    switch (adoType) {
    case adInteger:
    case adBigInt:
        // Integer and BigInteger columns both give qint64.
        if (auto v = parseInteger(text))
            return QVariant::fromValue(*v);
        break;
    case adDouble:
        if (auto v = parseDecimal(text))
            return *v;
        break;
    case adNumeric:
        if (const std::optional<QString> digits = decimalText(text)) {
            vb::Decimal exact;
            if (vb::Decimal::fromText(*digits, exact) == vb::Decimal::Reading::Exact)
                return QVariant::fromValue(exact);
            // More digits than a Decimal holds: as the bytes of its digits, as a staged table
            // keeps an exact number that no Double holds.
            return digits->toLatin1();
        }
        break;
    case adDBDate:
    case adDBTimeStamp:
        if (auto v = parseDateTime(text)) {
            if (adoType == adDBDate && !v->time)
                return v->date;
            // A DateTime column gives a QDateTime even for a date alone, at midnight, and so does
            // a Date column for a value that carries a time.
            return QDateTime(v->date, v->time.value_or(QTime(0, 0)));
        }
        break;
    default:
        break;
    }
    return text.toString();
}

QString valueToText(const QVariant &value)
{
    // Null, or an invalid QVariant, is written as an empty field.
    if (!value.isValid() || value.isNull())
        return QString();
    const vb::RegionalSettings &regional = vb::RegionalSettings::current();
    auto dateText = [&](const QDate &date) {
        // Day and month are padded with zeros to two digits and the year to four, then joined in
        // the regional order with the regional separator.
        const QString d = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
        const QString m = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
        const QString y = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        const QChar sep = regional.dateSeparator;
        switch (regional.dateOrder) {
        case vb::RegionalSettings::DMY: return d + sep + m + sep + y;
        case vb::RegionalSettings::MDY: return m + sep + d + sep + y;
        default: return y + sep + m + sep + d;
        }
    };
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // The shortest digits that give the double back are used; where they come out with an
        // exponent, fixed notation with 15 places is used instead and the trailing zeros and any
        // bare point are removed, so 1e-5 becomes "0.00001".
        QString text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (text.contains(u'e'))
            text = QString::number(value.toDouble(), 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
        // The point becomes the regional decimal sign, which decimalText accepts when the file is
        // read.
        return text.replace(u'.', regional.decimalSeparator);
    }
    case QMetaType::Bool:
        // Booleans are written as 1 and 0.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dateText(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        // Byte arrays are written as hexadecimal digits.
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

} // namespace ado::files
