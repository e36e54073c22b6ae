#include "platform/ado/ValueConversion.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <cmath>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/FieldInfo.h"
#include "platform/vb/Conversions.h"

namespace ado::values {

namespace {

double OleTimeOfDay(const QTime &t)
{
    return (t.msecsSinceStartOfDay()) / 86400000.0;
}

// Stored dates are wall-clock values: they pass between OLE dates and the drivers as date
// and time of day, never as an instant of the local time zone, in which a time of the
// spring-forward gap does not exist and would be lost or moved.
vb::Variant fromWallClock(const QDate &date, const QTime &time)
{
    double ole = 0;
    if (vb::oleDateFromDateTime(QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC), ole))
        return vb::Variant::fromDate(ole);
    return vb::Variant::null();
}

QTime timeFromText(QString text)
{
    // Fractions finer than milliseconds (SQLite, PostgreSQL) are cut to milliseconds.
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0)
        text = text.left(dot + 4).leftJustified(dot + 4, u'0');
    for (const QString &format : {QStringLiteral("HH:mm:ss.zzz"), QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return QTime();
}

vb::Variant dateFromText(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression separator(QStringLiteral("[ T]"));
    const qsizetype split = t.indexOf(separator);
    const QDate date = QDate::fromString(split < 0 ? t : t.left(split), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) {
        const QTime time = split < 0 ? QTime(0, 0) : timeFromText(t.mid(split + 1).trimmed());
        if (time.isValid())
            return fromWallClock(date, time);
    } else if (const QTime time = timeFromText(t); time.isValid()) {
        return vb::Variant::fromDate(OleTimeOfDay(time));
    }
    // Text that is no date stays as it is, so nothing is lost.
    return vb::Variant(text);
}

vb::Variant dateFrom(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        // A driver builds a local QDateTime, invalid in the gap, but with date and time as read.
        const QDateTime dt = value.toDateTime();
        if (dt.date().isValid())
            return fromWallClock(dt.date(), dt.time());
        break;
    }
    case QMetaType::QDate:
        if (value.toDate().isValid())
            return fromWallClock(value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QTime:
        return vb::Variant::fromDate(OleTimeOfDay(value.toTime()));
    case QMetaType::QString:
        return dateFromText(value.toString());
    default:
        break;
    }
    return vb::Variant::fromQVariant(value);
}

vb::Variant integerFrom(const QVariant &value, int adoType)
{
    bool ok = false;
    qint64 n = value.toLongLong(&ok);
    if (!ok) {
        const double d = value.toDouble(&ok);
        if (!ok)
            return vb::Variant::fromQVariant(value);
        if (d != std::floor(d) || std::fabs(d) > 9.2e18)
            return vb::Variant(d);
        n = qint64(d);
    }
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
    return vb::Variant::fromInt64(n);
}

vb::Variant decimalFrom(const QVariant &value)
{
    // Without a Decimal subtype: whole numbers as integers, up to four places exactly as
    // Currency, anything finer as Double.
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return vb::Variant::fromInt64(whole);
    const double d = value.toDouble(&ok);
    if (!ok)
        return vb::Variant::fromQVariant(value);
    const qsizetype dot = text.indexOf(u'.');
    qsizetype places = dot < 0 ? 0 : text.size() - dot - 1;
    if (dot >= 0) {
        while (places > 0 && text.at(dot + places) == u'0')
            --places;
    }
    if (places <= 4 && std::fabs(d) < 9.0e14)
        return vb::Variant::fromCurrencyScaled(qint64(std::llround(d * 10000.0)));
    return vb::Variant(d);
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

[[noreturn]] void raiseDoesNotFit(const vb::Variant &value, const FieldInfo &field)
{
    QString shown;
    try {
        shown = vb::CStr(value);
    } catch (const vb::Error &) {
        shown = value.typeName();
    }
    if (shown.size() > 60)
        shown = shown.left(57) + QStringLiteral("...");
    errors::raise(errors::MultipleStepFailed,
                  QStringLiteral("Der Wert „%1“ passt nicht zum Typ des Feldes „%2“.").arg(shown, field.name),
                  QStringLiteral("ADODB.Field"));
}

} // namespace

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
        return ok ? vb::Variant(float(d)) : vb::Variant::fromQVariant(value);
    }
    case adDouble: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? vb::Variant(d) : vb::Variant::fromQVariant(value);
    }
    case adCurrency: case adNumeric: case adDecimal: case adVarNumeric:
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
            return vb::Variant(QString::fromUtf8(value.toByteArray()));
        return vb::Variant(value.toString());
    }
    return vb::Variant::fromQVariant(value);
}

vb::Variant coerce(const vb::Variant &input, const FieldInfo &field)
{
    const vb::Variant value = vb::valueOf(input);
    if (value.isEmpty() || value.isNull())
        return vb::Variant::null();
    try {
        switch (field.type) {
        case adBoolean:
            return vb::Variant(vb::CBool(value));
        case adUnsignedTinyInt:
            return vb::Variant(vb::CByte(value));
        case adTinyInt: case adSmallInt: case adUnsignedSmallInt:
            return vb::Variant(vb::CInt(value));
        case adInteger: case adUnsignedInt:
            return vb::Variant(vb::CLng(value));
        case adBigInt: case adUnsignedBigInt: {
            const double d = vb::roundHalfEven(vb::CDbl(value));
            if (std::fabs(d) > 9.2e18)
                raiseDoesNotFit(value, field);
            return vb::Variant::fromInt64(qint64(d));
        }
        case adSingle:
            return vb::Variant(vb::CSng(value));
        case adDouble:
            return vb::Variant(vb::CDbl(value));
        case adCurrency:
            return vb::Variant(vb::CCur(value));
        case adNumeric: case adDecimal: case adVarNumeric:
            if (value.type() == vb::vbCurrency || value.type() == vb::vbLong || value.type() == vb::vbInteger
                || value.type() == vb::vbByte)
                return value;
            return vb::Variant(vb::CDbl(value));
        case adDate: case adDBDate: case adDBTime: case adDBTimeStamp: case adFileTime:
            return vb::Variant(vb::CDate(value));
        case adBinary: case adVarBinary: case adLongVarBinary:
            if (value.isArray())
                return value;
            return binaryFrom(bytesOf(value));
        default:
            break;
        }
        return vb::Variant(vb::CStr(value));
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
        if ((adoType == adBigInt || adoType == adUnsignedBigInt) && value.doubleValue() == std::floor(value.doubleValue()))
            return QVariant(qlonglong(value.doubleValue()));
        return QVariant(value.doubleValue());
    case vb::vbCurrency:
        return QVariant(double(value.currencyScaled()) / 10000.0);
    case vb::vbDate: {
        const double ole = value.dateValue();
        const QDateTime local = vb::dateTimeFromOleDate(ole);
        const QDateTime dt(local.date(), local.time(), Qt::UTC);
        if (adoType == adDBTime) {
            const QTime t = dt.time();
            return dates == DateBinding::IsoText ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant(t);
        }
        if (adoType == adDBDate) {
            const QDate d = dt.date();
            return dates == DateBinding::IsoText ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(d);
        }
        if (dates == DateBinding::IsoText) {
            const bool hasTime = dt.time() != QTime(0, 0);
            return QVariant(dt.toString(hasTime || adoType != adDate ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                     : QStringLiteral("yyyy-MM-dd")));
        }
        return QVariant(dt);
    }
    case vb::vbArray:
        return QVariant(bytesOf(value));
    case vb::vbString:
        return QVariant(value.stringValue());
    default:
        break;
    }
    return value.toQVariant();
}

} // namespace ado::values
