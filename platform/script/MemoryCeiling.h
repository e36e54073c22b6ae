#pragma once

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace script {

// The ceiling on what the scripts of one engine may hold in memory.
//
// Measuring that exactly (walking the scripts' values, collecting the JS heap's garbage)
// costs too much for every step of a script, so a measure is taken only when it is due:
// - when the engine has made values of so many bytes since the last measure (take()) that
//   they could have brought the scripts to the ceiling, and
// - when the process has grown that much (a thread of its own samples the resident memory
//   while scripts run), which also covers what the engine does not count itself.
// The engine looks at due() often, measures on its own thread and ends the script with VB's
// error 7 when the ceiling is reached. Growth that was not the scripts' costs only a measure.
class MemoryCeiling
{
public:
    // measure: what the engine's scripts hold now, in bytes (called on the script thread).
    // onRunaway: called on the watching thread, at most once per script call, when the
    // process grew within one call by what would bring the scripts to twice the ceiling: for an
    // engine that cannot look at due() often enough (may be empty). It may come just after
    // the call ended, never while exclusively() runs.
    MemoryCeiling(std::function<qint64()> measure, std::function<void()> onRunaway);
    ~MemoryCeiling();

    MemoryCeiling(const MemoryCeiling &) = delete;
    MemoryCeiling &operator=(const MemoryCeiling &) = delete;

    // Bytes; 0 or less for none. A ceiling above what the process may still take (see
    // memoryRoom()) is lowered to what it can bear.
    void setLimit(qint64 bytes);
    qint64 limit() const { return m_limit.load(std::memory_order_relaxed); }

    // A script of the engine begins or ends (calls may nest).
    void enter();
    void leave();

    // The engine's state was dropped: it holds nothing now.
    void forget();

    // Runs work while onRunaway cannot run (to replace what onRunaway reaches).
    void exclusively(const std::function<void()> &work);

    // The engine makes a value of so many bytes: raises "Out of memory" (catchable, as
    // nothing was taken) when the value alone would break the ceiling.
    void take(qint64 bytes) { take(bytes, bytes); }
    // The same for a value of which only madeBytes are new (a text that grows in place).
    void take(qint64 bytes, qint64 madeBytes)
    {
        if (m_allowance == Unlimited)
            return;
        if (bytes >= limit())
            raiseOutOfMemory();
        m_made += madeBytes;
        m_sinceLook += madeBytes;
    }

    // Cheap enough for every step of a script.
    bool due() const { return m_made >= m_allowance || m_due.load(std::memory_order_relaxed); }

    // Whether the engine made so much since it last looked for a stop (Cancel, its time
    // limit) that it should look again: a few steps that each copy a large text take as
    // long as thousands of small ones. looked() starts the count again.
    bool lookDue() const { return m_sinceLook >= LookEvery; }
    void looked() { m_sinceLook = 0; }

    // Measures now, on the script thread; true when the scripts hold the ceiling or more.
    bool reached();

private:
    static constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();
    static constexpr qint64 LookEvery = qint64(16) << 20;

    [[noreturn]] static void raiseOutOfMemory();
    void measured(qint64 held);
    void watch();

    std::function<qint64()> m_measure;
    std::function<void()> m_onRunaway;
    std::atomic<qint64> m_limit{0};
    // Script thread only: what the engine made since the last measure, and how much it may
    // make before the next one.
    qint64 m_made = 0;
    qint64 m_allowance = Unlimited;
    qint64 m_sinceLook = 0;

    std::atomic<int> m_running{0};
    // Counts the outermost script calls, so that the watching thread tells one from the next.
    std::atomic<int> m_call{0};
    std::atomic<bool> m_due{false};
    // What the last measure found, and the process's growth since then.
    std::atomic<qint64> m_known{0};
    std::atomic<qint64> m_growth{0};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::atomic<bool> m_idle{false};
    std::thread m_thread;
};

} // namespace script
