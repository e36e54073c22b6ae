#pragma once

#include "platform/script/vbscript/Builtins.h"

// The byte forms of the text functions: they count the bytes of a text (two to a
// character, low byte first) instead of its characters, and take a Byte array, such as a
// binary field's value, as the text of its bytes. Null gives Null; positions start at 1.
namespace script::vbs::builtins {

vb::Variant LenB(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant AscB(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant ChrB(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant LeftB(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant RightB(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant MidB(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant InStrB(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
