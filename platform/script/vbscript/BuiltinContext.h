#pragma once

#include <cstdint>

namespace script::vbs {

// The state that built-ins keep per engine. Regional settings and the prompt service are
// process-wide and are taken from platform/vb and platform/ui directly.
struct BuiltinContext
{
    // Rnd's generator: VBScript's 24-bit linear congruential sequence, so that
    // Randomize with a given seed repeats the same numbers.
    std::uint32_t rndSeed = 0x50000;
    float lastRnd = 0.0f;   // what Rnd(0) repeats
};

} // namespace script::vbs
