/*
 * Converts what an ODBC driver answers for one value into a QVariant. valueOfText picks a parser
 * by SQL type and sets unreadable when a date or time text does not fit its fixed layout;
 * approximateNumber picks a double or a float by the length the driver reported; isTextSqlType
 * tells the character types. The date and time parsers read fixed positions only, and valueOfText
 * is the only caller that combines them.
 */
#include "platform/ado/OdbcAnswers.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace ado::odbc {

namespace {

// "yyyy-MM-dd"; invalid for anything else.
QDate dateOfText(QStringView text)
{
    // The layout is checked before any number is read, so a nine-character text with a one-digit
    // month is refused here.
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return QDate();
    bool okYear = false, okMonth = false, okDay = false;
    const int year = text.left(4).toInt(&okYear);
    const int month = text.mid(5, 2).toInt(&okMonth);
    const int day = text.mid(8, 2).toInt(&okDay);
    // QDate refuses parts out of range, so a month 13 or a day 0 gives an invalid date even when
    // all three numbers parse.
    return okYear && okMonth && okDay ? QDate(year, month, day) : QDate();
}

// "HH:mm:ss" with up to three places of a second; invalid for anything else.
QTime timeOfText(QStringView text)
{
    if (text.size() < 8 || text.at(2) != u':' || text.at(5) != u':')
        return QTime();
    bool okHour = false, okMinute = false, okSecond = false;
    const int hour = text.left(2).toInt(&okHour);
    const int minute = text.mid(3, 2).toInt(&okMinute);
    const int second = text.mid(6, 2).toInt(&okSecond);
    int msec = 0;
    if (text.size() > 8) {
        // A dot must follow the seconds and at least one digit must follow the dot.
        if (text.at(8) != u'.' || text.size() == 9)
            return QTime();
        bool okFraction = false;
        const QStringView fraction = text.mid(9);
        const int value = fraction.left(3).toInt(&okFraction);
        if (!okFraction)
            return QTime();
        // The digits are scaled to milliseconds by how many there are: ".5" gives 5 × 100 = 500,
        // ".05" gives 5 × 10 = 50, and ".123456" keeps "123" with factor 1, which drops the digits
        // past the third.
        msec = value * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
    }
    return okHour && okMinute && okSecond ? QTime(hour, minute, second, msec) : QTime();
}

// "yyyy-MM-dd[ HH:mm:ss[.zzz]]" (or with a "T" between), without a time zone: the date and
// time stand as the file holds them, whatever the local clock skips.
QVariant dateTimeOfText(QStringView text, bool &unreadable)
{
    const QDate date = dateOfText(text.left(10));
    // A text of the date alone stands for midnight of that day.
    const QTime time = text.size() > 10 ? timeOfText(text.mid(11)) : QTime(0, 0);
    unreadable = !date.isValid() || !time.isValid()
                 || (text.size() > 10 && text.at(10) != u' ' && text.at(10) != u'T');
    // Built in UTC, so no local daylight-saving rule moves or drops the wall-clock time. When
    // unreadable, the variant is a null QDateTime, so the value keeps its type.
    return unreadable ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(QDateTime(date, time, Qt::UTC));
}

} // namespace

QVariant approximateNumber(const void *buffer, long long length)
{
    // The length decides the type: 8 bytes are a double and 4 a float; any other length gives an
    // invalid QVariant.
    if (length == sizeof(double)) {
        double d = 0;
        std::memcpy(&d, buffer, sizeof d);
        return QVariant(d);
    }
    if (length == sizeof(float)) {
        float f = 0;
        std::memcpy(&f, buffer, sizeof f);
        return QVariant(f);
    }
    return QVariant();
}

bool isTextSqlType(int sqlType)
{
    switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_LONGVARCHAR: case SQL_WCHAR: case SQL_WVARCHAR: case SQL_WLONGVARCHAR:
        return true;
    default:
        return false;
    }
}

QVariant valueOfText(int sqlType, const QString &text, bool &unreadable)
{
    unreadable = false;
    // Parsing works on the trimmed text, while the default case at the end returns the original,
    // untrimmed text.
    const QStringView t = QStringView(text).trimmed();
    switch (sqlType) {
    case SQL_BIT:
        if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0)
            return QVariant(false);
        break;
    // toLongLong refuses "1.0" or an empty text; such a value then falls out of the switch and is
    // kept as text.
    case SQL_TINYINT: case SQL_SMALLINT: case SQL_INTEGER: case SQL_BIGINT: {
        bool ok = false;
        const qlonglong whole = t.toLongLong(&ok);
        if (ok)
            return QVariant(whole);
        break;
    }
    case SQL_TYPE_DATE: case SQL_DATE: {
        // A driver may answer a date column with a date and a time (MDBTools: a Jet date/time
        // formatted "Short Date", which does hold times): the time is kept.
        if (t.size() > 10)
            return dateTimeOfText(t, unreadable);
        const QDate date = dateOfText(t);
        unreadable = !date.isValid();
        return unreadable ? QVariant(QMetaType::fromType<QDate>()) : QVariant(date);
    }
    case SQL_TYPE_TIME: case SQL_TIME: {
        const QTime time = timeOfText(t);
        unreadable = !time.isValid();
        return unreadable ? QVariant(QMetaType::fromType<QTime>()) : QVariant(time);
    }
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP:
        return dateTimeOfText(t, unreadable);
    default:
        break;
    }
    // A Bit or whole-number text that did not parse ends here with unreadable still false, as
    // every type without a case of its own does.
    return QVariant(text);
}

} // namespace ado::odbc
