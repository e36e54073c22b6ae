/*
 * Converts between VB's OLE dates, counted in days from dayZero, and CalendarDate's day and second
 * of the day. It also reads date and first-day-of-week arguments.
 */
#include "platform/script/vbscript/builtins/CalendarDate.h"

#include "platform/script/vbscript/builtins/RegionalLocale.h"

#include "platform/vb/Conversions.h"

namespace script::vbs::builtins {

namespace {

const QDate dayZero(1899, 12, 30);

} // namespace

CalendarDate CalendarDate::fromOleDate(double oleDate)
{
    CalendarDate result;
    vb::splitOleDate(oleDate, result.date, result.seconds);
    return result;
}

CalendarDate CalendarDate::fromLinearSeconds(qint64 seconds)
{
    // floorDiv keeps the second of the day in 0..86399 before day zero: -1 gives day -1 and 86399,
    // which is 29 Dec 1899 23:59:59.
    const qint64 day = floorDiv(seconds, 86400);
    return CalendarDate{dayZero.addDays(day), int(seconds - day * 86400)};
}

qint64 CalendarDate::dayNumber() const
{
    return dayZero.daysTo(date);
}

vb::Variant CalendarDate::toVariant() const
{
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        raise(vb::InvalidProcedureCall);
    return vb::Variant::fromDate(vb::joinOleDate(date, seconds));
}

CalendarDate dateArg(Args &args, qsizetype i)
{
    return CalendarDate::fromOleDate(vb::CDate(plain(args, i)).value);
}

int vbWeekday(const QDate &date)
{
    // Sunday, Qt's 7, gives 7 % 7 + 1 = 1, and Monday's 1 gives 2.
    return date.dayOfWeek() % 7 + 1;   // Qt: Monday 1 .. Sunday 7
}

int systemFirstDayOfWeek()
{
    // Qt::DayOfWeek uses Qt's Monday 1 .. Sunday 7 numbering, mapped the same way as vbWeekday.
    return int(regionalLocale().firstDayOfWeek()) % 7 + 1;
}

int firstDayOfWeekArg(Args &args, qsizetype i)
{
    if (!has(args, i))
        return 1;
    const int day = rangedArg(args, i, 0, 7);
    // 0 becomes the locale's first day, so the result is 1..7; rangedArg has already raised for
    // other values.
    return day == 0 ? systemFirstDayOfWeek() : day;
}

} // namespace script::vbs::builtins
