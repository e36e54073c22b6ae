#pragma once

#include <QList>
#include <sys/types.h>

#include "platform/ado/PinnedSocket_p.h"

namespace ado {

// The sockets through which one store's connection reaches its server, and what gives that
// connection up when the server answers neither a statement nor the request to cancel it.
// What is shut down is what the waiting thread waits on, where the system shows it. Where it
// does not, a store's sockets are those that appeared while it connected (among them any
// that another thread opened meanwhile); one that another store's connect claims as well (the
// two connected at the same time on two threads) belongs to neither, so that giving up a
// store never ends another store's connection, not even one to the same server.
class ServerSockets
{
public:
    // Made before the store connects: what is open now is not the store's.
    ServerSockets();
    ~ServerSockets();
    ServerSockets(const ServerSockets &) = delete;
    ServerSockets &operator=(const ServerSockets &) = delete;

    // The store has connected (or failed to): the sockets that appeared since are its own.
    void connected();
    // A request to cancel the store's statement is about to start: a socket that it opens to
    // the server is one that is not open yet.
    void cancelStarts();

    // Frees the thread of the store's statement: shuts down the sockets it waits on, or,
    // where the system does not show them, the store's own sockets. False while the thread
    // is between two calls: it is asked again. True when one was shut down.
    bool releaseCall(pid_t thread) const;
    // Frees the thread of the request to cancel: shuts down the sockets it waits on, or,
    // where the system does not show them, the sockets to the store's server that appeared
    // since the cancel started and that no store claims. False while the thread is between
    // two calls. True when one was shut down.
    bool releaseCancel(pid_t thread) const;

private:
    QList<SocketIdentity> m_before;   // until connected(): the sockets open before
    QList<SocketIdentity> m_own;
    QList<SocketIdentity> m_beforeCancel;
    bool m_connecting = false;
};

} // namespace ado
