#pragma once

#include <QString>

// Failures of the live store that have German texts of their own.
namespace converter {

// A table or column name that the store cannot put into its SQL (error 5).
[[noreturn]] void raiseNameNotUsable(const QString &name);

} // namespace converter
