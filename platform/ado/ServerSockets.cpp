#include "platform/ado/ServerSockets_p.h"

#include <QHash>
#include <QPair>
#include <mutex>
#include <optional>

#include "platform/ado/BlockedSocket_p.h"

namespace ado {

namespace {

using SocketKey = QPair<quint64, quint64>;

SocketKey keyOf(const SocketIdentity &socket)
{
    return {quint64(socket.device), quint64(socket.inode)};
}

bool containsSocket(const QList<SocketIdentity> &sockets, const SocketIdentity &socket)
{
    for (const SocketIdentity &known : sockets) {
        if (known.sameSocket(socket))
            return true;
    }
    return false;
}

// Shuts down what the thread waits on, where the system shows it: true when one was shut
// down, false while the thread is between two calls (it is asked again); nothing where the
// system does not show what the thread waits on.
std::optional<bool> releaseWaitedOn(pid_t thread)
{
    const BlockedSockets blocked = blockedSockets(thread);
    switch (blocked.seen) {
    case BlockedSockets::Seen::Sockets: {
        bool any = false;
        for (const PinnedSocket &socket : blocked.sockets)
            any = socket.shutDown() || any;
        return any;
    }
    case BlockedSockets::Seen::Running:
        return false;
    case BlockedSockets::Seen::Nothing:
        break;
    }
    return std::nullopt;
}

QList<SocketIdentity> identitiesOf(const std::vector<PinnedSocket> &sockets)
{
    QList<SocketIdentity> identities;
    for (const PinnedSocket &socket : sockets)
        identities << socket.identity();
    return identities;
}

// Which store claims which socket, for all stores of the process.
struct Claims
{
    struct Claim
    {
        const ServerSockets *owner = nullptr;   // nullptr: claimed by two stores
        int count = 0;
    };

    std::mutex mutex;
    QHash<SocketKey, Claim> claims;
    // Stores that are connecting: a socket that appears now may be one of theirs, unclaimed yet.
    int connecting = 0;
};

Claims &claims()
{
    static Claims all;
    return all;
}

} // namespace

ServerSockets::ServerSockets()
{
    {
        const std::lock_guard lock(claims().mutex);
        ++claims().connecting;
    }
    m_before = identitiesOf(processSockets());
    m_connecting = true;
}

ServerSockets::~ServerSockets()
{
    Claims &all = claims();
    const std::lock_guard lock(all.mutex);
    if (m_connecting)
        --all.connecting;
    for (const SocketIdentity &socket : std::as_const(m_own)) {
        const auto claim = all.claims.find(keyOf(socket));
        if (claim != all.claims.end() && --claim->count <= 0)
            all.claims.erase(claim);
    }
}

void ServerSockets::connected()
{
    if (!m_connecting)
        return;
    QList<SocketIdentity> appeared;
    for (const SocketIdentity &socket : identitiesOf(processSockets())) {
        // A socket without a far end (one that listens, a datagram socket) is no connection.
        // One socket may have several descriptors at a time (another thread's pin of it):
        // it is claimed once.
        if (!socket.peer.isEmpty() && !containsSocket(m_before, socket) && !containsSocket(appeared, socket))
            appeared << socket;
    }
    m_before.clear();
    Claims &all = claims();
    const std::lock_guard lock(all.mutex);
    m_connecting = false;
    --all.connecting;
    for (const SocketIdentity &socket : std::as_const(appeared)) {
        Claims::Claim &claim = all.claims[keyOf(socket)];
        claim.owner = claim.count == 0 ? this : nullptr;
        ++claim.count;
    }
    m_own = appeared;
}

void ServerSockets::cancelStarts()
{
    m_beforeCancel = identitiesOf(processSockets());
}

bool ServerSockets::releaseCall(pid_t thread) const
{
    if (const std::optional<bool> released = releaseWaitedOn(thread))
        return *released;
    bool released = false;
    Claims &all = claims();
    const std::lock_guard lock(all.mutex);
    for (const PinnedSocket &socket : processSockets()) {
        if (all.claims.value(keyOf(socket.identity())).owner == this && socket.shutDown())
            released = true;
    }
    return released;
}

bool ServerSockets::releaseCancel(pid_t thread) const
{
    if (const std::optional<bool> released = releaseWaitedOn(thread))
        return *released;
    bool released = false;
    Claims &all = claims();
    const std::lock_guard lock(all.mutex);
    // A store that connects meanwhile may have opened a socket to the same server that it
    // has not claimed yet: it is asked again once that store has connected.
    if (all.connecting > 0)
        return false;
    for (const PinnedSocket &socket : processSockets()) {
        const SocketIdentity &identity = socket.identity();
        bool toServer = false;
        for (const SocketIdentity &own : m_own)
            toServer = toServer || (!identity.peer.isEmpty() && own.peer == identity.peer);
        if (toServer && !containsSocket(m_beforeCancel, identity) && !all.claims.contains(keyOf(identity))
            && socket.shutDown()) {
            released = true;
        }
    }
    return released;
}

} // namespace ado
