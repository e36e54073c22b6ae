#pragma once

#include <QList>
#include <QString>

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

// What every built-in does with its arguments: optional ones, objects standing for their
// default value, and VBScript's errors for bad ones.
namespace script::vbs::builtins {

using Args = QList<vb::Variant>;

[[noreturn]] void raise(int errorNumber);

// True when the caller passed the argument; an argument left out between commas
// (MsgBox "x", , "title") arrives as the missing marker and counts as absent.
inline bool has(const Args &args, qsizetype i)
{
    return i < args.size() && !args[i].isMissing();
}

// The argument with an object replaced by its default value, so that a field object
// passes its value (and a Null field value stays Null). Changes the argument in place,
// which the calling convention allows. A required argument left out is error 449.
inline const vb::Variant &plain(Args &args, qsizetype i)
{
    vb::Variant &arg = args[i];
    if (arg.isObject())
        arg = vb::valueOf(arg);
    else if (arg.isMissing())
        raise(vb::ArgumentNotOptional);
    return arg;
}

// Numeric arguments: Null is error 94, a text that is no number 13, out of range 6.
inline qint32 longArg(Args &args, qsizetype i) { return vb::CLng(plain(args, i)); }
inline qint32 longArg(Args &args, qsizetype i, qint32 absent)
{
    return has(args, i) ? vb::CLng(plain(args, i)) : absent;
}
inline double doubleArg(Args &args, qsizetype i) { return vb::CDbl(plain(args, i)); }
inline QString textArg(Args &args, qsizetype i) { return vb::CStr(plain(args, i)); }
inline bool boolArg(Args &args, qsizetype i, bool absent)
{
    return has(args, i) ? vb::CBool(plain(args, i)) : absent;
}

// vbBinaryCompare (0) or vbTextCompare (1); anything else is error 5.
Qt::CaseSensitivity compareArg(Args &args, qsizetype i);

// A count of characters or bytes: negative is error 5.
qint32 countArg(Args &args, qsizetype i);

// A numeric argument that must lie within [low, high], else error 5.
qint32 rangedArg(Args &args, qsizetype i, qint32 low, qint32 high);

} // namespace script::vbs::builtins
