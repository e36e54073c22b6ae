#pragma once

#include "platform/ado/AdoGlobal.h"

#include <functional>

namespace ado {

// What the data layer does while it waits on work outside this process (the program that
// reads .xls workbooks): it calls the callback that whoever started the work installed.
// The callback lets the user interface run and answers true when the user cancelled; the
// wait then stops the work and fails with a German error. Without a callback the wait
// only waits within its bounds.
using WaitCallback = std::function<bool()>;

// Installs a callback for its lifetime; the one before comes back when it goes.
class DRC_ADO_EXPORT ScopedWaitCallback
{
public:
    explicit ScopedWaitCallback(WaitCallback callback);
    ~ScopedWaitCallback();
    ScopedWaitCallback(const ScopedWaitCallback &) = delete;
    ScopedWaitCallback &operator=(const ScopedWaitCallback &) = delete;

private:
    WaitCallback m_previous;
};

// Runs the installed callback; false without one. The user interface it lets run may
// start another wait: that one does not call the callback again while it runs, and
// answers false.
DRC_ADO_EXPORT bool waitCancelled();

} // namespace ado
