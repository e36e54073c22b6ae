#pragma once

#include "platform/script/vbscript/Builtins.h"

// Calendar arithmetic by interval ("yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s").
namespace script::vbs::builtins {

vb::Variant DateAdd(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant DateDiff(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant DatePart(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
