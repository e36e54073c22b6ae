#include "platform/ado/files/ZipEntryDevice.h"

#include <QFile>
#include <minizip/unzip.h>

namespace ado::files {

ZipEntryDevice::ZipEntryDevice(const QString &archive, const QString &entry) : m_archive(archive), m_entry(entry)
{
}

ZipEntryDevice::~ZipEntryDevice()
{
    close();
}

bool ZipEntryDevice::open(OpenMode mode)
{
    if (mode != QIODevice::ReadOnly)
        return false;
    m_missing = false;
    m_zip = unzOpen64(QFile::encodeName(m_archive).constData());
    if (!m_zip) {
        setErrorString(QStringLiteral("keine gültige Zip-Datei"));
        return false;
    }
    // 2: names compared without regard to case.
    if (unzLocateFile(m_zip, m_entry.toUtf8().constData(), 2) != UNZ_OK) {
        m_missing = true;
        setErrorString(QStringLiteral("„%1“ fehlt").arg(m_entry));
        close();
        return false;
    }
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) {
        setErrorString(QStringLiteral("„%1“ ist nicht lesbar").arg(m_entry));
        close();
        return false;
    }
    return QIODevice::open(mode);
}

void ZipEntryDevice::close()
{
    if (m_zip) {
        unzCloseCurrentFile(m_zip);
        unzClose(m_zip);
        m_zip = nullptr;
    }
    if (isOpen())
        QIODevice::close();
}

qint64 ZipEntryDevice::readData(char *data, qint64 maxSize)
{
    if (!m_zip)
        return -1;
    const int n = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
    if (n < 0) {
        setErrorString(QStringLiteral("„%1“ ist beschädigt").arg(m_entry));
        return -1;
    }
    return n;
}

} // namespace ado::files
