#pragma once

#include <QDate>

#include "platform/vb/VbGlobal.h"

namespace vb {

// splitOleDate and joinOleDate with the fractions of a second, as stores keep dates. A Date,
// a Double of days, holds its time of day to the microsecond within 65,536 days of day 0
// (from 26 July 1720 to 4 June 2079); further off its steps are coarser, and a time is joined
// and split to the millisecond, which a Date holds on every day from the year 100 to 9999: a
// finer fraction is cut to it, never rounded into the next second, day or year. A split time
// is the unit the Double stands for, or where it stands for none (a script's reckoning), the
// unit before. joinOleDateUsecs refuses (false) a date outside the range VB accepts.
DRC_VB_EXPORT void splitOleDateUsecs(double oleDate, QDate &date, qint64 &usecOfDay);
DRC_VB_EXPORT bool joinOleDateUsecs(const QDate &date, qint64 usecOfDay, double &oleDate);

} // namespace vb
