#include "support/DistributionCopy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <unistd.h>

namespace {

// Folders that hold libraries must not be writable by others, or nothing in them loads.
constexpr QFile::Permissions FolderPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                 | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                 | QFile::ExeOther;

// Libraries are only read, so the copy may share them; every other file (projects, data)
// is a copy of its own, which a test may change.
bool linkOrCopy(const QString &from, const QString &to)
{
    if (from.endsWith(QLatin1String(".so")) && ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, FolderPermissions))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString target = to + u'/' + it.fileName();
        if (it.fileInfo().isDir() ? !copyTree(it.filePath(), target) : !linkOrCopy(it.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

DistributionCopy::DistributionCopy(const QString &starterFolder)
    : m_starterFolder(starterFolder)
{
    m_valid = m_dir.isValid() && copyTree(QStringLiteral(DRC_DIST_DIR "/Lib"), libFolder())
              && copyTree(QStringLiteral(DRC_DIST_DIR "/drConvert"), this->starterFolder());
}

DistributionCopy::DistributionCopy(Installed, QString &installLog)
    : m_starterFolder(QStringLiteral("drConvert"))
{
    if (!m_dir.isValid())
        return;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(DRC_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(DRC_BUILD_DIR), QStringLiteral("--prefix"), root()});
    m_valid = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit
              && install.exitCode() == 0;
    installLog = QString::fromUtf8(install.readAll());
}

DistributionCopy DistributionCopy::installed(QString &installLog)
{
    return DistributionCopy(Installed{}, installLog);
}

QString DistributionCopy::root() const
{
    return m_dir.filePath(QStringLiteral("mit Leerzeichen"));
}

QString DistributionCopy::libFolder() const
{
    return root() + QStringLiteral("/Lib");
}

QString DistributionCopy::starterFolder() const
{
    return root() + u'/' + m_starterFolder;
}

QString DistributionCopy::starterProgram() const
{
    return starterFolder() + QStringLiteral("/drConvertStart");
}

QString DistributionCopy::hostProgram() const
{
    return libFolder() + QStringLiteral("/Ovel");
}

void DistributionCopy::replaceHostByRecorder()
{
    QFile::remove(hostProgram());
    QFile script(hostProgram());
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\n"
                 "dir=$(dirname \"$0\")\n"
                 "{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"$dir/args.tmp\"\n"
                 "mv \"$dir/args.tmp\" \"$dir/args.txt\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString DistributionCopy::recordedArguments(int waitMs) const
{
    QFile file(libFolder() + QStringLiteral("/args.txt"));
    QDeadlineTimer deadline(waitMs);
    while (!file.exists() && !deadline.hasExpired())
        QThread::msleep(50);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
