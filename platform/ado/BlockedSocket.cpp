#include "platform/ado/BlockedSocket_p.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ado {

namespace {

// The call a thread waits in, as the system shows it: its number and arguments.
struct BlockedCall
{
    long number = -1;
    unsigned long long arguments[6] = {};
};

// "running" while the thread runs; "<number> <argument> ... <stack> <address>" while it waits.
bool blockedCall(pid_t thread, BlockedCall &call, QByteArray &line)
{
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(thread));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    line = file.readAll().trimmed();
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 7)
        return false;
    bool ok = false;
    call.number = parts.at(0).toLong(&ok);
    for (int i = 0; ok && i < 6; ++i)
        call.arguments[i] = parts.at(i + 1).toULongLong(&ok, 16);
    return ok && call.number >= 0;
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
        const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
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

bool shutDownBlockedSockets(pid_t thread)
{
    if (thread <= 0)
        return false;
    BlockedCall call;
    QByteArray before;
    if (!blockedCall(thread, call, before))
        return false;
    const QList<int> descriptors = descriptorsOf(call);
    // Still the same call: the descriptors read are the ones it waits on.
    BlockedCall again;
    QByteArray after;
    if (descriptors.isEmpty() || !blockedCall(thread, again, after) || after != before)
        return false;
    bool found = false;
    for (const int descriptor : descriptors) {
        struct stat status = {};
        if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode))
            continue;
        if (::shutdown(descriptor, SHUT_RDWR) == 0)
            found = true;
    }
    return found;
}

} // namespace ado
