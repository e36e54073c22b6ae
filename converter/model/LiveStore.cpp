/*
 * Keeps one process-wide factory for the live side of stores. setLiveStoreFactory swaps it in, and
 * makeLiveStore calls it for each store or raises an error when none is installed.
 */
#include "converter/model/LiveStore.h"

#include "platform/vb/Error.h"

#include <utility>

namespace converter {

namespace {

LiveStoreFactory installedFactory = nullptr;

} // namespace

LiveStore::~LiveStore() = default;

LiveStoreFactory setLiveStoreFactory(LiveStoreFactory factory)
{
    Q_ASSERT(factory);
    // std::exchange answers the previous factory so that the caller can restore it.
    return std::exchange(installedFactory, factory);
}

std::unique_ptr<LiveStore> makeLiveStore(CDatabase &store)
{
    if (!installedFactory) {
        throw vb::Error(vb::MemberNotSupported,
                        QStringLiteral("Der Datenzugriff ist nicht geladen: die Datenbank kann nicht geöffnet werden."),
                        QStringLiteral("Database"));
    }
    return installedFactory(store);
}

} // namespace converter
