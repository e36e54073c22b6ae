#include "platform/ado/ValueConversion.h"

#include <QDateTime>
#include <QUuid>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FieldInfo.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/OleDateFractions.h"
#include "platform/vb/RegionalSettings.h"
#include "platform/vb/UnicodeText.h"

namespace ado::values {

namespace {

constexpr qint64 UsecsPerDay = 86400000000;
constexpr qint64 UsecsPerSecond = 1000000;

// Stored dates are wall-clock values: they pass between OLE dates and the drivers as date
// and time of day, never as an instant of the local time zone, in which a time of the
// spring-forward gap does not exist and would be lost or moved. Null where no Date holds the
// day (before the year 100, after 9999).
vb::Variant fromWallClock(const QDate &date, qint64 usecOfDay)
{
    double ole = 0;
    if (vb::joinOleDateUsecs(date, usecOfDay, ole))
        return vb::Variant::fromDate(ole);
    return vb::Variant::null();
}

vb::Variant timeOfDay(qint64 usecOfDay)
{
    return vb::Variant::fromDate(double(usecOfDay) / double(UsecsPerDay));
}

// The number written with count digits (fewer when a separator follows early) at pos,
// which then stands behind it; -1 when there is none.
int number(QStringView text, qsizetype &pos, int maxDigits, int minDigits = 1)
{
    int value = 0, digits = 0;
    while (pos < text.size() && digits < maxDigits && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
        value = value * 10 + (text.at(pos).unicode() - '0');
        ++pos;
        ++digits;
    }
    return digits >= minDigits ? value : -1;
}

bool skip(QStringView text, qsizetype &pos, char16_t separator)
{
    if (pos >= text.size() || text.at(pos) != separator)
        return false;
    ++pos;
    return true;
}

// "HH:mm" or "HH:mm:ss", with or without places of a second, as microseconds of the day, -1
// when the text is no time. Places beyond the microsecond (SQL Server keeps seven) are cut.
qint64 usecsFromText(QStringView text)
{
    qsizetype pos = 0;
    const int hour = number(text, pos, 2);
    if (hour < 0 || !skip(text, pos, u':'))
        return -1;
    const int minute = number(text, pos, 2);
    if (minute < 0)
        return -1;
    int second = 0, usec = 0;
    if (skip(text, pos, u':')) {
        second = number(text, pos, 2);
        if (second < 0)
            return -1;
        if (skip(text, pos, u'.')) {
            const qsizetype start = pos;
            usec = number(text, pos, 6);
            if (usec < 0)
                return -1;
            for (qsizetype places = pos - start; places < 6; ++places)
                usec *= 10;
            while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9')
                ++pos;
        }
    }
    if (pos != text.size() || hour > 23 || minute > 59 || second > 59)
        return -1;
    return qint64((hour * 60 + minute) * 60 + second) * UsecsPerSecond + usec;
}

// The most digits of a year that a store writes: PostgreSQL's dates reach the year 5874897.
constexpr int MaxYearDigits = 7;

// "yyyy-MM-dd", a year beyond 9999 with its own digits; an invalid date when the text is none.
QDate dateOfText(QStringView text)
{
    qsizetype pos = 0;
    const int year = number(text, pos, MaxYearDigits, 4);
    // Four digits, or more without a 0 in front.
    if (year < 0 || (pos > 4 && text.at(0) == u'0') || !skip(text, pos, u'-'))
        return QDate();
    const int month = number(text, pos, 2);
    if (month < 0 || !skip(text, pos, u'-'))
        return QDate();
    const int day = number(text, pos, 2);
    if (day < 0 || pos != text.size())
        return QDate();
    return QDate(year, month, day);
}

// A store's text of a date, with or without its time of day: false when the text is none.
bool dayOfText(QStringView text, QDate &date, qint64 &usecOfDay)
{
    const QStringView t = text.trimmed();
    qsizetype split = 0;
    while (split < t.size() && t.at(split) != u' ' && t.at(split) != u'T')
        ++split;
    date = dateOfText(t.left(split));
    usecOfDay = split < t.size() ? usecsFromText(t.mid(split + 1).trimmed()) : 0;
    return date.isValid() && usecOfDay >= 0;
}

vb::Variant dateFromText(const QString &text)
{
    QDate date;
    qint64 usecs = 0;
    if (dayOfText(text, date, usecs)) {
        if (vb::Variant held = fromWallClock(date, usecs); !held.isNull())
            return held;
    } else if (!date.isValid()) {
        if (const qint64 time = usecsFromText(QStringView(text).trimmed()); time >= 0)
            return timeOfDay(time);
    }
    // Text that is no date, or one of a day that no Date holds, stays as it is, so nothing is
    // lost: a column of dates that does not hold the day refuses it by name.
    return vb::Variant(text);
}

char16_t *putDigits(char16_t *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char16_t(u'0' + value % 10);
    return out + width;
}

// "yyyy-MM-dd HH:mm:ss", its date part or its time part, as the stores' own date functions
// write them: a time with fractions of a second has three places of a second, or where they
// are finer than a millisecond as many as the store keeps (six, Firebird four), the finer
// ones cut; a time of whole seconds has none. Built in one buffer: it runs for every date a
// run writes.
QString isoText(const QDate &date, qint64 usecOfDay, bool withDate, bool withTime, int places = 6)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // A year of other than four digits (after 9999, before Christ) only names a date that no
    // Date holds: one before Christ as PostgreSQL writes it, counted back from 1 BC.
    if (withDate && year > 9999)
        return QString::number(year) + isoText(QDate(2000, month, day), usecOfDay, true, withTime, places).mid(4);
    if (withDate && year < 0) {
        return QString::number(-year).rightJustified(4, u'0')
               + isoText(QDate(2000, month, day), usecOfDay, true, withTime, places).mid(4) + QStringLiteral(" BC");
    }
    char16_t text[26];
    char16_t *out = text;
    if (withDate) {
        out = putDigits(out, year, 4);
        *out++ = u'-';
        out = putDigits(out, month, 2);
        *out++ = u'-';
        out = putDigits(out, day, 2);
        if (withTime)
            *out++ = u' ';
    }
    if (withTime) {
        const int seconds = int(usecOfDay / UsecsPerSecond);
        out = putDigits(out, seconds / 3600, 2);
        *out++ = u':';
        out = putDigits(out, seconds / 60 % 60, 2);
        *out++ = u':';
        out = putDigits(out, seconds % 60, 2);
        if (const int usecs = int(usecOfDay % UsecsPerSecond); usecs != 0) {
            *out++ = u'.';
            if (usecs % 1000 == 0) {
                out = putDigits(out, usecs / 1000, 3);
            } else {
                int cut = usecs;
                for (int place = places; place < 6; ++place)
                    cut /= 10;
                out = putDigits(out, cut, places);
            }
        }
    }
    return QString(reinterpret_cast<const QChar *>(text), out - text);
}

// A date of a day that no Date holds, as a store's text gives it: its day (before Christ with a
// negative year, as QDate counts them) and time of day, or one of the ends of time that
// PostgreSQL keeps ("infinity", "-infinity").
struct UnheldDay
{
    QDate date;
    qint64 usecOfDay = 0;
    int infinity = 0;   // 1 after every day, -1 before every day
};

// Whether the text is a zone's offset as PostgreSQL writes it: "+01", "-05:30", "+00:53:28".
bool isZoneOffset(QStringView text)
{
    if (text.size() < 3 || (text.front() != u'+' && text.front() != u'-'))
        return false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const bool colon = i % 3 == 0;
        if (colon ? text.at(i) != u':' : !text.at(i).isDigit())
            return false;
    }
    return text.size() % 3 == 0;
}

