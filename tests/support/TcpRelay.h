#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace support {

// A server's stand-in on a loopback port: each connection made to it is forwarded, on a
// thread of the relay's own, to the server. Frozen, it stands for a server that stopped
// (a process held, a machine gone): the system still takes connections for it, but nothing
// is forwarded and nothing answers. It thaws by itself when the time given is up, so that
// code that waits on the server for good lets its test end, and fail.
class TcpRelay
{
public:
    TcpRelay(const QString &host, quint16 port);
    ~TcpRelay();
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    // The port to connect to instead of the server's; 0 when the relay could not start.
    quint16 port() const { return m_port; }
    void freeze(std::chrono::milliseconds atMost);
    // Forwards again what waits, as a server that comes back.
    void thaw();
    // Whether it is frozen still (it did not thaw by itself).
    bool frozen() const { return m_frozen; }
    // Whether, frozen, it holds a request of a client that nothing answers: the client waits.
    bool holdsRequest() const { return m_holding; }
    // Called on the relay's thread for each connection it takes, with its side of the
    // client's connection and its connection to the server, before anything is forwarded:
    // a store that connects through the relay has not connected yet.
    void setOnConnection(std::function<void(int client, int server)> onConnection);

private:
    void serve();

    QString m_host;
    quint16 m_serverPort;
    quint16 m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<qint64> m_thawAt{0};   // steady clock, milliseconds
    std::mutex m_hookMutex;
    std::function<void(int client, int server)> m_onConnection;
    std::thread m_thread;
};

} // namespace support
