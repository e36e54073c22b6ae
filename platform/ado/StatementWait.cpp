#include "platform/ado/StatementWait.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace ado {

namespace {

// How long a statement runs before the first poll, and between two polls.
constexpr std::chrono::milliseconds PollInterval(100);

} // namespace

struct StatementWait::Private
{
    Poll poll;
    Private *previous = nullptr;
    bool busy = false;   // a statement of the calling thread is on the helper thread

    // The helper thread, made with the first statement: one call at a time.
    std::thread helper;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<bool()> *call = nullptr;
    bool finished = false;
    bool stopping = false;
    bool result = false;
    std::exception_ptr error;

    // The innermost wait of the thread.
    static thread_local Private *current;

    void serve();
};

thread_local StatementWait::Private *StatementWait::Private::current = nullptr;

void StatementWait::Private::serve()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return call || stopping; });
        if (!call)
            return;
        const std::function<bool()> *work = std::exchange(call, nullptr);
        lock.unlock();
        bool answer = false;
        std::exception_ptr thrown;
        try {
            answer = (*work)();
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        result = answer;
        error = thrown;
        finished = true;
        done.notify_one();
    }
}

StatementWait::StatementWait(Poll poll) : d(std::make_unique<Private>())
{
    d->poll = std::move(poll);
    d->previous = Private::current;
    Private::current = d.get();
}

StatementWait::~StatementWait()
{
    Private::current = d->previous;
    if (!d->helper.joinable())
        return;
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_one();
    d->helper.join();
}

bool StatementWait::active()
{
    return Private::current && !Private::current->busy;
}

bool StatementWait::run(const std::function<bool()> &call, const std::function<void()> &cancel)
{
    Private *wait = Private::current;
    if (!wait || wait->busy)
        return call();
    wait->busy = true;
    std::unique_lock lock(wait->mutex);
    if (!wait->helper.joinable()) {
        try {
            wait->helper = std::thread([wait] { wait->serve(); });
        } catch (const std::system_error &) {
            // No thread to be had: the statement runs here, as without a wait.
            lock.unlock();
            wait->busy = false;
            return call();
        }
    }
    wait->call = &call;
    wait->finished = false;
    wait->error = nullptr;
    wait->wake.notify_one();
    // The call refers to the caller's objects: it is waited for whatever the poll does.
    bool cancelled = false;
    std::exception_ptr pollFailure;
    while (!wait->done.wait_for(lock, PollInterval, [wait] { return wait->finished; })) {
        if (cancelled || pollFailure)
            continue;
        lock.unlock();
        try {
            if (wait->poll && wait->poll()) {
                cancel();
                cancelled = true;
            }
        } catch (...) {
            pollFailure = std::current_exception();
        }
        lock.lock();
    }
    const bool answer = wait->result;
    const std::exception_ptr thrown = std::exchange(wait->error, nullptr);
    lock.unlock();
    wait->busy = false;
    if (thrown)
        std::rethrow_exception(thrown);
    if (pollFailure)
        std::rethrow_exception(pollFailure);
    return answer;
}

} // namespace ado
