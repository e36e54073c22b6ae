#pragma once

#include "platform/script/vbscript/Builtins.h"

// Number texts in the regional settings' signs.
namespace script::vbs::builtins {

vb::Variant FormatNumber(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant FormatCurrency(BuiltinContext &, QList<vb::Variant> &args);
vb::Variant FormatPercent(BuiltinContext &, QList<vb::Variant> &args);

} // namespace script::vbs::builtins