// PostgreSQL's text of such a day: a year of more than four digits, a day before Christ
// (" BC"), a time stamp with its zone's offset, which goes as the zone does for every day
// (the time of day is what the server wrote in its session's zone), or an end of time.
std::optional<UnheldDay> unheldDay(const vb::Variant &value)
{
    if (!value.isString())
        return std::nullopt;
    QStringView text = QStringView(value.stringValue()).trimmed();
    UnheldDay day;
    if (text.compare(u"infinity", Qt::CaseInsensitive) == 0 || text.compare(u"-infinity", Qt::CaseInsensitive) == 0) {
        day.infinity = text.startsWith(u'-') ? -1 : 1;
        return day;
    }
    const bool beforeChrist = text.endsWith(QLatin1StringView(" BC"), Qt::CaseInsensitive);
    if (beforeChrist)
        text.chop(3);
    qsizetype split = 0;
    while (split < text.size() && text.at(split) != u' ' && text.at(split) != u'T')
        ++split;
    day.date = dateOfText(text.left(split));
    if (split < text.size()) {
        QStringView time = text.mid(split + 1).trimmed();
        for (qsizetype i = 0; i < time.size(); ++i) {
            if ((time.at(i) == u'+' || time.at(i) == u'-') && isZoneOffset(time.mid(i))) {
                time.truncate(i);
                break;
            }
        }
        day.usecOfDay = usecsFromText(time);
    }
    if (!day.date.isValid() || day.usecOfDay < 0)
        return std::nullopt;
    if (beforeChrist) {
        // PostgreSQL counts no year 0 either: its 1 BC is QDate's -1.
        day.date = QDate(-day.date.year(), day.date.month(), day.date.day());
        return day.date.isValid() ? std::optional<UnheldDay>(day) : std::nullopt;
    }
    double held = 0;
    if (vb::joinOleDateUsecs(day.date, day.usecOfDay, held))
        return std::nullopt;
    return day;
}

// The time of day cut to that many places of a second.
qint64 cutUsecs(qint64 usecOfDay, int places)
{
    qint64 unit = 1;
    for (int place = qMax(places, 0); place < 6; ++place)
        unit *= 10;
    return usecOfDay - usecOfDay % unit;
}

