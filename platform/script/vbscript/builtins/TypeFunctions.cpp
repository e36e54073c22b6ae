#include "platform/script/vbscript/builtins/TypeFunctions.h"

#include "platform/script/vbscript/builtins/Arguments.h"

namespace script::vbs::builtins {

using vb::Variant;

// IsNull(Source.Fields("A")) asks about the field's value, so the value tests look through
// an object to its default value; IsObject, IsArray and TypeName look at the argument itself.
Variant IsNull(BuiltinContext &, Args &args) { return Variant(plain(args, 0).isNull()); }
Variant IsEmpty(BuiltinContext &, Args &args) { return Variant(plain(args, 0).isEmpty()); }
Variant IsNumeric(BuiltinContext &, Args &args) { return Variant(vb::isNumeric(plain(args, 0))); }
Variant IsDate(BuiltinContext &, Args &args) { return Variant(vb::isDate(plain(args, 0))); }
Variant IsArray(BuiltinContext &, Args &args) { return Variant(args[0].isArray()); }
Variant IsObject(BuiltinContext &, Args &args) { return Variant(args[0].isObject()); }
Variant TypeName(BuiltinContext &, Args &args) { return Variant(args[0].typeName()); }
// The type of an object's default value, or vbObject for an object without one.
Variant VarType(BuiltinContext &, Args &args)
{
    const Variant &arg = args[0];
    if (!arg.isObject() || arg.isNothing())
        return Variant(qint16(arg.varType()));
    try {
        return Variant(qint16(vb::valueOf(arg).varType()));
    } catch (const vb::Error &error) {
        if (error.number() != vb::MemberNotSupported)
            throw;
        return Variant(qint16(vb::vbObject));
    }
}

} // namespace script::vbs::builtins
