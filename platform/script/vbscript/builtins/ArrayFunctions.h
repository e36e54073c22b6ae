#pragma once

#include "platform/script/vbscript/Builtins.h"

// Array building, bounds and filtering; Split and Join, which turn texts into arrays and back.
namespace script::vbs::builtins {

vb::Variant Array(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant UBound(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant LBound(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Filter(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Split(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Join(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