// Whether a column of the field holds the day.
bool holdsDay(const UnheldDay &day, const FieldInfo &field)
{
    if (day.infinity != 0)
        return field.holdsInfinity;
    return day.date.year() >= field.earliestYear && day.date.year() <= field.latestYear;
}

// The column types that take such a day where their store holds it: a time of day holds no day.
bool takesUnheldDay(int adoType)
{
    return adoType == adDate || adoType == adDBDate || adoType == adDBTimeStamp;
}

// As the stores' own date functions write it, in the column's type as a Date would be.
QString unheldText(const UnheldDay &day, int adoType)
{
    if (day.infinity != 0)
        return day.infinity > 0 ? QStringLiteral("infinity") : QStringLiteral("-infinity");
    if (adoType == adDBDate)
        return isoText(day.date, 0, true, false);
    return isoText(day.date, day.usecOfDay, true, day.usecOfDay != 0 || adoType != adDate);
}

// A date of a driver as a Date, or where no Date holds its day, as its text, as a date of a
// store's text that no Date holds stays that text.
vb::Variant heldOrText(const QDate &date, qint64 usecOfDay, bool withTime)
{
    const vb::Variant held = fromWallClock(date, usecOfDay);
    return held.isNull() ? vb::Variant(isoText(date, usecOfDay, true, withTime)) : held;
}

vb::Variant dateFrom(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        // A driver builds a local QDateTime, invalid in the gap, but with date and time as read.
        const QDateTime dt = value.toDateTime();
        if (dt.date().isValid())
            return heldOrText(dt.date(), qint64(dt.time().msecsSinceStartOfDay()) * 1000, true);
        break;
    }
    case QMetaType::QDate:
        if (value.toDate().isValid())
            return heldOrText(value.toDate(), 0, false);
        break;
    case QMetaType::QTime:
        return timeOfDay(qint64(value.toTime().msecsSinceStartOfDay()) * 1000);
    case QMetaType::QString:
        return dateFromText(value.toString());
    default:
        break;
    }
    return vb::Variant::fromQVariant(value);
}

vb::Variant decimalFrom(const QVariant &value);

// A whole-number column's value. A store that keeps any number in any column (SQLite) may
// hold one with places there, or one beyond 64 bits: it stays the number it is, never rounded.
vb::Variant integerFrom(const QVariant &value, int adoType)
{
    // QVariant would round a Double to a whole number, half away from zero.
    const auto fromDouble = [adoType](double d) {
        if (d != std::floor(d) || std::fabs(d) > 9.2e18)
            return vb::Variant(d);
        return fromInteger(qint64(d), adoType);
    };
    bool ok = false;
    switch (value.metaType().id()) {
    case QMetaType::ULongLong:
        // An unsigned 64-bit number beyond the signed range (a BIGINT UNSIGNED) would turn
        // negative as a qint64.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return vb::Variant(vb::Decimal::fromUInt64(value.toULongLong()));
        break;
    case QMetaType::Double: case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString: case QMetaType::QByteArray: {
        const qint64 n = value.toLongLong(&ok);
        if (ok)
            return fromInteger(n, adoType);
        // A number of more digits than a Double keeps goes on as an exact number, another one
        // as the Double it is.
        const vb::Variant exact = decimalFrom(value);
        if (exact.type() != vb::vbDecimal)
            return exact;
        vb::Decimal shown;
        const double d = exact.decimalValue().toDouble();
        if (!vb::Decimal::fromDoubleShortest(d, shown) || vb::Decimal::compare(shown, exact.decimalValue()) != 0)
            return exact;
        return fromDouble(d);
    }
    default:
        break;
    }
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        return vb::Variant::fromQVariant(value);
    return fromInteger(n, adoType);
}

} // namespace

bool exactWholeNumber(const vb::Variant &value, qint64 &n)
{
    if (value.type() == vb::vbDecimal)
        return value.decimalValue().toInt64(n);
    if (!value.isString())
        return false;
    bool ok = false;
    n = value.stringValue().toLongLong(&ok);
    return ok;
}

bool beyondSignedRange(const vb::Variant &value, quint64 &n)
{
    bool ok = false;
    switch (value.type()) {
    case vb::vbDouble: {
        const double d = value.doubleValue();
        if (d != std::floor(d) || d < 9223372036854775808.0 || d >= 18446744073709551616.0)
            return false;
        n = quint64(d);
        return true;
    }
    case vb::vbDecimal:
        ok = value.decimalValue().toUInt64(n);
        break;
    case vb::vbString:
        n = value.stringValue().trimmed().toULongLong(&ok);
        break;
    default:
        break;
    }
    return ok && n > quint64(std::numeric_limits<qint64>::max());
}

bool roundedByDouble(const vb::Variant &value)
{
    qint64 n = 0;
    if (!exactWholeNumber(value, n))
        return false;
    const double d = double(n);
    return d >= 9223372036854775808.0 || qint64(d) != n;
}

