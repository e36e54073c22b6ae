/*
 * Implements DateAdd, DateDiff and DatePart on CalendarDate, so every step counts calendar days
 * and seconds of the day. intervalArg reads the interval code without regard to case.
 * firstDayOfWeekArg and firstWeekArg read the week rules. weekStart, firstWeekStart and weekOfYear
 * count calendar weeks. Each function reads and checks all its other arguments before testing the
 * dates for Null, so a bad interval or week rule raises even when a date is Null.
 */
#include "platform/script/vbscript/builtins/DateArithmetic.h"

#include "platform/script/vbscript/builtins/CalendarDate.h"

#include <limits>

namespace script::vbs::builtins {

namespace {

using vb::Variant;

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// The names are compared whole, so "ww" and "w" never match each other. Any other name raises
// invalid procedure call.
Interval intervalArg(Args &args, qsizetype i)
{
    const QString name = textArg(args, i);
    static const struct { const char *name; Interval interval; } names[] = {
        {"yyyy", Interval::Year}, {"q", Interval::Quarter}, {"m", Interval::Month},
        {"y", Interval::DayOfYear}, {"d", Interval::Day}, {"w", Interval::Weekday},
        {"ww", Interval::Week}, {"h", Interval::Hour}, {"n", Interval::Minute},
        {"s", Interval::Second},
    };
    for (const auto &entry : names) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.interval;
    }
    raise(vb::InvalidProcedureCall);
}

enum FirstWeek { UseSystem = 0, FirstJan1 = 1, FirstFourDays = 2, FirstFullWeek = 3 };

int firstWeekArg(Args &args, qsizetype i)
{
    // An absent rule means vbFirstJan1; values outside 0..3 raise through rangedArg.
    const int rule = has(args, i) ? rangedArg(args, i, 0, 3) : FirstJan1;
    if (rule != UseSystem)
        return rule;
    // Where weeks begin on Monday the system counts weeks as ISO 8601 does.
    return systemFirstDayOfWeek() == 2 ? FirstFourDays : FirstJan1;
}

// The first day of the week that holds date.
QDate weekStart(const QDate &date, int firstDay)
{
    // Steps back 0..6 days. With firstDay vbMonday (2), a Sunday (1) goes back (1 - 2 + 7) % 7 = 6
    // days.
    return date.addDays(-((vbWeekday(date) - firstDay + 7) % 7));
}

QDate firstWeekStart(int year, int firstDay, int rule)
{
    const QDate january1(year, 1, 1);
    const QDate start = weekStart(january1, firstDay);
    // 1 Jan 2021 is a Friday. With Monday weeks, start is 28 Dec 2020 and 7 - 4 = 3 days lie in
    // the new year, so FirstFourDays moves week 1 to 4 Jan.
    const qint64 daysInNewYear = 7 - start.daysTo(january1);
    switch (rule) {
    case FirstFourDays: return daysInNewYear >= 4 ? start : start.addDays(7);
    case FirstFullWeek: return daysInNewYear == 7 ? start : start.addDays(7);
    default: return start;
    }
}

int weekOfYear(const QDate &date, int firstDay, int rule)
{
    QDate start = firstWeekStart(date.year(), firstDay, rule);
    // Under FirstFourDays with Monday weeks, 2 Jan 2021 falls before 4 Jan. It counts from 30 Dec
    // 2019, 369 days back, which makes it week 369 / 7 + 1 = 53.
    if (date < start) {
        // Still in the last week of the year before.
        start = firstWeekStart(date.year() - 1, firstDay, rule);
    } else if (rule == FirstFourDays) {
        // The last days of December may belong to week 1 of the next year.
        const QDate next = firstWeekStart(date.year() + 1, firstDay, rule);
        // Only FirstFourDays moves late December into the next year; the other rules keep those
        // days in the old year's last week.
        if (date >= next)
            return 1;
    }
    return int(start.daysTo(date) / 7) + 1;
}

} // namespace

