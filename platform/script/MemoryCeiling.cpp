#include "platform/script/MemoryCeiling.h"

#include "platform/script/MemoryRoom.h"
#include "platform/vb/Error.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own interface (its header is not installed with the compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace script {

namespace {

// Often enough that a script doubling a text is stopped a doubling or two past the ceiling.
constexpr std::chrono::milliseconds SampleInterval(5);
// Samples without a script running before the thread sleeps until the next call.
constexpr int IdleAfterSamples = 200;
// What the host keeps for itself of the memory the process may have, beside the scripts.
constexpr qint64 HostHeadroom = qint64(64) << 20;
// The least ceiling, however little room there is: below it no script would run at all.
constexpr qint64 LeastCeiling = qint64(16) << 20;

// The highest ceiling that the process can bear: the scripts' growth within one call may
// reach twice the ceiling before the watching thread stops it (see watch()), and past what
// the process may have an allocation crashes it or the kernel ends it.
qint64 bearableCeiling()
{
    return qMax((memoryRoom() - HostHeadroom) / 2, LeastCeiling);
}

// The process's resident memory in bytes; -1 when it cannot be read.
qint64 residentBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps freed blocks resident for a while and adds a shadow of
    // all memory: there what its allocator has handed out and not got back is the measure.
    return qint64(__sanitizer_get_current_allocated_bytes());
#endif
    static const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (file < 0 || pageSize <= 0)
        return -1;
    char text[128];
    const ssize_t length = ::pread(file, text, sizeof text, 0);
    // "size resident shared ...", in pages: the second number.
    ssize_t i = 0;
    while (i < length && text[i] != ' ')
        ++i;
    qint64 resident = 0;
    bool digits = false;
    for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        resident = resident * 10 + (text[i] - '0');
        digits = true;
    }
    return digits ? resident * pageSize : -1;
}

} // namespace

MemoryCeiling::MemoryCeiling(std::function<qint64()> measure, std::function<void()> onRunaway)
    : m_measure(std::move(measure)), m_onRunaway(std::move(onRunaway))
{
}

MemoryCeiling::~MemoryCeiling()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void MemoryCeiling::setLimit(qint64 bytes)
{
    m_limit.store(bytes > 0 ? qMin(bytes, bearableCeiling()) : 0);
    measured(0);
    std::lock_guard lock(m_mutex);
    if (bytes > 0 && !m_thread.joinable())
        m_thread = std::thread([this] { watch(); });
}

void MemoryCeiling::enter()
{
    if (limit() <= 0)
        return;
    // No lock on this path, which every call of a script takes: the sleeping thread is
    // woken under its lock only, and it looks at m_running after it says it sleeps.
    if (m_running.fetch_add(1) == 0) {
        m_call.fetch_add(1, std::memory_order_relaxed);
        if (m_idle.load()) {
            std::lock_guard lock(m_mutex);
            m_wake.notify_all();
        }
    }
}

void MemoryCeiling::leave()
{
    if (m_running.load(std::memory_order_relaxed) > 0)
        m_running.fetch_sub(1);
}

void MemoryCeiling::exclusively(const std::function<void()> &work)
{
    std::lock_guard lock(m_mutex);
    work();
}

void MemoryCeiling::forget()
{
    measured(0);
}

void MemoryCeiling::measured(qint64 held)
{
    const qint64 ceiling = limit();
    m_known.store(held);
    m_growth.store(0);
    m_due.store(false);
    m_made = 0;
    m_allowance = ceiling > 0 ? qMax<qint64>(ceiling - held, 0) : Unlimited;
}

bool MemoryCeiling::reached()
{
    const qint64 ceiling = limit();
    if (ceiling <= 0)
        return false;
    const qint64 held = m_measure ? m_measure() : 0;
    measured(held);
    return held >= ceiling;
}

void MemoryCeiling::raiseOutOfMemory()
{
    throw vb::Error(vb::OutOfMemory);
}

void MemoryCeiling::watch()
{
    qint64 previous = -1;   // the last sample
    int call = -1;          // the call that ran at that sample, -1 for none
    qint64 callBase = 0;    // the sample before that call began
    int reportedCall = -1;
    int quietSamples = 0;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // Asleep while the engine's scripts rest for a while; a call wakes the thread.
        if (quietSamples >= IdleAfterSamples) {
            m_idle.store(true);
            m_wake.wait(lock, [this] { return m_quit || m_running.load() > 0; });
            m_idle.store(false);
            quietSamples = 0;
        } else {
            m_wake.wait_for(lock, SampleInterval);
        }
        const qint64 ceiling = limit();
        if (m_quit || ceiling <= 0)
            continue;
        const qint64 resident = residentBytes();
        if (resident < 0)
            continue;
        const bool running = m_running.load(std::memory_order_relaxed) > 0;
        const int current = running ? m_call.load(std::memory_order_relaxed) : -1;
        quietSamples = running ? 0 : quietSamples + 1;
        const bool sameCall = running && current == call;
        if (running && !sameCall)
            callBase = previous >= 0 ? previous : resident;
        call = current;
        const qint64 known = m_known.load();
        // All growth counts towards a measure: between two calls the host may keep what a
        // script made. A measure finds out what is the scripts'.
        if (previous >= 0 && resident > previous) {
            const qint64 step = resident - previous;
            const qint64 growth = m_growth.fetch_add(step) + step;
            if (known + growth >= ceiling)
                m_due.store(true);
        }
        // What one call has added since it began is the script's doing. Only the net
        // growth counts: a script that makes and drops much without holding it (garbage
        // that is collected meanwhile) is not a runaway. The growth also holds garbage not
        // yet collected and room reserved for texts that grow, so only twice the ceiling
        // makes a runaway: the engine's own measures hold the ceiling itself.
        if (running && known + (resident - callBase) >= 2 * ceiling && reportedCall != call && m_onRunaway) {
            reportedCall = call;
            m_onRunaway();
        }
        previous = resident;
    }
}

} // namespace script
