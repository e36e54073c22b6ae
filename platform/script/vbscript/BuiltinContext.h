#pragma once

#include <cstdint>

#include "platform/script/ScriptGlobal.h"

namespace script {
class MemoryCeiling;
}

namespace script::vbs {

// The state that built-ins keep per engine. Regional settings and the prompt service are
// process-wide and are taken from platform/vb and platform/ui directly.
struct DRC_SCRIPT_EXPORT BuiltinContext
{
    // Rnd's 24-bit generator state. The start value and the sequence are VBScript's, so that
    // a script that calls Rnd without Randomize, or Randomize with a fixed seed, sees the
    // same numbers on every run.
    std::uint32_t rndSeed = 0x50000;
    // The engine's memory ceiling, which counts the texts that built-ins make; null when
    // the scripts have none.
    script::MemoryCeiling *memory = nullptr;
};

} // namespace script::vbs
