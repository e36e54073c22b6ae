#pragma once

#include <functional>

#include "platform/vb/Error.h"

// The number of the VB error that f raises; 0 when it raises none.
inline int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const vb::Error &e) {
        return e.number();
    }
    return 0;
}