bool exactNumber(const vb::Variant &input, vb::Decimal &result)
{
    const vb::Variant value = vb::valueOf(input);
    switch (value.type()) {
    case vb::vbDecimal:
        result = value.decimalValue();
        return true;
    case vb::vbDouble:
        return vb::Decimal::fromDoubleShortest(value.doubleValue(), result);
    case vb::vbString:
        // As VB reads a text, under the regional settings; a number with more digits than a
        // Decimal holds is none.
        return vb::parseDecimal(value.stringValue(), result) == vb::Decimal::Reading::Exact;
    case vb::vbEmpty: case vb::vbNull: case vb::vbObject: case vb::vbArray: case vb::vbError:
        return false;
    default:
        try {
            result = vb::CDec(value);
            return true;
        } catch (const vb::Error &) {
            return false;
        }
    }
}

namespace {

// A number other than 0 that a Single holds only as 0.
bool zeroedBySingle(double d)
{
    // Only a number below the smallest normal Single is cast: beyond the range a cast is undefined.
    return d != 0 && std::fabs(d) < double(std::numeric_limits<float>::min()) && float(d) == 0;
}

} // namespace

bool lostBySingle(const vb::Variant &value)
{
    if (value.type() != vb::vbDouble)
        return false;
    const double d = value.doubleValue();
    return zeroedBySingle(d) || (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()));
}

namespace {

vb::Variant wholeNumber(qint64 n)
{
    // Beyond a Long a whole number is a Decimal, which holds every digit of it (a Double,
    // VBScript's other wide number, holds 15).
    if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
        return vb::Variant(qint32(n));
    return vb::Variant(vb::Decimal::fromInt64(n));
}

} // namespace

vb::Variant fromInteger(qint64 n, int adoType)
{
    switch (adoType) {
    case adUnsignedTinyInt:
        if (n >= 0 && n <= 255)
            return vb::Variant(quint8(n));
        break;
    case adTinyInt: case adSmallInt: case adUnsignedSmallInt:
        if (n >= -32768 && n <= 32767)
            return vb::Variant(qint16(n));
        break;
    default:
        break;
    }
    return wholeNumber(n);
}

namespace {

vb::Variant decimalFrom(const QVariant &value);

// The number of a plain decimal text with at most four places, times 10000, exactly.
bool scaledByTenThousand(const QString &text, qint64 &scaled)
{
    const qsizetype dot = text.indexOf(u'.');
    QString digits = text;
    qsizetype places = 0;
    if (dot >= 0) {
        places = text.size() - dot - 1;
        while (places > 0 && text.at(dot + places) == u'0')
            --places;
        if (places > 4)
            return false;
        digits = text.left(dot) + text.mid(dot + 1, places);
    }
    bool ok = false;
    scaled = digits.toLongLong(&ok);
    for (qsizetype i = places; ok && i < 4; ++i)
        scaled *= 10;
    return ok;
}

// A Currency column's number: up to four places exactly as Currency, anything finer or
// larger as a Decimal.
vb::Variant currencyFrom(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        return wholeNumber(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // A driver that hands the number over as a Double: its first 15 digits, all that a
        // Double holds, are the number (d * 10000 may round to another one).
        if (std::fabs(d) < 9.0e14) {
            qint64 scaled = 0;
            if (scaledByTenThousand(QString::number(d, 'g', 15), scaled))
                return vb::Variant::fromCurrencyScaled(scaled);
        }
        return vb::Variant(d);
    }
    default:
        break;
    }
    // A text of the number: Currency where it has four places at most and Currency holds it.
    const vb::Variant exact = decimalFrom(value);
    if (exact.type() == vb::vbDecimal && exact.decimalValue().normalized().scale() <= 4) {
        try {
            return vb::Variant(vb::CCur(exact));
        } catch (const vb::Error &) {
            // Beyond Currency's range it stays a Decimal.
        }
    }
    return exact;
}

// A DECIMAL or NUMERIC column's number as a Decimal, digit for digit. One with more digits
// than a Decimal holds stays the text of its digits, with the regional decimal sign, so that
// VB reads it as the same number: a number column takes it only where it holds it whole.
vb::Variant decimalFrom(const QVariant &value)
{
    vb::Decimal exact;
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        return vb::Variant(vb::Decimal::fromInt64(value.toLongLong()));
    case QMetaType::ULongLong:
        return vb::Variant(vb::Decimal::fromUInt64(value.toULongLong()));
    case QMetaType::Double: {
        // A store that keeps the number as a Double (SQLite's numeric columns): the number
        // that Double shows.
        const double d = value.toDouble();
        return vb::Decimal::fromDoubleShortest(d, exact) ? vb::Variant(exact) : vb::Variant(d);
    }
    default:
        break;
    }
    // The digits of a driver, which carry a "." whatever the regional settings say.
    const QString text = value.toString().trimmed();
    switch (vb::Decimal::fromText(text, exact)) {
    case vb::Decimal::Reading::Exact: return vb::Variant(exact);
    case vb::Decimal::Reading::NotANumber: return vb::Variant::fromQVariant(value);
    default: break;
    }
    QString digits = text;
    digits.replace(u'.', vb::RegionalSettings::current().decimalSeparator);
    return vb::Variant(digits);
}

