#pragma once

#include "platform/script/vbscript/Builtins.h"

// Numeric functions and the random-number generator.
namespace script::vbs::builtins {

vb::Variant Fix(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Int(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Round(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Abs(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Sgn(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Sqr(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Exp(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Log(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Sin(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Cos(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Tan(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Atn(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Rnd(BuiltinContext &, QList<vb::Variant> &args);
// A colour value with red in the lowest byte; parts above 255 count as 255.
vb::Variant RGB(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Randomize(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
