/*
 * Declares the VBScript text built-ins: length, slicing, searching, case, trimming, replacing,
 * repeating, reversing, comparing and character codes. Each has the same shape: it takes the
 * builtin context and the call's argument list by reference and returns a Variant, so all of them
 * can be called the same way.
 */
#pragma once

#include "platform/script/vbscript/Builtins.h"

// Text functions. Null in the text argument gives Null; Null where a number is expected is error 94.
namespace script::vbs::builtins {

vb::Variant Len(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Left(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Right(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Mid(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant InStr(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant InStrRev(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant LCase(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant UCase(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Trim(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant LTrim(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant RTrim(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Replace(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Space(BuiltinContext &, QList<vb::Variant> &args);
// Inside this namespace String names a function, so code here that means some type called String
// has to qualify it.
vb::Variant String(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant StrReverse(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant StrComp(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Asc(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant AscW(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Chr(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant ChrW(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
