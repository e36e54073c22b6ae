// Feeds arbitrary bytes to the VBScript parser. A syntax error is an answer; anything
// else that escapes, a crash, a hang or a leak is a fault.

#include <cstddef>
#include <cstdint>

#include <QString>

#include "platform/script/Engine.h"
#include "platform/script/vbscript/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Scripts reach the parser as text; invalid UTF-8 becomes replacement characters,
    // as it does when a project file is read.
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        script::vbs::parseProgram(code);
    } catch (const script::ScriptException &) {
        // A compile error is the parser's answer to a text that is no VBScript.
    }
    return 0;
}
