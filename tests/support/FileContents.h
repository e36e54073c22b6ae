#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace support {

// The bytes of a whole file; empty where it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace support
