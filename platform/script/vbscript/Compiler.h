#pragma once

#include "platform/script/ScriptGlobal.h"
#include "platform/script/vbscript/Environment.h"

namespace script::vbs {

// Binds the names of a parsed text to slots, module variables, procedures, named objects
// and built-ins, folds constants, and adds the text's procedures and variables to its
// module. Throws ScriptException on a compile error; the module is then unchanged
// except for unused variable storage.
DRC_SCRIPT_EXPORT void compileProgram(Environment &environment, Module &module, Program &program);

// Compiles what Execute, ExecuteGlobal or Eval runs: `program`'s code as if it stood in
// `procedure` (null: at module level), or only `expression` when one is given.
void compileFragment(Environment &environment, Module &module, Program &program, Procedure *procedure,
                     Expr *expression = nullptr);

} // namespace script::vbs
