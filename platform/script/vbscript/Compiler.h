#pragma once

#include "platform/script/ScriptGlobal.h"
#include "platform/script/vbscript/Environment.h"

namespace script::vbs {

// Binds the names of a parsed text to slots, module variables, procedures, named objects
// and built-ins, folds constants, and adds the text's procedures and variables to its
// module. Throws ScriptException on a compile error; the module is then unchanged
// except for unused variable storage.
DRC_SCRIPT_EXPORT void compileProgram(Environment &environment, Module &module, Program &program);

} // namespace script::vbs
