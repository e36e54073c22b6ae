#pragma once

#include <QFile>
#include <QList>
#include <QtGlobal>

namespace support {

// The memory the process holds now (resident set), in bytes; 0 where /proc is missing, and
// under AddressSanitizer, whose quarantine keeps every freed block resident for a while.
inline qint64 residentBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return 0;
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLongLong() * 4096 : 0;
}

} // namespace support