vb::Variant binaryFrom(const QByteArray &bytes)
{
    vb::Array array({int(bytes.size()) - 1});
    vb::Variant *data = array.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        data[i] = vb::Variant(quint8(bytes.at(i)));
    array.setElementType(vb::vbByte);
    return vb::Variant(std::move(array));
}

QByteArray bytesOf(const vb::Variant &value)
{
    if (value.isArray()) {
        QByteArray bytes;
        const vb::Array &array = value.arrayValue();
        bytes.reserve(array.size());
        for (const vb::Variant &element : array)
            bytes.append(char(vb::CByte(element)));
        return bytes;
    }
    return vb::CStr(value).toUtf8();
}

bool booleanFrom(const QVariant &value, bool &result)
{
    if (value.metaType().id() == QMetaType::QString || value.metaType().id() == QMetaType::QByteArray) {
        const QString t = value.toString().trimmed().toLower();
        if (t == u"1" || t == u"-1" || t == u"t" || t == u"true" || t == u"y" || t == u"yes") {
            result = true;
            return true;
        }
        if (t == u"0" || t == u"f" || t == u"false" || t == u"n" || t == u"no") {
            result = false;
            return true;
        }
        return false;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok) {
        result = d != 0;
        return true;
    }
    return false;
}

// The number that a column holding truth values as numbers gets for a truth value: a
// Boolean, or a text that names one ("True", "False"). A number, or a text of one, is not
// taken for one: such a column holds other small numbers too, and they stay as they are.
std::optional<qint16> truthAsNumber(const vb::Variant &value)
{
    double number = 0;
    if (value.type() == vb::vbBoolean || (value.isString() && !vb::parseNumber(value.stringValue(), number)))
        return qint16(vb::CBool(value) ? 1 : 0);
    return std::nullopt;
}

// The value as a line of the run log names it.
QString shownValue(const vb::Variant &value)
{
    QString shown;
    try {
        shown = vb::CStr(value);
    } catch (const vb::Error &) {
        shown = value.typeName();
    }
    if (shown.size() > 60)
        shown = shown.left(57) + QStringLiteral("...");
    return shown;
}

[[noreturn]] void raiseDoesNotFit(const vb::Variant &value, const FieldInfo &field)
{
    errors::raise(errors::MultipleStepFailed, doesNotFitText(value, field.name), QStringLiteral("ADODB.Field"));
}

// A number with more digits than a Decimal holds, which a record carries as the text of its
// digits: no exact-number column gets it from a run, whatever the column holds.
[[noreturn]] void raiseTooManyDigits(const vb::Variant &value, const FieldInfo &field)
{
    errors::raise(errors::MultipleStepFailed,
                  QStringLiteral("Der Wert „%1“ hat mehr Ziffern, als ein Lauf bei einer Zahl übertragen kann "
                                 "(höchstens 28 bis 29), und kann nicht in das Feld „%2“ übernommen werden.")
                      .arg(shownValue(value), field.name),
                  QStringLiteral("ADODB.Field"));
}

bool hasTooManyDigits(const vb::Variant &value)
{
    if (!value.isString())
        return false;
    vb::Decimal ignored;
    const vb::Decimal::Reading reading = vb::parseDecimal(value.stringValue(), ignored);
    return reading == vb::Decimal::Reading::Rounded || reading == vb::Decimal::Reading::TooLarge;
}

// What an exact-number column (DECIMAL, NUMERIC) gets of a value; raises the error that
// names the value where the column does not get it.
vb::Variant exactColumnValue(const vb::Variant &value, const FieldInfo &field)
{
    const bool declared = field.declaredDigits && field.precision > 0 && field.precision >= field.numericScale;
    vb::Decimal exact;
    if (!exactNumber(value, exact)) {
        // Beyond a Decimal's range a Double still goes as it is, to a column that holds it.
        if (value.type() == vb::vbDouble && std::isfinite(value.doubleValue()) && !declared)
            return value;
        if (hasTooManyDigits(value))
            raiseTooManyDigits(value, field);
        raiseDoesNotFit(value, field);
    }
    // The store rounds the number to the column's places, half away from zero, which may give
    // it a whole digit more than before: 99999999.995 is 100000000.00 there.
    if (declared
        && exact.rounded(field.numericScale, vb::Decimal::Rounding::HalfAwayFromZero).wholeDigits()
               > field.precision - field.numericScale)
        raiseDoesNotFit(value, field);
    return vb::Variant(exact);
}

// Whether the text has more characters than that, blanks at its end aside (which the stores
// cut where they do not fit), a character beyond 16 bits counted once.
bool longerThan(const QString &text, int characters)
{
    if (text.size() <= characters)
        return false;
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    qsizetype count = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (!text.at(i).isLowSurrogate())
            ++count;
    }
    return count > characters;
}

