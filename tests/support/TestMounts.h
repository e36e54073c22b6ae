#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/mount.h>
#include <unistd.h>

// File systems a test mounts over one of its folders for as long as it lives, for what
// permissions cannot show to a user they do not bind (root): a medium that cannot be
// written, a disk that is full. Only root may mount; elsewhere isMounted() is false and the
// folder stays as it was.
namespace support {

class TestMount
{
public:
    TestMount(const TestMount &) = delete;
    TestMount &operator=(const TestMount &) = delete;
    ~TestMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }

    bool isMounted() const { return m_mounted; }

protected:
    explicit TestMount(const QString &folder) : m_folder(QFile::encodeName(folder)) {}

    QByteArray m_folder;
    bool m_mounted = false;
};

// The folder as it stands, but read-only, as on a write-protected medium.
class ReadOnlyMount : public TestMount
{
public:
    explicit ReadOnlyMount(const QString &folder) : TestMount(folder)
    {
        if (::geteuid() != 0 || ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_mounted = true;
        if (::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            ::umount2(m_folder.constData(), MNT_DETACH);
            m_mounted = false;
        }
    }
};

// An empty file system of the given size over the (empty) folder: what does not fit
// fails as on a full disk (ENOSPC).
class SmallFileSystem : public TestMount
{
public:
    SmallFileSystem(const QString &folder, qint64 bytes) : TestMount(folder)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::geteuid() == 0
                    && ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    }
};

} // namespace support
