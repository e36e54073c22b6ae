/*
 * Runs the relay's forwarding loop on a thread of its own. A loopback listener accepts clients,
 * each client is paired with a new connection to the real server, and poll copies bytes both ways.
 * A wake pipe lets freeze, thaw and the destructor interrupt a poll that waits without a timeout.
 * The atomic flags carry state between the test's thread and the loop.
 */
#include "support/TcpRelay.h"

#include <QList>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace support {

namespace {

qint64 nowMs()
{
    // Uses the steady clock, so a change of wall-clock time never moves the thaw time.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int connectTo(const QString &host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    // On failure the socket is closed and -1 is returned; the caller then closes the client.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Writes all, or fails.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // test process. Short sends loop until all is written: of 100 bytes, 60 and then 40.
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

TcpRelay::TcpRelay(const QString &host, quint16 port) : m_host(host), m_serverPort(port)
{
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at zero, so the system picks a free one, which getsockname reads back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // On any failure m_port stays 0 and no thread starts.
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

TcpRelay::~TcpRelay()
{
    m_stopping = true;
    // The byte wakes a poll that waits without a timeout, so the loop sees m_stopping. The thread
    // is joined before the descriptors are closed, so it never polls a closed one.
    if (m_wake[1] >= 0)
        (void)::write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (const int fd : {m_listener, m_wake[0], m_wake[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TcpRelay::freeze(std::chrono::milliseconds atMost)
{
    // The deadline is set before m_frozen, so the loop never sees the freeze with a stale thaw
    // time. m_holding is reset, so holdsRequest reports only this freeze.
    m_thawAt = nowMs() + atMost.count();
    m_holding = false;
    m_frozen = true;
    (void)::write(m_wake[1], "x", 1);
}

void TcpRelay::thaw()
{
    // A deadline of now makes the loop's next pass clear m_frozen. Waiting on that flag means
    // forwarding has resumed when thaw returns.
    m_thawAt = nowMs();
    (void)::write(m_wake[1], "x", 1);
    while (m_frozen)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TcpRelay::setOnConnection(std::function<void(int client, int server)> onConnection)
{
    const std::lock_guard lock(m_hookMutex);
    m_onConnection = std::move(onConnection);
}

void TcpRelay::serve()
{
    // Pairs of a client's connection and the relay's to the server, each forwarded to the other.
    std::vector<std::pair<int, int>> pairs;
    // Closes both sides and erases the pair. Callers walk the pairs backwards, so erasing never
    // shifts a pair not yet visited.
    const auto drop = [&](size_t i) {
        ::close(pairs[i].first);
        ::close(pairs[i].second);
        pairs.erase(pairs.begin() + qsizetype(i));
    };
    char buffer[65536];
    while (!m_stopping) {
        if (m_frozen && nowMs() >= m_thawAt)
            m_frozen = false;
        // Slot 0 is the wake pipe and slot 1 the listener; pair i sits at 2+2i for the client and
        // 3+2i for the server.
        std::vector<pollfd> polled{{m_wake[0], POLLIN, 0}};
        const bool forwarding = !m_frozen;
        const size_t polledPairs = forwarding ? pairs.size() : 0;
        if (forwarding) {
            polled.push_back({m_listener, POLLIN, 0});
            for (const auto &[client, server] : pairs) {
                polled.push_back({client, POLLIN, 0});
                polled.push_back({server, POLLIN, 0});
            }
        } else if (!m_holding) {
            // Frozen: what a client sends stays unread, but is seen.
            for (const auto &[client, server] : pairs)
                polled.push_back({client, POLLIN, 0});
        }
        // With the thaw due in 800 ms, poll waits 800 ms. The minimum of 1 keeps it from returning
        // at once or waiting forever.
        const int timeout = forwarding ? -1 : int(qMax<qint64>(1, m_thawAt - nowMs()));
        if (::poll(polled.data(), polled.size(), timeout) <= 0)
            continue;
        if (polled[0].revents || !forwarding) {
            if (polled[0].revents)
                (void)::read(m_wake[0], buffer, sizeof buffer);
            // Once any client is seen to have sent something, the clients are no longer polled,
            // and poll only waits out the time.
            for (size_t i = 1; !forwarding && i < polled.size(); ++i) {
                if (polled[i].revents)
                    m_holding = true;
            }
            continue;
        }
        for (size_t i = polledPairs; i-- > 0;) {
            const pollfd &fromClient = polled[2 + 2 * i];
            const pollfd &fromServer = polled[3 + 2 * i];
            bool open = true;
            // Copies client to server, then server to client, and skips the second direction once
            // the first has failed.
            for (const auto &[from, to] : {std::pair{&fromClient, pairs[i].second}, std::pair{&fromServer, pairs[i].first}}) {
                if (!open || !from->revents)
                    continue;
                const ssize_t n = ::recv(from->fd, buffer, sizeof buffer, 0);
                open = n > 0 && writeAll(to, buffer, n);
            }
            if (!open)
                drop(i);
        }
        // Accepting after the forwarding step keeps the new pair out of this pass's slot layout.
        if (polled[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            // If the server cannot be reached, the client is closed at once.
            const int server = client >= 0 ? connectTo(m_host, m_serverPort) : -1;
            if (server >= 0) {
                pairs.emplace_back(client, server);
                const std::lock_guard lock(m_hookMutex);
                if (m_onConnection)
                    m_onConnection(client, server);
            }
            else if (client >= 0)
                ::close(client);
        }
    }
    for (size_t i = pairs.size(); i-- > 0;)
        drop(i);
}

} // namespace support
