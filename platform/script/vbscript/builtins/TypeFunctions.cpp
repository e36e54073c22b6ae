#include "platform/script/vbscript/builtins/TypeFunctions.h"

#include "platform/script/vbscript/builtins/Arguments.h"

namespace script::vbs::builtins {

namespace {

using vb::Variant;

// IsNull(Source.Fields("A")) asks about the field's value, so the value tests look through
// an object to its default value; an object without one (or Nothing), or one whose default
// member needs an argument (a recordset's Fields), is just an object.
Variant testedValue(const Variant &arg)
{
    if (!arg.isObject() || arg.isNothing())
        return arg;
    try {
        return vb::valueOf(arg);
    } catch (const vb::Error &error) {
        if (error.number() != vb::MemberNotSupported && error.number() != vb::WrongArgumentCount)
            throw;
        return arg;
    }
}

} // namespace

Variant IsNull(BuiltinContext &, Args &args) { return Variant(testedValue(args[0]).isNull()); }
Variant IsEmpty(BuiltinContext &, Args &args) { return Variant(testedValue(args[0]).isEmpty()); }
Variant IsNumeric(BuiltinContext &, Args &args) { return Variant(vb::isNumeric(testedValue(args[0]))); }
Variant IsDate(BuiltinContext &, Args &args) { return Variant(vb::isDate(testedValue(args[0]))); }
Variant VarType(BuiltinContext &, Args &args) { return Variant(qint16(testedValue(args[0]).varType())); }

// These look at the argument itself: TypeName(Source.Fields("A")) is "Field".
Variant IsArray(BuiltinContext &, Args &args) { return Variant(args[0].isArray()); }
Variant IsObject(BuiltinContext &, Args &args) { return Variant(args[0].isObject()); }
Variant TypeName(BuiltinContext &, Args &args) { return Variant(args[0].typeName()); }

} // namespace script::vbs::builtins
