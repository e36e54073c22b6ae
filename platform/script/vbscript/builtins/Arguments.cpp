/*
 * Reads and checks builtin arguments, raising invalid procedure call when a value is out of its
 * range.
 */
#include "platform/script/vbscript/builtins/Arguments.h"

namespace script::vbs::builtins {

void raise(int errorNumber)
{
    throw vb::Error(errorNumber);
}

// A missing argument means binary comparison; 0 is binary, 1 text, and any other value such as 2
// raises.
Qt::CaseSensitivity compareArg(Args &args, qsizetype i)
{
    if (!has(args, i))
        return Qt::CaseSensitive;
    switch (longArg(args, i)) {
    case 0: return Qt::CaseSensitive;
    case 1: return Qt::CaseInsensitive;
    default: raise(vb::InvalidProcedureCall);
    }
}

// Zero is allowed; only negative counts raise.
qint32 countArg(Args &args, qsizetype i)
{
    const qint32 count = longArg(args, i);
    if (count < 0)
        raise(vb::InvalidProcedureCall);
    return count;
}

// Both bounds are inclusive: with low 1 and high 3, the values 0 and 4 raise.
qint32 rangedArg(Args &args, qsizetype i, qint32 low, qint32 high)
{
    const qint32 value = longArg(args, i);
    if (value < low || value > high)
        raise(vb::InvalidProcedureCall);
    return value;
}

} // namespace script::vbs::builtins
