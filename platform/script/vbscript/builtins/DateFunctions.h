/*
 * Declares the clock, date-part, date-building and date-text builtins. Each takes the builtin
 * context and the call's argument list and answers a Variant.
 */
#pragma once

#include "platform/script/vbscript/Builtins.h"

// The clock, date parts, building dates from parts and date texts.
namespace script::vbs::builtins {

vb::Variant Now(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Date(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Time(BuiltinContext &, QList<vb::Variant> &args);
// Unlike Now and Time, Timer keeps the fraction of a second and answers a Single.
vb::Variant Timer(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Year(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Month(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Day(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Hour(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Minute(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Second(BuiltinContext &, QList<vb::Variant> &args);
// Counts from the first day given as the second argument; WeekdayName instead falls back to the
// system's first day.
vb::Variant Weekday(BuiltinContext &, QList<vb::Variant> &args);
// Two-digit years are read as 1930 to 2029, and parts beyond their range carry over.
vb::Variant DateSerial(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant DateValue(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant TimeSerial(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant TimeValue(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant MonthName(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant WeekdayName(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant FormatDateTime(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
