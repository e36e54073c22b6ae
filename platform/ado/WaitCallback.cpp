#include "platform/ado/WaitCallback.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <exception>
#include <utility>

#include "platform/ado/CallThread_p.h"
#include "platform/ado/ServerSockets_p.h"
#include "platform/ado/WaitCallback_p.h"

namespace ado {

namespace {

// How long a call runs before the first call of the callback, and between two.
constexpr std::chrono::milliseconds PollInterval(100);
// How long a call may go on after it was asked to stop before its server counts as one that
// does not answer.
constexpr qint64 CancelGraceMs = 3000;
// How long the wait goes on trying to give such a server up before it tells that it cannot.
constexpr qint64 ReleaseTriesMs = 2000;

} // namespace

struct ScopedWaitCallbackPrivate
{
    WaitCallback callback;
    bool running = false;   // the callback runs
    // Runs the calls of waitForCall; made with the first.
    std::unique_ptr<CallThread> calls;
    ScopedWaitCallbackPrivate *previous = nullptr;
};

namespace {

// Each thread has its own: a wait calls only the callback of the thread that waits, which is
// the one that may let its user interface run.
thread_local ScopedWaitCallbackPrivate *installed = nullptr;

// The installation that waits of this thread use; nullptr where none is.
ScopedWaitCallbackPrivate *ours()
{
    return installed && installed->callback ? installed : nullptr;
}

} // namespace

ScopedWaitCallback::ScopedWaitCallback(WaitCallback callback) : d(std::make_unique<ScopedWaitCallbackPrivate>())
{
    d->callback = std::move(callback);
    d->previous = std::exchange(installed, d.get());
}

ScopedWaitCallback::~ScopedWaitCallback()
{
    installed = d->previous;
}

bool waitCancelled()
{
    ScopedWaitCallbackPrivate *wait = ours();
    if (!wait || wait->running)
        return false;
    const QScopedValueRollback guard(wait->running, true);
    // A copy: the callback may end the scope that installed it.
    const WaitCallback callback = wait->callback;
    return callback();
}

bool waitCallbackInstalled()
{
    return ours() != nullptr;
}

bool callsWait()
{
    const ScopedWaitCallbackPrivate *wait = ours();
    return wait && !wait->running;
}

CallEnd waitForCall(const std::function<void()> &call, const std::function<void()> &cancel,
                    const SilentServer &server)
{
    ScopedWaitCallbackPrivate *wait = callsWait() ? ours() : nullptr;
    if (!wait) {
        call();
        return CallEnd::Returned;
    }
    if (!wait->calls)
        wait->calls = std::make_unique<CallThread>();
    // The call is the caller's: it is waited for whatever happens.
    if (!wait->calls->start([&call] { call(); })) {
        // No thread to be had: the call runs here, as without a wait.
        call();
        return CallEnd::Returned;
    }
    return waitForCall(*wait->calls, cancel, server);
}

CallEnd waitForCall(CallThread &running, const std::function<void()> &cancel, const SilentServer &server)
{
    if (!callsWait()) {
        running.join();
        running.rethrow();
        return CallEnd::Returned;
    }
    bool cancelled = false;
    bool callReleased = false;
    bool cancelReleased = false;
    bool toldNotReleased = false;
    std::exception_ptr pollFailure;
    QElapsedTimer sinceCancel;
    // The request to cancel waits for its end too: it refers to the caller's statement.
    std::unique_ptr<CallThread> canceller;
    for (;;) {
        const bool ended = running.waitEnded(PollInterval);
        const bool cancelEnded = !canceller || canceller->waitEnded(ended ? PollInterval : std::chrono::milliseconds(0));
        if (ended && cancelEnded)
            break;
        try {
            // After the cancel the callback still lets the user interface run; what it
            // answers then is of no matter.
            if (!pollFailure && waitCancelled() && !cancelled) {
                cancelled = true;
                sinceCancel.start();
                if (cancel) {
                    if (server.sockets)
                        server.sockets->cancelStarts();
                    canceller = std::make_unique<CallThread>();
                    if (!canceller->start(cancel)) {
                        canceller.reset();
                        cancel();
                    }
                }
            }
        } catch (...) {
            pollFailure = std::current_exception();
        }
        if (!cancelled || sinceCancel.elapsed() < CancelGraceMs)
            continue;
        // The server does not answer: neither the call nor the request to cancel it waits on
        // it any longer. Each is freed once: its thread may close and reuse its descriptors
        // at once after that.
        if (!ended && !callReleased)
            callReleased = server.sockets && server.sockets->releaseCall(running.threadId());
        if (!cancelEnded && !cancelReleased)
            cancelReleased = server.sockets && server.sockets->releaseCancel(canceller->threadId());
        const bool waitsStill = (!ended && !callReleased) || (!cancelEnded && !cancelReleased);
        if (waitsStill && !toldNotReleased && sinceCancel.elapsed() >= CancelGraceMs + ReleaseTriesMs) {
            toldNotReleased = true;
            if (server.notReleased)
                server.notReleased();
        }
    }
    canceller.reset();
    running.rethrow();
    if (pollFailure)
        std::rethrow_exception(pollFailure);
    return callReleased ? CallEnd::GivenUp : cancelled ? CallEnd::Cancelled : CallEnd::Returned;
}

} // namespace ado
