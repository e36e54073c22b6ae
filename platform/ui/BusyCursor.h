#pragma once

#include "platform/ui/UiGlobal.h"

namespace ui {

// Shows the wait cursor for the guard's lifetime and restores the previous cursor on every
// way out, exceptions included. Guards nest: each one undoes exactly its own cursor.
class DRC_UI_EXPORT BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_active = false;
};

// Switches a process-wide busy state on or off, for code that sets and resets the pointer
// in separate steps. Setting it twice shows it once; one "off" ends it. Independent of
// any BusyCursor guards that are alive.
DRC_UI_EXPORT void setBusyPointer(bool busy);
DRC_UI_EXPORT bool busyPointerShown();

} // namespace ui
