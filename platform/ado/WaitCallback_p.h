#pragma once

#include <functional>

namespace ado {

class CallThread;
class ServerSockets;

// How a call that the wait ran ended.
enum class CallEnd {
    Returned,    // by itself, or no cancel came
    Cancelled,   // the user cancelled; the call was asked to stop and ended
    GivenUp,     // the call did not end after the cancel: its connection was shut down
};

// Whether waitForCall runs a call on the wait's thread now: a callback is installed on this
// thread and is not running (a callback that lets the user interface work may come back to a
// store, whose statements then run where they stand).
bool callsWait();

// The server a call waits on, for when it answers neither the call nor the cancel.
struct SilentServer
{
    // The sockets of the store's connection; nullptr where there are none to give up.
    ServerSockets *sockets = nullptr;
    // Called once when the wait could shut down nothing that the call or the request to
    // cancel it waits on, a while after it first tried: the wait then lasts until the server
    // answers.
    std::function<void()> notReleased;
};

// Runs the call on the wait's thread and waits for its end while the callback runs. When the
// callback answers true, cancel runs, on a thread of its own, since asking a server to cancel
// may wait on the server as well. A call that has not ended a few seconds later waits on a
// server that does not answer: the store's sockets (or those the call waits on) are shut
// down, once, and it ends as its connection is lost (GivenUp); so are those of a request to
// cancel that still waits. Without a wait (callsWait() false) the call runs here. What the
// call throws is thrown here. The call must touch nothing but its statement, which nothing
// else may use until it returns.
CallEnd waitForCall(const std::function<void()> &call, const std::function<void()> &cancel, const SilentServer &server);

// The same for a call already started on a thread of the caller's own.
CallEnd waitForCall(CallThread &running, const std::function<void()> &cancel, const SilentServer &server);

} // namespace ado
