#pragma once

#include <QString>
#include <memory>

#include "platform/script/ScriptGlobal.h"
#include "platform/script/vbscript/Ast.h"

namespace script::vbs {

// Parses one VBScript text into its syntax tree. Throws script::ScriptException with
// VBScript's compile error number, line and column (from 1) on any syntax error; never
// crashes on input, however deep or long.
DRC_SCRIPT_EXPORT std::unique_ptr<Program> parseProgram(const QString &code);

// Parses a text that Eval evaluates: one expression, into the program's `expression`.
std::unique_ptr<Program> parseExpressionProgram(const QString &code);

} // namespace script::vbs
