/*
 * Keeps up to Capacity read statements, keyed by their text, each with the description of its
 * columns, and stamps every entry with a rising counter on each access so that the least recently
 * used one can make room. take lends the kept statement out, leaving its entry empty, or has the
 * provider prepare a new one. giveBack finishes a statement and keeps it only while the entry is
 * empty and the provider keeps prepared statements. columns reads without stamping; setColumns
 * stamps and may evict.
 */
#include "platform/ado/StatementCache.h"

#include "platform/ado/Provider.h"
#include "platform/ado/ReadStatement.h"

namespace ado {

StatementCache::StatementCache(Provider &provider) : m_provider(provider)
{
}

StatementCache::~StatementCache() = default;

StatementCache::Entry &StatementCache::entry(const QString &statement)
{
    auto it = m_entries.find(statement);
    if (it == m_entries.end()) {
        // The scan visits at most 32 entries; erasing one drops its kept statement and its column
        // description together.
        if (m_entries.size() >= Capacity) {
            // The statement used longest ago makes room.
            auto oldest = m_entries.begin();
            for (auto e = m_entries.begin(); e != m_entries.end(); ++e) {
                if (e->second.used < oldest->second.used)
                    oldest = e;
            }
            m_entries.erase(oldest);
        }
        it = m_entries.emplace(statement, Entry()).first;
    }
    // A 64-bit counter, so the order of use never wraps in practice.
    it->second.used = ++m_clock;
    return it->second;
}

std::unique_ptr<ReadStatement> StatementCache::take(const QString &statement)
{
    Entry &e = entry(statement);
    // Moving out leaves the entry empty, so a second take while the first is still lent prepares
    // anew.
    if (e.prepared)
        return std::move(e.prepared);
    return m_provider.prepareRead(statement);
}

void StatementCache::giveBack(const QString &statement, std::unique_ptr<ReadStatement> prepared)
{
    prepared->finish();
    Entry &e = entry(statement);
    // When two copies were lent, the one given back second finds the slot filled and is destroyed
    // here with its unique_ptr.
    if (!e.prepared && m_provider.keepsPreparedStatements())
        e.prepared = std::move(prepared);
}

const QList<FieldInfo> *StatementCache::columns(const QString &statement) const
{
    const auto it = m_entries.find(statement);
    return it != m_entries.end() && it->second.described ? &it->second.columns : nullptr;
}

void StatementCache::setColumns(const QString &statement, const QList<FieldInfo> &columns)
{
    Entry &e = entry(statement);
    e.columns = columns;
    e.described = true;
}

void StatementCache::clear()
{
    m_entries.clear();
}

} // namespace ado
