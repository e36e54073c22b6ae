#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace script::js {

// Fires a callback on its own thread when a deadline passes, unless the deadline is
// cleared first. One deadline at a time; the thread starts with the first deadline and
// sleeps while none is set.
class Watchdog
{
public:
    explicit Watchdog(std::function<void()> onExpired);
    ~Watchdog();

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    void arm(int milliseconds);
    void disarm();

private:
    void loop();

    std::function<void()> m_onExpired;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace script::js
