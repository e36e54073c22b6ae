/*
 * Runs a callback on its own thread once an armed deadline passes; arm starts that thread on first
 * use, and the thread, the deadline and the flags share one mutex. The callback runs with that
 * mutex held.
 */
#include "platform/script/jscript/Watchdog.h"

namespace script::js {

Watchdog::Watchdog(std::function<void()> onExpired) : m_onExpired(std::move(onExpired)) {}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Watchdog::arm(int milliseconds)
{
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        m_armed = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
    }
    // Wakes a loop that is waiting on an older deadline, or on none, so it waits for the new one.
    m_wake.notify_all();
}

void Watchdog::disarm()
{
    std::lock_guard lock(m_mutex);
    m_armed = false;
}

void Watchdog::loop()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        // disarm sends no wake-up, so the thread still wakes at the old deadline; it fires only if
        // still armed and the current deadline has passed.
        if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed
            && std::chrono::steady_clock::now() >= m_deadline) {
            m_armed = false;
            m_onExpired();
        }
    }
}

} // namespace script::js