// A number for a column of whole numbers or Currency of a store that keeps any number
// whatever the column declares: where the declared type would round the number or could not
// hold it, the number as it is; a whole number of 64 bits as such. Nothing for any other
// value (a truth value, a date, a text that is no number), which the declared type takes.
std::optional<vb::Variant> numberAsItIs(const vb::Variant &value, int adoType)
{
    vb::Decimal exact;
    std::optional<double> asDouble;
    switch (value.type()) {
    case vb::vbByte: case vb::vbInteger: case vb::vbLong: case vb::vbCurrency: case vb::vbDecimal: case vb::vbString:
        if (!exactNumber(value, exact))
            return std::nullopt;
        break;
    case vb::vbSingle: case vb::vbDouble:
        asDouble = value.type() == vb::vbSingle ? double(value.singleValue()) : value.doubleValue();
        if (!vb::Decimal::fromDoubleShortest(*asDouble, exact))
            return vb::Variant(*asDouble);
        break;
    default:
        return std::nullopt;
    }
    const vb::Variant asItIs = asDouble ? vb::Variant(*asDouble) : vb::Variant(exact);
    if (adoType == adCurrency) {
        static const vb::Decimal largest = vb::Decimal::fromCurrencyScaled(std::numeric_limits<qint64>::max());
        const bool held = exact.normalized().scale() <= 4 && vb::Decimal::compare(exact.abs(), largest) <= 0;
        return held ? std::nullopt : std::optional<vb::Variant>(asItIs);
    }
    qint64 whole = 0;
    return exact.toInt64(whole) ? wholeNumber(whole) : asItIs;
}

} // namespace

vb::Variant cutToPlaces(const vb::Variant &value, int places)
{
    if (places >= 6)
        return value;
    if (value.type() == vb::vbDate) {
        QDate date;
        qint64 usecs = 0;
        vb::splitOleDateUsecs(value.dateValue(), date, usecs);
        const qint64 cut = cutUsecs(usecs, places);
        double ole = 0;
        if (cut == usecs || !vb::joinOleDateUsecs(date, cut, ole))
            return value;
        return vb::Variant::fromDate(ole);
    }
    std::optional<UnheldDay> day = unheldDay(value);
    if (!day || day->infinity != 0 || cutUsecs(day->usecOfDay, places) == day->usecOfDay)
        return value;
    day->usecOfDay = cutUsecs(day->usecOfDay, places);
    return vb::Variant(unheldText(*day, adDBTimeStamp));
}

QString doesNotFitText(const vb::Variant &value, const QString &fieldName)
{
    return QStringLiteral("Der Wert „%1“ passt nicht zum Typ des Feldes „%2“.").arg(shownValue(value), fieldName);
}

vb::Variant fromSql(const QVariant &value, int adoType)
{
    if (!value.isValid() || value.isNull())
        return vb::Variant::null();
    switch (adoType) {
    case adBoolean: {
        bool b = false;
        return booleanFrom(value, b) ? vb::Variant(b) : vb::Variant::fromQVariant(value);
    }
    case adTinyInt: case adUnsignedTinyInt: case adSmallInt: case adUnsignedSmallInt:
    case adInteger: case adUnsignedInt: case adBigInt: case adUnsignedBigInt:
        return integerFrom(value, adoType);
    case adSingle: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return vb::Variant::fromQVariant(value);
        // A store without types of its own (SQLite) holds any double in a column declared so:
        // one that a Single holds only as 0 or not at all stays a Double, so that where it is
        // written warns of what becomes of it.
        const vb::Variant exact(d);
        return lostBySingle(exact) ? exact : vb::Variant(float(d));
    }
    case adDouble: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? vb::Variant(d) : vb::Variant::fromQVariant(value);
    }
    case adCurrency:
        return currencyFrom(value);
    case adNumeric: case adDecimal: case adVarNumeric:
        return decimalFrom(value);
    case adDate: case adDBDate: case adDBTime: case adDBTimeStamp: case adFileTime:
        return dateFrom(value);
    case adBinary: case adVarBinary: case adLongVarBinary:
        return binaryFrom(value.toByteArray());
    case adGUID:
        if (value.metaType().id() == QMetaType::QByteArray && value.toByteArray().size() == 16)
            return vb::Variant(QUuid::fromRfc4122(value.toByteArray()).toString(QUuid::WithBraces).toUpper());
        return vb::Variant(value.toString());
    default:
        break;
    }
    if (isTextType(adoType)) {
        if (value.metaType().id() == QMetaType::QByteArray)
            return vb::Variant(vb::textFromUtf8(value.toByteArray()));
        return vb::Variant(value.toString());
    }
    return vb::Variant::fromQVariant(value);
}

