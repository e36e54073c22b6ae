#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "support/ResidentMemory.h"

namespace support {

// For a test of work that could hang or grow without end (a damaged file read by a library
// that loops): when one piece of work takes longer than its time, or the program's memory
// grows by more than its bound while it runs, the test program ends at once with a line
// naming the work, instead of holding the test (and the machine's memory) until its
// time-out. The memory is not watched where residentBytes cannot tell it (AddressSanitizer).
class Watchdog
{
public:
    Watchdog(std::chrono::seconds time, qint64 memoryBytes)
        : m_time(time), m_memoryBytes(memoryBytes), m_thread([this] { watch(); })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // The work that starts now, within the bounds; "" when none runs.
    void work(const QString &what)
    {
        const qint64 memory = residentBytes();
        const std::lock_guard lock(m_mutex);
        m_what = what.toLocal8Bit();
        m_started = std::chrono::steady_clock::now();
        m_memoryAtStart = memory;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stopping; })) {
            if (m_what.isEmpty())
                continue;
            const qint64 memory = residentBytes();
            const bool late = std::chrono::steady_clock::now() - m_started > m_time;
            const bool grown = memory > 0 && m_memoryAtStart > 0 && memory - m_memoryAtStart > m_memoryBytes;
            if (!late && !grown)
                continue;
            std::fprintf(stderr, "Watchdog: %s %s; the test program ends.\n", m_what.constData(),
                         late ? "did not end in time" : "made the memory grow beyond its bound");
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    const std::chrono::seconds m_time;
    const qint64 m_memoryBytes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    QByteArray m_what;
    std::chrono::steady_clock::time_point m_started;
    qint64 m_memoryAtStart = 0;
    std::thread m_thread;   // last: it starts when all else is there
};

} // namespace support
