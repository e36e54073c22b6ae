#pragma once

#include <QMutex>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace QV4 {
struct ExecutionEngine;
}

namespace script::js {

// What serves each JS engine, for the engine's native functions: they carry no data of
// their own and find it by their engine. A thread remembers the last one it found, until
// the registry changes: a lock on every call cost more than many of the calls themselves.
template<typename T>
class EngineRegistry
{
public:
    static void add(QV4::ExecutionEngine *engine, T *value)
    {
        QMutexLocker lock(&s_mutex);
        s_entries.emplace_back(engine, value);
        s_generation.fetch_add(1, std::memory_order_acq_rel);
    }

    static void remove(QV4::ExecutionEngine *engine)
    {
        QMutexLocker lock(&s_mutex);
        std::erase_if(s_entries, [engine](const auto &entry) { return entry.first == engine; });
        s_generation.fetch_add(1, std::memory_order_acq_rel);
    }

    // What serves the engine, or null.
    static T *find(QV4::ExecutionEngine *engine)
    {
        const quint64 generation = s_generation.load(std::memory_order_acquire);
        if (s_lastFound.engine == engine && s_lastFound.generation == generation)
            return s_lastFound.value;
        QMutexLocker lock(&s_mutex);
        const auto it = std::find_if(s_entries.cbegin(), s_entries.cend(),
                                     [engine](const auto &entry) { return entry.first == engine; });
        if (it == s_entries.cend())
            return nullptr;
        s_lastFound = {engine, it->second, generation};
        return it->second;
    }

private:
    struct LastFound
    {
        QV4::ExecutionEngine *engine = nullptr;
        T *value = nullptr;
        quint64 generation = 0;
    };

    static inline QBasicMutex s_mutex;
    static inline std::vector<std::pair<QV4::ExecutionEngine *, T *>> s_entries;
    static inline std::atomic<quint64> s_generation{1};
    static inline thread_local LastFound s_lastFound;
};

} // namespace script::js
