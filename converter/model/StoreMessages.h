#pragma once

#include <QString>

// Failures of the live store that have German texts of their own.
namespace converter {

// Outlook contact folders are not served by this build; every operation on an Outlook
// store fails with this error (number 3251, "Database").
[[noreturn]] void raiseOutlookNotAvailable();

// A table or column name that the store cannot put into its SQL (error 5).
[[noreturn]] void raiseNameNotUsable(const QString &name);

} // namespace converter
