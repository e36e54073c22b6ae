#include "platform/script/jscript/Ticker.h"

namespace script::js {

namespace {

// Ticks without work before the thread sleeps until the next start.
constexpr int IdleAfterTicks = 200;

} // namespace

Ticker::Ticker(std::chrono::milliseconds interval) : m_interval(interval) {}

Ticker::~Ticker()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Ticker::setCounter(int *counter)
{
    std::lock_guard lock(m_mutex);
    m_counter = counter;
}

void Ticker::start()
{
    // The sleeping thread is woken under its lock only, and it looks at m_running after it
    // says it sleeps.
    m_running.store(true);
    if (!m_thread.joinable()) {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { loop(); });
    } else if (m_idle.load()) {
        std::lock_guard lock(m_mutex);
        m_wake.notify_all();
    }
}

void Ticker::loop()
{
    int idleTicks = 0;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (idleTicks >= IdleAfterTicks) {
            m_idle.store(true);
            m_wake.wait(lock, [this] { return m_quit || m_running.load(); });
            m_idle.store(false);
            idleTicks = 0;
        } else {
            m_wake.wait_for(lock, m_interval);
        }
        if (m_quit)
            break;
        // The reader is script code, which reads the number as it stands.
        if (m_counter)
            std::atomic_ref<int>(*m_counter).fetch_add(1, std::memory_order_relaxed);
        idleTicks = m_running.load() ? 0 : idleTicks + 1;
    }
}

} // namespace script::js
