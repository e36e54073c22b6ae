/*
 * Implements the VBScript clock and date builtins on CalendarDate, a date paired with whole
 * seconds since midnight. The clock functions read the current time through now() and keep its
 * date, its time or both. The part functions go through datePart, which tests for Null before
 * converting with dateArg. DateSerial and TimeSerial build values from whole-number parts and
 * carry any overflow into the next unit. The name and format functions take their texts from
 * regionalLocale() or the regional settings.
 */
#include "platform/script/vbscript/builtins/DateFunctions.h"

#include <QTime>

#include "platform/script/vbscript/builtins/CalendarDate.h"
#include "platform/script/vbscript/builtins/RegionalLocale.h"

#include <QDateTime>

#include "platform/vb/RegionalSettings.h"

namespace script::vbs::builtins {

namespace {

using vb::Variant;

CalendarDate now()
{
    const QDateTime current = QDateTime::currentDateTime();
    // Integer division drops the milliseconds: 13:05:07.900 gives 47107 seconds, so Now and Time
    // never hold a fraction of a second.
    return CalendarDate{current.date(), current.time().msecsSinceStartOfDay() / 1000};
}

// One part of a date argument as Integer; Null gives Null.
template<typename Part>
Variant datePart(Args &args, Part part)
{
    // Null is tested before dateArg converts anything, so Year(Null) answers Null.
    if (plain(args, 0).isNull())
        return Variant::null();
    // The part is narrowed to qint16 so that the result has the Integer subtype.
    return Variant(qint16(part(dateArg(args, 0))));
}

// A whole-number part for DateSerial and TimeSerial: Integer range, else error 6.
int serialArg(Args &args, qsizetype i)
{
    return vb::CInt(plain(args, i));
}

Variant timeOfDay(int seconds)
{
    // A time alone is a fraction of one day with no whole part: 43200 seconds is 0.5, noon.
    return Variant::fromDate(seconds / 86400.0);
}

QString shortTime(int seconds)
{
    // Hours and minutes are zero-padded to two digits around the regional separator, seconds are
    // dropped and hours are not folded to 12: 47107 seconds gives "13:05" with a colon.
    const QChar separator = vb::RegionalSettings::current().timeSeparator;
    return QStringLiteral("%1%2%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(separator)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

Variant Now(BuiltinContext &, Args &) { return now().toVariant(); }
// Today's date with the time set to midnight.
Variant Date(BuiltinContext &, Args &) { return CalendarDate{now().date, 0}.toVariant(); }
// The time of day only, with no date part.
Variant Time(BuiltinContext &, Args &) { return timeOfDay(now().seconds); }
// Seconds since midnight, with their fraction, as a Single.
Variant Timer(BuiltinContext &, Args &) { return Variant(float(QTime::currentTime().msecsSinceStartOfDay() / 1000.0)); }

Variant Year(BuiltinContext &, Args &args) { return datePart(args, [](const CalendarDate &d) { return d.date.year(); }); }
Variant Month(BuiltinContext &, Args &args) { return datePart(args, [](const CalendarDate &d) { return d.date.month(); }); }
Variant Day(BuiltinContext &, Args &args) { return datePart(args, [](const CalendarDate &d) { return d.date.day(); }); }
Variant Hour(BuiltinContext &, Args &args) { return datePart(args, [](const CalendarDate &d) { return d.hour(); }); }
Variant Minute(BuiltinContext &, Args &args) { return datePart(args, [](const CalendarDate &d) { return d.minute(); }); }
Variant Second(BuiltinContext &, Args &args) { return datePart(args, [](const CalendarDate &d) { return d.second(); }); }

Variant Weekday(BuiltinContext &, Args &args)
{
    // The first-day argument is converted before the Null test, so any error from it comes even
    // when the date is Null.
    const int firstDay = firstDayOfWeekArg(args, 1);
    if (plain(args, 0).isNull())
        return Variant::null();
    return Variant(qint16(weekdayFrom(dateArg(args, 0).date, firstDay)));
}

Variant DateSerial(BuiltinContext &, Args &args)
{
    int year = serialArg(args, 0);
    const int month = serialArg(args, 1);
    const int day = serialArg(args, 2);
    // Two-digit years: 0-29 are 2000-2029, 30-99 are 1930-1999.
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Months and days beyond their range carry over: DateSerial(2004, 3, 0) is 29 Feb.
    const int months = year * 12 + (month - 1);
    // Floor division, because C++ division truncates towards zero. DateSerial(2004, 0, 1) gives
    // months 24047, which is 2003 whole years and month 12, so 1 Dec 2003.
    const int wholeYears = months >= 0 ? months / 12 : (months - 11) / 12;
    const QDate first(wholeYears, months - wholeYears * 12 + 1, 1);
    // The month is always 1 to 12 here. Only a year QDate cannot hold, such as year 0, is
    // rejected.
    if (!first.isValid())
        raise(vb::InvalidProcedureCall);
    // Days carry by counting from the first of the month: day 0 is the day before it, and day 32
    // runs into the next month.
    return CalendarDate{first.addDays(day - 1), 0}.toVariant();
}

Variant TimeSerial(BuiltinContext &, Args &args)
{
    // The hour is widened to qint64 before multiplying. Minutes times 60 stays in int because each
    // part is already in Integer range.
    const qint64 seconds = qint64(serialArg(args, 0)) * 3600 + serialArg(args, 1) * 60 + serialArg(args, 2);
    // A time that overflows a day becomes a date and time, negative ones count back from
    // 30 Dec 1899 (TimeSerial(-1, 0, 0) is 29 Dec 1899 23:00).
    if (seconds >= 0 && seconds < 86400)
        return timeOfDay(int(seconds));
    // Totals outside one day, including exactly 86400, become a full date and time counted from
    // the base date.
    return CalendarDate::fromLinearSeconds(seconds).toVariant();
}

Variant DateValue(BuiltinContext &, Args &args)
{
    if (plain(args, 0).isNull())
        return Variant::null();
    // Only the date part is kept; the time becomes midnight.
    return CalendarDate{dateArg(args, 0).date, 0}.toVariant();
}

Variant TimeValue(BuiltinContext &, Args &args)
{
    if (plain(args, 0).isNull())
        return Variant::null();
    // Only the time part is kept, as a fraction of a day.
    return timeOfDay(dateArg(args, 0).seconds);
}

Variant MonthName(BuiltinContext &, Args &args)
{
    const int month = rangedArg(args, 0, 1, 12);
    const bool abbreviate = boolArg(args, 1, false);
    // Standalone month names are the form used for a name on its own, not inside a date.
    return Variant(regionalLocale().standaloneMonthName(month, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

Variant WeekdayName(BuiltinContext &, Args &args)
{
    const int weekday = rangedArg(args, 0, 1, 7);
    const bool abbreviate = boolArg(args, 1, false);
    // Unlike Weekday, the names count from the system's first day unless told otherwise.
    const int firstDay = has(args, 2) ? firstDayOfWeekArg(args, 2) : systemFirstDayOfWeek();
    // Shifts by the first day: with firstDay 2 (Monday) and weekday 1, (1 + 0) % 7 + 1 = 2,
    // Monday.
    const int vbDay = (firstDay - 1 + weekday - 1) % 7 + 1;   // 1 = Sunday
    // QLocale numbers Monday 1 to Sunday 7, so Sunday moves from 1 to 7 and every other day drops
    // by one.
    const int qtDay = vbDay == 1 ? 7 : vbDay - 1;             // 7 = Sunday
    return Variant(regionalLocale().standaloneDayName(qtDay, abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

Variant FormatDateTime(BuiltinContext &, Args &args)
{
    const int format = has(args, 1) ? rangedArg(args, 1, 0, 4) : 0;
    // The serial value is kept whole for the general format and split into a date and seconds for
    // the other formats.
    const double value = vb::CDate(plain(args, 0)).value;
    const CalendarDate date = CalendarDate::fromOleDate(value);
    switch (format) {
    case 1: // vbLongDate
        return Variant(regionalLocale().toString(date.date, QLocale::LongFormat));
    case 2: // vbShortDate
        return Variant(vb::shortDateText(date.date));
    case 3: // vbLongTime
        // The seconds alone as a day fraction, so the text shows no date.
        return Variant(vb::formatDate(date.seconds / 86400.0));
    case 4: // vbShortTime, always 24 hours
        return Variant(shortTime(date.seconds));
    default: // vbGeneralDate: what CStr writes
        return Variant(vb::formatDate(value));
    }
}

} // namespace script::vbs::builtins
