/*
 * Reads one zip entry through minizip as a read-only QIODevice. open locates the entry and opens
 * it, readData inflates at most 1 MB per call and measures the output against the limits from
 * setLimits, and close releases the archive. Once a limit is passed, m_limitProblem stays set and
 * every later read fails, so a reader sees an error rather than an entry that simply ends early.
 */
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
    // Only plain ReadOnly is accepted: ReadOnly | Text, for example, is refused.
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
        // Releases the archive handle opened above; the device itself is not open yet.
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

void ZipEntryDevice::setLimits(qint64 maxBytes, qint64 maxRunBytes)
{
    m_maxBytes = maxBytes;
    m_maxRunBytes = maxRunBytes;
}

namespace {

QString megabytes(qint64 bytes)
{
    // One decimal place only when the size is not whole megabytes, with a German decimal comma: 3
    // MiB gives "3" and 1.5 MiB gives "1,5".
    return QString::number(double(bytes) / (1024 * 1024), 'f', bytes % (1024 * 1024) ? 1 : 0).replace(u'.', u',');
}

} // namespace

qint64 ZipEntryDevice::readData(char *data, qint64 maxSize)
{
    if (!m_zip || !m_limitProblem.isEmpty())
        return -1;
    // The size is capped at 1 MiB because minizip takes an unsigned length.
    const int n = unzReadCurrentFile(m_zip, data, unsigned(qMin<qint64>(maxSize, 1 << 20)));
    if (n < 0) {
        setErrorString(QStringLiteral("„%1“ ist beschädigt").arg(m_entry));
        return -1;
    }
    m_inflated += n;
    if (m_maxBytes > 0 && m_inflated > m_maxBytes) {
        m_limitProblem = QStringLiteral("„%1“ entpackt zu mehr als %2 MB").arg(m_entry, megabytes(m_maxBytes));
    } else if (m_maxRunBytes > 0) {
        // m_run carries over between calls, so a value split across reads is measured whole. With
        // a limit of 10, "<a>" followed by 11 letters fails at the 11th letter.
        for (int i = 0; i < n; ++i) {
            if (data[i] == '<' || data[i] == '>') {
                m_run = 0;
            } else if (++m_run > m_maxRunBytes) {
                m_limitProblem = QStringLiteral("„%1“ enthält einen Wert oder ein Element von mehr als %2 MB")
                                     .arg(m_entry, megabytes(m_maxRunBytes));
                break;
            }
        }
    }
    if (!m_limitProblem.isEmpty()) {
        setErrorString(m_limitProblem);
        return -1;
    }
    return n;
}

} // namespace ado::files
