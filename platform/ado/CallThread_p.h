#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <sys/types.h>

namespace ado {

// A thread of its own that runs one call at a time for a caller that must not be held up
// by it (a statement waiting on its server): the caller starts the call and waits for its
// end in steps of its choosing. The thread is made with the first call and ends with the
// object, whose call must have ended by then.
class CallThread
{
public:
    CallThread();
    ~CallThread();
    CallThread(const CallThread &) = delete;
    CallThread &operator=(const CallThread &) = delete;

    // Starts the call there; false when no thread can be had, and nothing was started.
    bool start(std::function<void()> call);
    // Waits at most timeout for the call started last to end; true when it has ended (or
    // none was started).
    bool waitEnded(std::chrono::milliseconds timeout);
    // Waits for the call's end, however long it takes.
    void join();
    // Throws what the call that ended threw, if anything; once.
    void rethrow();
    // The system's id of the thread (what /proc names it by); 0 before it runs.
    pid_t threadId() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace ado
