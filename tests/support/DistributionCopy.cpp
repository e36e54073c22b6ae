#include "support/DistributionCopy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <unistd.h>

namespace {

// Folders that hold libraries must not be writable by others, or nothing in them loads.
constexpr QFile::Permissions FolderPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                 | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                 | QFile::ExeOther;

// Libraries are only read, so the copy may share them; every other file is a copy of its
// own, which a test may change.
bool linkOrCopy(const QString &from, const QString &to)
{
    if (from.endsWith(QLatin1String(".so")) && ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    return QFile::copy(from, to);
}

// What the build lays into a folder of the tree: its programs and libraries, or, in the
// folders of pictures and pages, every file.
enum class Built { ProgramsAndLibraries, EveryFile };

bool isBuilt(const QFileInfo &file, Built built)
{
    return built == Built::EveryFile || file.suffix() == QLatin1String("so") || file.isExecutable();
}

// Copies what the build laid into the folder, and of its subfolders those that the build
// fills. What a start of the tree leaves in it (the host's debug logs and their ".old"
// copies, error reports, projects, their targets and run logs) stays behind: a test starts
// from the tree as the build made it, whatever ran in it before.
bool copyBuilt(const QString &from, const QString &to, Built built,
               const QList<std::pair<QString, Built>> &subfolders = {})
{
    if (!QDir().mkpath(to) || !QFile::setPermissions(to, FolderPermissions))
        return false;
    for (const QFileInfo &file : QDir(from).entryInfoList(QDir::Files)) {
        if (isBuilt(file, built) && !linkOrCopy(file.filePath(), to + u'/' + file.fileName()))
            return false;
    }
    for (const auto &[folder, kind] : subfolders) {
        if (!copyBuilt(from + u'/' + folder, to + u'/' + folder, kind))
            return false;
    }
    return true;
}

} // namespace

DistributionCopy::DistributionCopy(const QString &starterFolder)
    : m_starterFolder(starterFolder)
{
    m_valid = m_dir.isValid()
              && copyBuilt(QStringLiteral(DRC_DIST_DIR "/Lib"), libFolder(), Built::ProgramsAndLibraries)
              && copyBuilt(QStringLiteral(DRC_DIST_DIR "/drConvert"), this->starterFolder(), Built::ProgramsAndLibraries,
                           {{QStringLiteral("SnapIns"), Built::ProgramsAndLibraries},
                            {QStringLiteral("Images"), Built::EveryFile},
                            {QStringLiteral("HTMRoot"), Built::EveryFile}});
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

QString DistributionCopy::writeDemoProject() const
{
    QProcess generator;
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(QStringLiteral(DRC_DEMO_PROGRAM), {projectFolder()});
    if (!generator.waitForFinished(60000)) {
        generator.kill();
        generator.waitForFinished(5000);
        return QStringLiteral("the demo project's generator did not end");
    }
    if (generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0)
        return QString::fromUtf8(generator.readAll());
    return {};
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

QString DistributionCopy::projectFolder() const
{
    return starterFolder() + QStringLiteral("/Projects");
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
