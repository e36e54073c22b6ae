#pragma once

#include "platform/script/vbscript/Builtins.h"

// MsgBox through the process-wide prompt service.
namespace script::vbs::builtins {

vb::Variant MsgBox(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
