/*
 * Runs one call at a time on a worker thread that is created on the first start and then reused.
 * Caller and worker share State under one mutex. start hands over the function and sets pending.
 * serve runs the function unlocked, keeps any exception and sets ended. waitEnded, join and
 * rethrow read that outcome. A call must end before the next start. The destructor waits for the
 * running call, then asks the worker to stop and joins it.
 */
#include "platform/ado/CallThread_p.h"

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace ado {

struct CallThread::State
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::function<void()> call;
    bool pending = false;
    // ended starts true, so the first start's assertion holds and join before any start returns at
    // once.
    bool ended = true;
    bool stopping = false;
    std::exception_ptr error;
    // Atomic because threadId() reads it without the mutex. It stays 0 until the worker has
    // started.
    std::atomic<pid_t> threadId{0};
    std::thread thread;

    void serve();
};

void CallThread::State::serve()
{
    threadId = ::gettid();
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return pending || stopping; });
        // The predicate absorbs spurious wakeups. A pending call is run even when stopping is set;
        // the thread returns only when nothing is pending.
        if (!pending)
            return;
        pending = false;
        // The function is moved out and the lock released while it runs, so the caller can wait,
        // time out or read threadId meanwhile.
        const std::function<void()> work = std::move(call);
        call = nullptr;
        lock.unlock();
        std::exception_ptr thrown;
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        // A call that returns normally stores a null pointer, clearing the slot.
        error = thrown;
        ended = true;
        done.notify_all();
    }
}

CallThread::CallThread() : d(std::make_unique<State>())
{
}

CallThread::~CallThread()
{
    if (!d->thread.joinable())
        return;
    // Stopping is only noticed between calls, so the running call must end first.
    join();
    {
        const std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_one();
    d->thread.join();
}

bool CallThread::start(std::function<void()> call)
{
    std::unique_lock lock(d->mutex);
    Q_ASSERT(d->ended);
    if (!d->thread.joinable()) {
        try {
            // The worker holds a raw pointer to State; State outlives the thread because the
            // destructor joins it.
            d->thread = std::thread([state = d.get()] { state->serve(); });
        } catch (const std::system_error &) {
            // If the thread cannot be created, the call is not taken, ended stays true, and the
            // caller gets false.
            return false;
        }
    }
    d->call = std::move(call);
    d->pending = true;
    d->ended = false;
    // An exception from the previous call that was never rethrown is dropped here.
    d->error = nullptr;
    d->wake.notify_one();
    return true;
}

bool CallThread::waitEnded(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(d->mutex);
    // Returns false when the timeout passes first; the call keeps running and can be waited for
    // again.
    return d->done.wait_for(lock, timeout, [this] { return d->ended; });
}

void CallThread::join()
{
    std::unique_lock lock(d->mutex);
    d->done.wait(lock, [this] { return d->ended; });
}

void CallThread::rethrow()
{
    std::exception_ptr thrown;
    {
        const std::lock_guard lock(d->mutex);
        // exchange empties the slot, so each exception is rethrown at most once.
        thrown = std::exchange(d->error, nullptr);
    }
    if (thrown)
        std::rethrow_exception(thrown);
}

pid_t CallThread::threadId() const
{
    return d->threadId;
}

} // namespace ado