QString unheldDayText(const vb::Variant &input, int adoType)
{
    const std::optional<UnheldDay> day = takesUnheldDay(adoType) ? unheldDay(vb::valueOf(input)) : std::nullopt;
    return day ? unheldText(*day, adoType) : QString();
}

vb::Variant coerce(const vb::Variant &input, const FieldInfo &field)
{
    const vb::Variant value = vb::valueOf(input);
    if (value.isEmpty() || value.isNull())
        return vb::Variant::null();
    // Outside the catch below, which would make a number of more digits than a run carries
    // one that does not fit.
    if (field.type == adNumeric || field.type == adDecimal || field.type == adVarNumeric)
        return exactColumnValue(value, field);
    if (field.takesAnyNumber && (isIntegerType(field.type) || field.type == adCurrency)) {
        if (const std::optional<vb::Variant> kept = numberAsItIs(value, field.type))
            return *kept;
    }
    try {
        if (field.holdsTruth) {
            if (const std::optional<qint16> truth = truthAsNumber(value))
                return field.type == adUnsignedTinyInt ? vb::Variant(quint8(*truth)) : vb::Variant(*truth);
        }
        switch (field.type) {
        case adBoolean:
            return vb::Variant(vb::CBool(value));
        case adUnsignedTinyInt:
            return vb::Variant(vb::CByte(value));
        case adTinyInt: case adSmallInt:
            return vb::Variant(vb::CInt(value));
        case adInteger:
            return vb::Variant(vb::CLng(value));
        // The unsigned columns hold twice the signed numbers of their width; a negative number
        // is left to the store, as it is for a signed column.
        case adUnsignedSmallInt: {
            const qint32 n = vb::CLng(value);
            if (n < -32768 || n > 65535)
                raiseDoesNotFit(value, field);
            return vb::Variant(n);
        }
        case adUnsignedInt: {
            const double d = vb::roundHalfEven(vb::CDbl(value));
            if (d < -2147483648.0 || d > 4294967295.0)
                raiseDoesNotFit(value, field);
            return vb::Variant::fromInt64(qint64(d));
        }
        case adBigInt: case adUnsignedBigInt: {
            qint64 whole = 0;
            if (exactWholeNumber(value, whole))
                return wholeNumber(whole);
            quint64 beyond = 0;
            if (field.type == adUnsignedBigInt && beyondSignedRange(value, beyond))
                return vb::Variant(vb::Decimal::fromUInt64(beyond));
            const double d = vb::roundHalfEven(vb::CDbl(value));
            if (std::fabs(d) > 9.2e18)
                raiseDoesNotFit(value, field);
            return vb::Variant::fromInt64(qint64(d));
        }
        case adSingle:
            if (value.type() != vb::vbSingle) {
                const double d = vb::CDbl(value);
                if (zeroedBySingle(d))
                    return vb::Variant(d);
            }
            return vb::Variant(vb::CSng(value));
        case adDouble:
            if (roundedByDouble(value))
                return value;
            return vb::Variant(vb::CDbl(value));
        case adCurrency:
            return vb::Variant(vb::CCur(value));
        case adDate: case adDBDate: case adDBTime: case adDBTimeStamp: case adFileTime:
            // A date of a day that no Date holds goes on as the text of its date, where the
            // column holds that day.
            if (std::optional<UnheldDay> day = takesUnheldDay(field.type) ? unheldDay(value) : std::nullopt) {
                if (!holdsDay(*day, field))
                    raiseDoesNotFit(value, field);
                day->usecOfDay = cutUsecs(day->usecOfDay, field.fractionDigits);
                return vb::Variant(unheldText(*day, field.type));
            }
            return cutToPlaces(vb::Variant(vb::CDate(value)), field.fractionDigits);
        case adBinary: case adVarBinary: case adLongVarBinary:
            if (value.isArray())
                return value;
            return binaryFrom(bytesOf(value));
        default:
            break;
        }
        const QString text = vb::CStr(value);
        if (field.declaredLength && longerThan(text, field.definedSize))
            raiseDoesNotFit(value, field);
        return vb::Variant(text);
    } catch (const vb::Error &) {
        raiseDoesNotFit(value, field);
    }
}

