#include "platform/script/MemoryRoom.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <limits>

namespace script {

namespace {

constexpr qint64 Unbounded = std::numeric_limits<qint64>::max();
// A control group's limit at or above this is no limit (the kernel's "none" is close to 2^63).
constexpr qint64 NoGroupLimit = qint64(1) << 60;

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A value of /proc/meminfo or /proc/self/status, given in kB ("VmSize:   1234 kB").
qint64 kilobyteField(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(name))
            continue;
        bool ok = false;
        const qint64 kilobytes = line.mid(name.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kilobytes * 1024 : -1;
    }
    return -1;
}

// A number file of a control group; Unbounded for "max", a missing file or no limit.
qint64 groupNumber(const QString &path)
{
    bool ok = false;
    const qint64 value = contentOf(path).trimmed().toLongLong(&ok);
    return ok && value < NoGroupLimit ? value : Unbounded;
}

qint64 roomUnder(qint64 limit, qint64 used)
{
    if (limit == Unbounded)
        return Unbounded;
    return used < 0 ? limit : qMax<qint64>(limit - used, 0);
}

// The room of the process's memory control group and the groups above it, in the mount of
// the hierarchy that holds the memory controller.
qint64 groupRoom()
{
    struct Hierarchy
    {
        QString folder;       // where the process's group is, in the file system
        QString mountPoint;
        bool unified = false;
    };
    QList<Hierarchy> hierarchies;
    const QByteArray groups = contentOf(QStringLiteral("/proc/self/cgroup"));
    const QByteArray mounts = contentOf(QStringLiteral("/proc/self/mountinfo"));
    for (const QByteArray &mount : mounts.split('\n')) {
        // "id parent dev root mountpoint options [optional...] - type source superoptions"
        const QByteArrayList fields = mount.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (dash < 5 || dash + 3 >= fields.size())
            continue;
        const QByteArray type = fields.at(dash + 1);
        const bool unified = type == "cgroup2";
        if (!unified && !(type == "cgroup" && fields.at(dash + 3).split(',').contains("memory")))
            continue;
        const QByteArray root = fields.at(3);
        for (const QByteArray &group : groups.split('\n')) {
            // "id:controllers:path"; the unified hierarchy has id 0 and no controllers.
            const QByteArrayList parts = group.split(':');
            if (parts.size() < 3)
                continue;
            if (unified ? parts.at(0) != "0" : !parts.at(1).split(',').contains("memory"))
                continue;
            QByteArray path = parts.mid(2).join(':');
            if (root != "/" && path.startsWith(root))
                path = path.mid(root.size());
            hierarchies.append({QString::fromUtf8(fields.at(4) + path), QString::fromUtf8(fields.at(4)), unified});
        }
    }
    qint64 room = Unbounded;
    for (const Hierarchy &hierarchy : std::as_const(hierarchies)) {
        const QString limitFile = hierarchy.unified ? QStringLiteral("/memory.max") : QStringLiteral("/memory.limit_in_bytes");
        const QString usageFile =
            hierarchy.unified ? QStringLiteral("/memory.current") : QStringLiteral("/memory.usage_in_bytes");
        QString folder = hierarchy.folder;
        while (folder.endsWith(QLatin1Char('/')) && folder.size() > hierarchy.mountPoint.size())
            folder.chop(1);
        if (!folder.startsWith(hierarchy.mountPoint))
            continue;
        // The group's own limit and those of the groups above it, up to the hierarchy's root.
        for (;;) {
            const qint64 limit = groupNumber(folder + limitFile);
            if (limit != Unbounded) {
                const qint64 used = groupNumber(folder + usageFile);
                room = qMin(room, roomUnder(limit, used == Unbounded ? -1 : used));
            }
            if (folder.size() <= hierarchy.mountPoint.size())
                break;
            folder.truncate(folder.lastIndexOf(QLatin1Char('/')));
        }
    }
    return room;
}

qint64 resourceLimit(int resource)
{
    rlimit limit{};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur >= rlim_t(Unbounded))
        return Unbounded;
    return qint64(limit.rlim_cur);
}

} // namespace

qint64 memoryRoom()
{
    const QByteArray status = contentOf(QStringLiteral("/proc/self/status"));
    qint64 machine = kilobyteField(contentOf(QStringLiteral("/proc/meminfo")), "MemAvailable:");
    if (machine < 0)
        machine = qint64(::sysconf(_SC_AVPHYS_PAGES)) * qint64(::sysconf(_SC_PAGESIZE));
    qint64 room = machine < 0 ? Unbounded : machine;
    room = qMin(room, groupRoom());
    room = qMin(room, roomUnder(resourceLimit(RLIMIT_AS), kilobyteField(status, "VmSize:")));
    room = qMin(room, roomUnder(resourceLimit(RLIMIT_DATA), kilobyteField(status, "VmData:")));
    return room;
}

} // namespace script
