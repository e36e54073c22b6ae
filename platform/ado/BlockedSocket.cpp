#include "platform/ado/BlockedSocket_p.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ado {

namespace {

// The call a thread waits in, as the system shows it: its number and arguments, and how often
// the thread went to sleep so far (it sleeps anew each time it enters a call that waits).
struct BlockedCall
{
    long number = -1;
    unsigned long long arguments[6] = {};
    QByteArray line;
    QByteArray sleeps;

    bool sameAs(const BlockedCall &other) const { return line == other.line && sleeps == other.sleeps; }
};

// The file's text; false where the system does not show it.
bool taskFile(pid_t thread, const char *name, QByteArray &text)
{
    QFile file(processInfoFolder() + QStringLiteral("/self/task/%1/%2").arg(thread).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = file.readAll();
    return true;
}

enum class CallSeen { Waiting, Running, Hidden };

// "running" while the thread runs; "-1 <stack> <address>" while it sleeps outside a call;
// "<number> <argument> ... <stack> <address>" while it waits in one.
CallSeen blockedCall(pid_t thread, BlockedCall &call)
{
    if (!taskFile(thread, "syscall", call.line))
        return CallSeen::Hidden;
    call.line = call.line.trimmed();
    const QList<QByteArray> parts = call.line.split(' ');
    if (call.line == "running" || (parts.size() == 3 && parts.at(0) == "-1"))
        return CallSeen::Running;
    if (parts.size() < 7)
        return CallSeen::Hidden;
    bool ok = false;
    call.number = parts.at(0).toLong(&ok);
    for (int i = 0; ok && i < 6; ++i)
        call.arguments[i] = parts.at(i + 1).toULongLong(&ok, 16);
    QByteArray status;
    if (!ok || call.number < 0 || !taskFile(thread, "status", status))
        return CallSeen::Hidden;
    const qsizetype at = status.indexOf("\nvoluntary_ctxt_switches:");
    if (at < 0)
        return CallSeen::Hidden;
    call.sleeps = status.mid(at + 1, status.indexOf('\n', at + 1) - at - 1);
    return CallSeen::Waiting;
}

// The descriptors a waiting call names: the one it reads, writes or connects, or those it polls.
QList<int> descriptorsOf(const BlockedCall &call)
{
    switch (call.number) {
    case SYS_read:
    case SYS_readv:
    case SYS_write:
    case SYS_writev:
    case SYS_recvfrom:
    case SYS_recvmsg:
    case SYS_sendto:
    case SYS_sendmsg:
    case SYS_connect:
        return {int(call.arguments[0])};
#ifdef SYS_poll
    case SYS_poll:
#endif
    case SYS_ppoll: {
        // The array lies in this process's memory; read through the system, so that an
        // address gone stale fails instead of faulting.
        pollfd polled[16];
        const size_t count = qMin<size_t>(call.arguments[1], std::size(polled));
        const ssize_t size = ssize_t(count * sizeof(pollfd));
        const int memory = ::open(QFile::encodeName(processInfoFolder() + QStringLiteral("/self/mem")).constData(),
                                  O_RDONLY | O_CLOEXEC);
        const bool read = memory >= 0 && count > 0 && ::pread(memory, polled, size_t(size), off_t(call.arguments[0])) == size;
        if (memory >= 0)
            ::close(memory);
        if (!read)
            return {};
        QList<int> descriptors;
        for (size_t i = 0; i < count; ++i)
            descriptors << polled[i].fd;
        return descriptors;
    }
    default:
        return {};
    }
}

} // namespace

BlockedSockets blockedSockets(pid_t thread)
{
    BlockedSockets blocked;
    BlockedCall call;
    if (thread <= 0)
        return blocked;
    switch (blockedCall(thread, call)) {
    case CallSeen::Hidden: return blocked;
    case CallSeen::Running: blocked.seen = BlockedSockets::Seen::Running; return blocked;
    case CallSeen::Waiting: break;
    }
    for (const int descriptor : descriptorsOf(call)) {
        PinnedSocket socket(descriptor);
        if (socket.isValid())
            blocked.sockets.push_back(std::move(socket));
    }
    // Still asleep in the same call: what was pinned is what it waits on.
    BlockedCall again;
    if (blockedCall(thread, again) != CallSeen::Waiting || !again.sameAs(call)) {
        blocked.sockets.clear();
        blocked.seen = BlockedSockets::Seen::Running;
    } else if (!blocked.sockets.empty()) {
        blocked.seen = BlockedSockets::Seen::Sockets;
    }
    return blocked;
}

} // namespace ado
