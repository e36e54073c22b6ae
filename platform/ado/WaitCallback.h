#pragma once

#include "platform/ado/AdoGlobal.h"

#include <functional>
#include <memory>

namespace ado {

struct ScopedWaitCallbackPrivate;

// What the data layer does while it waits on work outside this thread: a statement that
// waits on its server, the program that reads .xls workbooks. It calls the callback that
// whoever started the work installed, about every tenth of a second. The callback lets the
// user interface run and answers true when the user cancelled the work that waits; the wait
// then stops the work and fails (a server that answers neither the statement nor the cancel
// is given up a few seconds later). The one who installs it decides which work a cancel
// stops (a run answers true in the call in which its user confirmed the cancel, so that what
// it still does as it ends is not stopped, unless the user cancels that too). Without a
// callback the data layer waits on the calling thread, within the bounds of each kind of work.
using WaitCallback = std::function<bool()>;

// Installs a callback for the calling thread for its lifetime; the one before comes back
// when it goes. Statements that wait on a server run on a thread of the installation's own
// meanwhile, so that the calling thread can call the callback.
class DRC_ADO_EXPORT ScopedWaitCallback
{
public:
    explicit ScopedWaitCallback(WaitCallback callback);
    ~ScopedWaitCallback();
    ScopedWaitCallback(const ScopedWaitCallback &) = delete;
    ScopedWaitCallback &operator=(const ScopedWaitCallback &) = delete;

private:
    std::unique_ptr<ScopedWaitCallbackPrivate> d;
};

// Runs the installed callback; false without one, and on another thread than the one that
// installed it. The user interface it lets run may start another wait: that one does not
// call the callback again while it runs, and answers false.
DRC_ADO_EXPORT bool waitCancelled();

// Whether a callback is installed on the calling thread. Who would only let the windows
// repaint where nobody waits yet leaves one in place that lets a run's Cancel through.
DRC_ADO_EXPORT bool waitCallbackInstalled();

} // namespace ado
