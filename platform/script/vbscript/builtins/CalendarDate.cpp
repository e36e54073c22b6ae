#include "platform/script/vbscript/builtins/CalendarDate.h"

#include "platform/script/vbscript/builtins/RegionalLocale.h"

#include <cmath>

namespace script::vbs::builtins {

namespace {

const QDate dayZero(1899, 12, 30);

} // namespace

CalendarDate CalendarDate::fromOleDate(double oleDate)
{
    // Whole days count toward zero; the fraction is the time forward from that day's
    // midnight whatever the sign (-1.25 is 29 Dec 1899 06:00).
    qint64 day = qint64(std::trunc(oleDate));
    qint64 seconds = std::llround(std::fabs(oleDate - double(day)) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++day;
    }
    return CalendarDate{dayZero.addDays(day), int(seconds)};
}

CalendarDate CalendarDate::fromLinearSeconds(qint64 seconds)
{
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
    const qint64 day = dayNumber();
    const double fraction = seconds / 86400.0;
    return vb::Variant::fromDate(day >= 0 ? double(day) + fraction : double(day) - fraction);
}

CalendarDate dateArg(Args &args, qsizetype i)
{
    return CalendarDate::fromOleDate(vb::CDate(plain(args, i)).value);
}

int vbWeekday(const QDate &date)
{
    return date.dayOfWeek() % 7 + 1;   // Qt: Monday 1 .. Sunday 7
}

int systemFirstDayOfWeek()
{
    return int(regionalLocale().firstDayOfWeek()) % 7 + 1;
}

int firstDayOfWeekArg(Args &args, qsizetype i)
{
    if (!has(args, i))
        return 1;
    const int day = rangedArg(args, i, 0, 7);
    return day == 0 ? systemFirstDayOfWeek() : day;
}

} // namespace script::vbs::builtins