QVariant toSql(const vb::Variant &value, int adoType, DateBinding dates)
{
    if (value.isNull() || value.isEmpty()) {
        switch (adoType) {
        case adBoolean: return QVariant(QMetaType::fromType<bool>());
        case adTinyInt: case adUnsignedTinyInt: case adSmallInt: case adUnsignedSmallInt:
        case adInteger: case adUnsignedInt: return QVariant(QMetaType::fromType<int>());
        case adBigInt: case adUnsignedBigInt: return QVariant(QMetaType::fromType<qlonglong>());
        case adSingle: case adDouble: case adCurrency: case adNumeric: case adDecimal: case adVarNumeric:
            return QVariant(QMetaType::fromType<double>());
        case adDBDate: return QVariant(QMetaType::fromType<QDate>());
        case adDBTime: return QVariant(QMetaType::fromType<QTime>());
        case adDate: case adDBTimeStamp: return QVariant(QMetaType::fromType<QDateTime>());
        case adBinary: case adVarBinary: case adLongVarBinary: return QVariant(QMetaType::fromType<QByteArray>());
        default: return QVariant(QMetaType::fromType<QString>());
        }
    }
    switch (value.type()) {
    case vb::vbBoolean:
        return QVariant(value.boolValue());
    case vb::vbByte:
        return QVariant(int(value.byteValue()));
    case vb::vbInteger:
        return QVariant(int(value.integerValue()));
    case vb::vbLong:
        if (adoType == adBigInt || adoType == adUnsignedBigInt)
            return QVariant(qlonglong(value.longValue()));
        return QVariant(value.longValue());
    case vb::vbSingle:
        return QVariant(double(value.singleValue()));
    case vb::vbDouble:
        if ((adoType == adBigInt || adoType == adUnsignedBigInt || adoType == adUnsignedInt)
            && value.doubleValue() == std::floor(value.doubleValue()))
            return QVariant(qlonglong(value.doubleValue()));
        if (adoType == adSingle && zeroedBySingle(value.doubleValue()))
            return QVariant(0.0);
        return QVariant(value.doubleValue());
    case vb::vbCurrency:
        return QVariant(double(value.currencyScaled()) / 10000.0);
    case vb::vbDecimal: {
        // Whole numbers go to whole-number columns as such; every other exact number as a
        // Decimal, which the provider binds as its store takes one exactly (Provider::bindableValue).
        const vb::Decimal d = value.decimalValue();
        qint64 whole = 0;
        quint64 beyond = 0;
        if (isIntegerType(adoType) && d.toInt64(whole))
            return QVariant(qlonglong(whole));
        if (adoType == adUnsignedBigInt && d.toUInt64(beyond))
            return QVariant(qulonglong(beyond));
        if (adoType == adDouble || adoType == adSingle)
            return QVariant(d.toDouble());
        return QVariant::fromValue(d);
    }
    case vb::vbDate: {
        QDate date;
        qint64 usecs = 0;
        vb::splitOleDateUsecs(value.dateValue(), date, usecs);
        const bool allText = dates == DateBinding::IsoText || dates == DateBinding::TenThousandthsText;
        if (adoType == adDBDate)
            return allText ? QVariant(isoText(date, 0, true, false)) : QVariant(date);
        const bool text = allText || (dates == DateBinding::FractionsAsText && usecs % UsecsPerSecond != 0);
        if (text) {
            const int places = dates == DateBinding::TenThousandthsText ? 4 : 6;
            return QVariant(adoType == adDBTime ? isoText(date, usecs, false, true, places)
                                                : isoText(date, usecs, true, usecs != 0 || adoType != adDate, places));
        }
        // QTime and QDateTime hold the millisecond: a finer time is cut to it, never carried
        // into the next second or day.
        const int msecs = int(usecs / 1000);
        if (adoType == adDBTime)
            return QVariant(QTime::fromMSecsSinceStartOfDay(msecs));
        return QVariant(QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs), Qt::UTC));
    }
    case vb::vbArray:
        return QVariant(bytesOf(value));
    case vb::vbString: {
        qint64 whole = 0;
        if ((adoType == adBigInt || adoType == adUnsignedBigInt) && exactWholeNumber(value, whole))
            return QVariant(qlonglong(whole));
        quint64 beyond = 0;
        if (adoType == adUnsignedBigInt && beyondSignedRange(value, beyond))
            return QVariant(qulonglong(beyond));
        if (adoType == adDouble && exactWholeNumber(value, whole))
            return QVariant(double(whole));
        // A date of a day that no Date holds goes to a driver that takes dates natively as one,
        // to the millisecond it takes (cut, so that it stays in its day), and where dates go as
        // texts of the store's places as such a text.
        if ((dates == DateBinding::Native || dates == DateBinding::TenThousandthsText) && takesUnheldDay(adoType)) {
            if (const std::optional<UnheldDay> day = unheldDay(value); day && day->infinity == 0) {
                if (dates == DateBinding::TenThousandthsText)
                    return QVariant(adoType == adDBDate ? isoText(day->date, 0, true, false)
                                                        : isoText(day->date, day->usecOfDay, true, true, 4));
                if (adoType == adDBDate)
                    return QVariant(day->date);
                return QVariant(QDateTime(day->date, QTime::fromMSecsSinceStartOfDay(int(day->usecOfDay / 1000)),
                                          Qt::UTC));
            }
        }
        return QVariant(value.stringValue());
    }
    default:
        break;
    }
    return value.toQVariant();
}

bool bindsAsNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime: return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QDate: return !static_cast<const QDate *>(value.constData())->isValid();
    case QMetaType::QTime: return !static_cast<const QTime *>(value.constData())->isValid();
    case QMetaType::QUuid: return static_cast<const QUuid *>(value.constData())->isNull();
    default: return false;
    }
}

} // namespace ado::values