Variant DateAdd(BuiltinContext &, Args &args)
{
    const Interval interval = intervalArg(args, 0);
    // The number is read before the Null check, so a Null number raises even when the date is
    // Null.
    const qint32 number = longArg(args, 1);
    if (plain(args, 2).isNull())
        return Variant::null();
    CalendarDate date = dateArg(args, 2);
    qint64 months = 0;
    qint64 seconds = 0;
    switch (interval) {
    // Years and quarters become months, multiplied in 64 bits so that a large number cannot
    // overflow before the range check. 29 Feb 2024 plus one "yyyy" gives 28 Feb 2025.
    case Interval::Year: months = qint64(number) * 12; break;
    case Interval::Quarter: months = qint64(number) * 3; break;
    case Interval::Month: months = number; break;
    case Interval::DayOfYear:
    case Interval::Day:
    // "y", "d" and "w" all add plain calendar days.
    case Interval::Weekday: date.date = date.date.addDays(number); break;
    case Interval::Week: date.date = date.date.addDays(qint64(number) * 7); break;
    case Interval::Hour: seconds = qint64(number) * 3600; break;
    case Interval::Minute: seconds = qint64(number) * 60; break;
    case Interval::Second: seconds = number; break;
    }
    // 120000 months is 10000 years, so no result inside years 100..9999 is lost by the range
    // check, and the int cast below cannot overflow.
    if (months != 0) {
        // No date in range lies that many months away.
        if (months > 120000 || months < -120000)
            raise(vb::InvalidProcedureCall);
        // The day stays, or becomes the month's last day: 31 Jan + 1 month is 29 Feb in a
        // leap year.
        date.date = date.date.addMonths(int(months));
    }
    // Time intervals go through the linear second count, so 23:00 plus 2 hours becomes 01:00 the
    // next day. Month and day intervals keep the time of day.
    if (seconds != 0)
        date = CalendarDate::fromLinearSeconds(date.linearSeconds() + seconds);
    return date.toVariant();
}

Variant DateDiff(BuiltinContext &, Args &args)
{
    const Interval interval = intervalArg(args, 0);
    const int firstDay = firstDayOfWeekArg(args, 3);
    firstWeekArg(args, 4);   // checked, though counting weeks between dates does not need it
    if (plain(args, 1).isNull() || plain(args, 2).isNull())
        return Variant::null();
    const CalendarDate from = dateArg(args, 1);
    const CalendarDate to = dateArg(args, 2);
    const auto months = [](const CalendarDate &d) { return qint64(d.date.year()) * 12 + d.date.month() - 1; };
    qint64 result = 0;
    // "w" divides by 7, which truncates towards zero, so -10 days gives -1. The time counts use
    // floorDiv so that crossings before day zero still count. Dec 2023 to Jan 2024 is 1 month, and
    // also 1 quarter (24287 / 3 = 8095, then 24288 / 3 = 8096).
    switch (interval) {
    // Counts calendar years crossed, so 31 Dec to 1 Jan is 1.
    case Interval::Year: result = to.date.year() - from.date.year(); break;
    case Interval::Quarter: result = months(to) / 3 - months(from) / 3; break;
    case Interval::Month: result = months(to) - months(from); break;
    case Interval::DayOfYear:
    case Interval::Day: result = from.date.daysTo(to.date); break;
    // Whole weeks between the two days.
    case Interval::Weekday: result = from.date.daysTo(to.date) / 7; break;
    // Calendar weeks: how many first days of the week lie between the two.
    case Interval::Week: result = weekStart(from.date, firstDay).daysTo(weekStart(to.date, firstDay)) / 7; break;
    // Hours and minutes count the boundaries crossed: 10:59 to 11:00 is one hour.
    case Interval::Hour: result = floorDiv(to.linearSeconds(), 3600) - floorDiv(from.linearSeconds(), 3600); break;
    case Interval::Minute: result = floorDiv(to.linearSeconds(), 60) - floorDiv(from.linearSeconds(), 60); break;
    case Interval::Second: result = to.linearSeconds() - from.linearSeconds(); break;
    }
    // Dates about a century apart are some 3.2e9 seconds apart, beyond a Long, so such a "s" count
    // raises Overflow.
    if (result < std::numeric_limits<qint32>::min() || result > std::numeric_limits<qint32>::max())
        raise(vb::Overflow);
    return Variant(qint32(result));
}

Variant DatePart(BuiltinContext &, Args &args)
{
    const Interval interval = intervalArg(args, 0);
    const int firstDay = firstDayOfWeekArg(args, 2);
    const int firstWeek = firstWeekArg(args, 3);
    if (plain(args, 1).isNull())
        return Variant::null();
    const CalendarDate date = dateArg(args, 1);
    int part = 0;
    switch (interval) {
    case Interval::Year: part = date.date.year(); break;
    case Interval::Quarter: part = (date.date.month() - 1) / 3 + 1; break;
    case Interval::Month: part = date.date.month(); break;
    case Interval::DayOfYear: part = date.date.dayOfYear(); break;
    case Interval::Day: part = date.date.day(); break;
    // The day's place in the week from firstDay: with vbMonday, a Sunday is 7.
    case Interval::Weekday: part = weekdayFrom(date.date, firstDay); break;
    case Interval::Week: part = weekOfYear(date.date, firstDay, firstWeek); break;
    case Interval::Hour: part = date.hour(); break;
    case Interval::Minute: part = date.minute(); break;
    case Interval::Second: part = date.second(); break;
    }
    // Every part fits in 16 bits, and the result is an Integer.
    return Variant(qint16(part));
}

} // namespace script::vbs::builtins
