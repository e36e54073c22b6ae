/*
 * Loads a component library, fetches its DllRegisterServer or DllUnregisterServer entry and runs
 * it on a worker thread while the caller waits up to timeoutMs. The worker and the caller share
 * one EntryRun through a shared_ptr, so a worker still running after the caller stops waiting
 * keeps its state alive.
 */
#include "platform/com/ServerRegistration.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/com/ComponentExports.h"
#include "platform/com/ComponentLoader_p.h"

namespace com {

namespace {

// Shared with the worker, which may outlive the wait.
struct EntryRun
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    qint32 result = RegistrationFailed;
};

} // namespace

bool registerServer(const QString &file, QString &errorText, bool doRegister, int timeoutMs)
{
    errorText.clear();
    QString canonicalPath;
    QString reason;
    const LoadStatus status = loadComponentLibrary(file, canonicalPath, &reason);
    if (status == LoadStatus::Untrusted)
        errorText = reason;
    if (status != LoadStatus::Loaded)
        return false;

    const char *entryName = doRegister ? "DllRegisterServer" : "DllUnregisterServer";
    const auto entry = reinterpret_cast<RegistrationFunction>(componentEntry(canonicalPath, entryName));
    if (!entry)
        return false;

    auto run = std::make_shared<EntryRun>();
    std::thread worker;
    try {
        worker = std::thread([run, entry] {
            const qint32 result = entry();
            std::lock_guard lock(run->mutex);
            run->result = result;
            run->done = true;
            run->finished.notify_all();
        });
    } catch (const std::system_error &) {
        return false;
    }

    std::unique_lock lock(run->mutex);
    // The predicate covers spurious wakeups and a worker that finished before the wait began.
    const bool inTime = run->finished.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return run->done; });
    lock.unlock();
    if (!inTime) {
        // Joining would block on an entry that may never return, so the thread is left running.
        worker.detach();
        return false;
    }
    worker.join();
    if (run->result != ResultOk) {
        // The result is shown as eight hex digits, so a result of -1 reads 0xffffffff.
        errorText = QStringLiteral("%1 der Datei %2 meldet den Fehler 0x%3.")
                        .arg(QString::fromLatin1(entryName), canonicalPath)
                        .arg(quint32(run->result), 8, 16, QLatin1Char('0'));
        return false;
    }
    return true;
}

} // namespace com
