#pragma once

#include <QList>
#include <QString>

#include "platform/script/ScriptGlobal.h"
#include "platform/script/vbscript/BuiltinContext.h"
#include "platform/vb/Variant.h"

namespace script::vbs {

// A built-in receives its arguments already evaluated, in call order; optional arguments
// the caller left out are simply absent. Arguments may be modified in place (they are
// temporaries of the call). Failures throw vb::Error with VBScript's numbers.
using BuiltinFunction = vb::Variant (*)(BuiltinContext &context, QList<vb::Variant> &args);

struct DRC_SCRIPT_EXPORT Builtin
{
    const char *name;   // VBScript's spelling, e.g. "InStrRev"
    BuiltinFunction function;
    int minArgs;
    int maxArgs;
};

// Case-insensitive lookups: the caller passes the name already in lower case.
// Both return nullptr for an unknown name; the returned pointers live as long as the process.
DRC_SCRIPT_EXPORT const Builtin *findBuiltin(const QString &lowerCaseName);
DRC_SCRIPT_EXPORT const vb::Variant *findConstant(const QString &lowerCaseName);

} // namespace script::vbs
