#pragma once

#include <QLocale>

namespace script::vbs::builtins {

// The locale for what the regional settings do not hold themselves (month and weekday
// names, the long date, the currency sign, the first day of the week): German under the
// German settings, US English under the English ones, the system's locale otherwise.
QLocale regionalLocale();

} // namespace script::vbs::builtins
