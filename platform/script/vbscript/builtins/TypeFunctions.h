/*
 * Declares the VBScript type tests. IsNull, IsEmpty, IsNumeric, IsDate and VarType judge an object
 * argument by its default value. IsArray, IsObject and TypeName judge the argument as passed.
 */
#pragma once

#include "platform/script/vbscript/Builtins.h"

// Tests of a value's subtype.
namespace script::vbs::builtins {

vb::Variant IsNull(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant IsEmpty(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant IsNumeric(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant IsDate(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant IsArray(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant IsObject(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant TypeName(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant VarType(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
