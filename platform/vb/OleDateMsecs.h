#pragma once

#include <QDate>

#include "platform/vb/VbGlobal.h"

namespace vb {

// splitOleDate and joinOleDate to the millisecond, as stores keep dates. joinOleDateMsecs
// refuses (false) a date outside the range VB accepts.
DRC_VB_EXPORT void splitOleDateMsecs(double oleDate, QDate &date, int &msecOfDay);
DRC_VB_EXPORT bool joinOleDateMsecs(const QDate &date, int msecOfDay, double &oleDate);

} // namespace vb
