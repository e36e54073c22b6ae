/*
 * Declares the built-ins that convert one argument to a VB subtype (CStr to CCur) or write a
 * number as hexadecimal or octal text. They share the other built-ins' signature, so
 * BuiltinTable.cpp can list them by address.
 */
#pragma once

#include "platform/script/vbscript/Builtins.h"

// Conversions to a subtype, and number-to-text in base 16 and 8.
namespace script::vbs::builtins {

vb::Variant CStr(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant CInt(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant CLng(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant CDbl(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant CSng(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant CBool(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant CDate(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant CByte(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant CCur(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Hex(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant Oct(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
