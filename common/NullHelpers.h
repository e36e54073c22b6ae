#pragma once

#include "common/CommonGlobal.h"
#include "platform/vb/Variant.h"

namespace common {

// Null handling of values read from recordsets. value may be a field object: its value is
// read through its default member. Reading a field at the end of its recordset (error
// 3021) gives the default; any other failure gives a neutral value of the default's type
// ("0" for numbers, the current date for dates, "" otherwise), which is also written into
// the caller's default.

// The default when value is Null, otherwise value.
DRC_COMMON_EXPORT vb::Variant Nz(const vb::Variant &value, vb::Variant &defaultValue);
DRC_COMMON_EXPORT vb::Variant Nz(const vb::Variant &value, const vb::Variant &defaultValue);

// value := Nz(value, default) (written back). Then a text: the default trimmed when value
// is blank, value trimmed otherwise.
DRC_COMMON_EXPORT vb::Variant NzTrim(vb::Variant &value, vb::Variant &defaultValue);
DRC_COMMON_EXPORT vb::Variant NzTrim(const vb::Variant &value, const vb::Variant &defaultValue);

// NzTrim; the default unchanged when that fails.
DRC_COMMON_EXPORT vb::Variant NzTrimSafe(vb::Variant &value, vb::Variant &defaultValue);
DRC_COMMON_EXPORT vb::Variant NzTrimSafe(const vb::Variant &value, const vb::Variant &defaultValue);

} // namespace common
