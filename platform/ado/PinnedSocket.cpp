#include "platform/ado/PinnedSocket_p.h"

#include <QFile>
#include <QList>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ado {

namespace {

// Asked of the socket, not of the descriptor table: a look that does not count as a use of a
// number that the thread owning it may be closing.
bool isStreamSocket(int descriptor)
{
    int type = 0;
    socklen_t length = sizeof type;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

// The descriptor numbers the system lists for this process; false where it lists none.
bool listedDescriptors(QList<int> &descriptors)
{
    DIR *listing = ::opendir(QFile::encodeName(processInfoFolder() + QStringLiteral("/self/fd")).constData());
    if (!listing)
        return false;
    const int own = ::dirfd(listing);
    while (const dirent *entry = ::readdir(listing)) {
        bool ok = false;
        const int descriptor = QByteArray(entry->d_name).toInt(&ok);
        if (ok && descriptor != own)
            descriptors << descriptor;
    }
    ::closedir(listing);
    return true;
}

// Every number below the process's limit that stands for a stream socket now.
QList<int> socketNumbers()
{
    rlimit limit{};
    constexpr rlim_t Fallback = 1 << 20;
    const rlim_t count = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                             ? qMin(limit.rlim_cur, Fallback) : Fallback;
    QList<int> descriptors;
    for (rlim_t descriptor = 0; descriptor < count; ++descriptor) {
        if (isStreamSocket(int(descriptor)))
            descriptors << int(descriptor);
    }
    return descriptors;
}

} // namespace

PinnedSocket::PinnedSocket(int descriptor)
{
    if (descriptor < 0 || !isStreamSocket(descriptor))
        return;
    const int duplicate = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        return;
    struct stat status = {};
    const bool known = ::fstat(duplicate, &status) == 0;
    if (!known || !S_ISSOCK(status.st_mode) || !isStreamSocket(duplicate)) {
        // The number was closed and given to a file between the two looks. Closing a
        // descriptor of a file ends every record lock the process holds on it (a SQLite
        // database's), so such a duplicate is left open.
        if (!known || !S_ISREG(status.st_mode))
            ::close(duplicate);
        return;
    }
    m_descriptor = duplicate;
    m_identity.device = status.st_dev;
    m_identity.inode = status.st_ino;
    sockaddr_storage peer = {};
    socklen_t length = sizeof peer;
    if (::getpeername(duplicate, reinterpret_cast<sockaddr *>(&peer), &length) == 0)
        m_identity.peer = QByteArray(reinterpret_cast<const char *>(&peer), qMin<int>(int(length), int(sizeof peer)));
}

PinnedSocket::~PinnedSocket()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

PinnedSocket::PinnedSocket(PinnedSocket &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)), m_identity(std::move(other.m_identity))
{
}

bool PinnedSocket::shutDown() const
{
    return m_descriptor >= 0 && ::shutdown(m_descriptor, SHUT_RDWR) == 0;
}

QString processInfoFolder()
{
    const QString moved = qEnvironmentVariable("DRC_PROC_DIR");
    return moved.isEmpty() ? QStringLiteral("/proc") : moved;
}

std::vector<PinnedSocket> processSockets()
{
    // All numbers first: the duplicates made while pinning must not be found again.
    QList<int> descriptors;
    if (!listedDescriptors(descriptors))
        descriptors = socketNumbers();
    std::vector<PinnedSocket> sockets;
    for (const int descriptor : std::as_const(descriptors)) {
        PinnedSocket socket(descriptor);
        if (socket.isValid())
            sockets.push_back(std::move(socket));
    }
    return sockets;
}

} // namespace ado
