/*
 * Implements the C* conversions by passing the single argument, after plain, to vb::toVarType with
 * the target subtype. Hex and Oct write the argument's bits in base 16 or 8, in upper case.
 */
#include "platform/script/vbscript/builtins/ConversionFunctions.h"

#include "platform/script/vbscript/builtins/Arguments.h"

namespace script::vbs::builtins {

namespace {

using vb::Variant;

// Only argument 0 is read, and the table gives each conversion exactly one argument.
Variant converted(Args &args, vb::VarType type)
{
    return vb::toVarType(plain(args, 0), type);
}

// Integer, Byte and Boolean are 16 bits wide, so their negative values give four digits
// (Hex(-1) is "FFFF"); everything else is taken as a Long.
Variant inBase(Args &args, int base)
{
    const Variant &value = plain(args, 0);
    // Null gives Null here, not an error.
    if (value.isNull())
        return Variant::null();
    quint32 bits;
    switch (value.type()) {
    case vb::vbInteger: bits = quint16(value.integerValue()); break;
    case vb::vbByte: bits = value.byteValue(); break;
    case vb::vbBoolean: bits = value.boolValue() ? 0xFFFFu : 0u; break;
    // Other subtypes go through CLng, and a negative Long is taken as unsigned: -1 as a Long gives
    // "FFFFFFFF". Oct(8) gives "10".
    default: bits = quint32(vb::CLng(value)); break;
    }
    // toUpper changes only the hexadecimal letters.
    return Variant(QString::number(bits, base).toUpper());
}

} // namespace

Variant CStr(BuiltinContext &, Args &args) { return converted(args, vb::vbString); }
Variant CInt(BuiltinContext &, Args &args) { return converted(args, vb::vbInteger); }
Variant CLng(BuiltinContext &, Args &args) { return converted(args, vb::vbLong); }
Variant CDbl(BuiltinContext &, Args &args) { return converted(args, vb::vbDouble); }
Variant CSng(BuiltinContext &, Args &args) { return converted(args, vb::vbSingle); }
Variant CBool(BuiltinContext &, Args &args) { return converted(args, vb::vbBoolean); }
Variant CDate(BuiltinContext &, Args &args) { return converted(args, vb::vbDate); }
Variant CByte(BuiltinContext &, Args &args) { return converted(args, vb::vbByte); }
Variant CCur(BuiltinContext &, Args &args) { return converted(args, vb::vbCurrency); }

Variant Hex(BuiltinContext &, Args &args) { return inBase(args, 16); }
Variant Oct(BuiltinContext &, Args &args) { return inBase(args, 8); }

} // namespace script::vbs::builtins
