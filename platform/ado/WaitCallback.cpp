#include "platform/ado/WaitCallback.h"

#include <QScopedValueRollback>
#include <utility>

namespace ado {

namespace {

WaitCallback &installed()
{
    static WaitCallback callback;
    return callback;
}

bool running = false;

} // namespace

ScopedWaitCallback::ScopedWaitCallback(WaitCallback callback)
    : m_previous(std::exchange(installed(), std::move(callback)))
{
}

ScopedWaitCallback::~ScopedWaitCallback()
{
    installed() = std::move(m_previous);
}

bool waitCancelled()
{
    if (running || !installed())
        return false;
    const QScopedValueRollback guard(running, true);
    // A copy: the callback may end the scope that installed it.
    const WaitCallback callback = installed();
    return callback();
}

} // namespace ado
