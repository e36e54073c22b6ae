#pragma once

#include <QDate>

#include "platform/script/vbscript/builtins/Arguments.h"

// A VB date taken apart into calendar day and second of the day, for the date functions'
// arithmetic. Works on the calendar alone, without time zones, so that a day that has a
// daylight-saving switch in the local zone still has 24 hours here.
namespace script::vbs::builtins {

struct CalendarDate
{
    QDate date;
    int seconds = 0;   // of the day, 0 .. 86399

    // Rounded to whole seconds, as VB's date parts are.
    static CalendarDate fromOleDate(double oleDate);
    // Seconds counted on one line from 30 Dec 1899 00:00, for interval arithmetic.
    static CalendarDate fromLinearSeconds(qint64 seconds);

    qint64 dayNumber() const;   // days since 30 Dec 1899
    qint64 linearSeconds() const { return dayNumber() * 86400 + seconds; }
    // Error 5 when the result lies outside the dates VB knows (100 .. 9999).
    vb::Variant toVariant() const;

    int hour() const { return seconds / 3600; }
    int minute() const { return seconds / 60 % 60; }
    int second() const { return seconds % 60; }
};

// Division rounding towards minus infinity, for counting boundaries before day zero.
inline qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// The date argument at i (Null must have been checked by the caller).
CalendarDate dateArg(Args &args, qsizetype i);

// VB numbers weekdays 1 (vbSunday) .. 7 (vbSaturday).
int vbWeekday(const QDate &date);
// The day's place in a week that begins on firstDay (1..7).
inline int weekdayFrom(const QDate &date, int firstDay) { return (vbWeekday(date) - firstDay + 7) % 7 + 1; }

// A first-day-of-week argument: 1..7, or 0 for the system's; absent gives vbSunday.
int firstDayOfWeekArg(Args &args, qsizetype i);
int systemFirstDayOfWeek();

} // namespace script::vbs::builtins
