#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace script::js {

// Raises a counter every interval on its own thread while work runs: code on another thread
// that nothing can call into (a script busy inside the JS engine) sees time pass by reading
// it. Starting and stopping cost no lock, as every call of a script does both: the thread
// goes on ticking for a while after a stop and sleeps only when no work came for long.
class Ticker
{
public:
    explicit Ticker(std::chrono::milliseconds interval);
    ~Ticker();

    Ticker(const Ticker &) = delete;
    Ticker &operator=(const Ticker &) = delete;

    // The counter to raise (or none); never written by the old setting once this returns.
    void setCounter(int *counter);

    void start();
    void stop() { m_running.store(false); }

private:
    void loop();

    const std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int *m_counter = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_idle{false};
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace script::js
