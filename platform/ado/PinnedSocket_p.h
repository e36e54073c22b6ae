#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <vector>

namespace ado {

// What stays with a socket while it is open, whatever number a descriptor of it has: the
// file it is, and the address of its far end ("" while it is not connected).
struct SocketIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    QByteArray peer;

    bool sameSocket(const SocketIdentity &other) const { return device == other.device && inode == other.inode; }
};

// A stream socket of this process, held through a descriptor of its own. The number it was
// found under may be closed and taken by something else at any moment (by the thread that
// uses it); the duplicate stays the socket that was found, so that whatever is done to it
// reaches that socket and nothing else.
class PinnedSocket
{
public:
    // Pins what the descriptor number stands for now; not valid when that is no stream socket.
    explicit PinnedSocket(int descriptor);
    ~PinnedSocket();
    PinnedSocket(PinnedSocket &&other) noexcept;
    PinnedSocket &operator=(PinnedSocket &&other) = delete;
    PinnedSocket(const PinnedSocket &) = delete;
    PinnedSocket &operator=(const PinnedSocket &) = delete;

    bool isValid() const { return m_descriptor >= 0; }
    const SocketIdentity &identity() const { return m_identity; }
    // Ends the connection for every holder of the socket: a call waiting on it returns at
    // once. True when the system did.
    bool shutDown() const;

private:
    int m_descriptor = -1;
    SocketIdentity m_identity;
};

// The folder in which the system shows its processes ("/proc"). DRC_PROC_DIR moves it: a
// test points it at an empty folder to stand for a system that hides it.
QString processInfoFolder();

// Every stream socket of this process, pinned: found through the list of its descriptors that
// the system shows, or, where it shows none, among all descriptor numbers the process may have.
std::vector<PinnedSocket> processSockets();

} // namespace ado
