// Feeds arbitrary bytes to the VBScript parser, and what parses to the compiler that binds
// its names. A compile error is an answer; anything else that escapes, a crash, a hang or a
// leak is a fault. Nothing runs: running is the random-program test's business.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QString>

#include "platform/script/Engine.h"
#include "platform/script/vbscript/Compiler.h"
#include "platform/script/vbscript/Environment.h"
#include "platform/script/vbscript/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Scripts reach the parser as text; invalid UTF-8 becomes replacement characters,
    // as it does when a project file is read.
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const std::unique_ptr<script::vbs::Program> program = script::vbs::parseProgram(code);
        script::vbs::Environment environment;
        script::vbs::compileProgram(environment, *environment.globalModule(), *program);
    } catch (const script::ScriptException &) {
        // A compile error is the answer to a text that is no VBScript.
    }
    return 0;
}
