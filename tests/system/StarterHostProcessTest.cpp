// The system as a user starts it, on a virtual display: the starter of a copy of the
// distribution tree brings up the real host, which loads both snap-ins of the converter.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <signal.h>

#include "converter/QtTestPrinters.h"
#include "support/DistributionCopy.h"

namespace {

// The process whose program is the file; 0 when none came up in time. The file lies in
// the test's own copy of the tree, so the process is the one this test started.
qint64 waitForProcessOf(const QString &program, int waitMs)
{
    const QString wanted = QFileInfo(program).canonicalFilePath();
    QDeadlineTimer deadline(waitMs);
    do {
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool isNumber = false;
            const qint64 pid = entry.toLongLong(&isNumber);
            if (isNumber && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == wanted)
                return pid;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return 0;
}

QString waitForLog(const QString &path, const QString &line, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    QString text;
    do {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
        if (text.contains(line))
            break;
        QThread::msleep(200);
    } while (!deadline.hasExpired());
    return text;
}

// A process that ended but was not yet collected by its new parent counts as ended.
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int state = text.lastIndexOf(')') + 2;
    return state < text.size() && text.at(state) != 'Z';
}

void endProcess(qint64 pid)
{
    ::kill(pid_t(pid), SIGTERM);
    QDeadlineTimer deadline(10000);
    while (isRunning(pid) && !deadline.hasExpired())
        QThread::msleep(100);
    if (isRunning(pid))
        ::kill(pid_t(pid), SIGKILL);
}

} // namespace

TEST(StarterAndHost, TheHostComesUpWithBothSnapInsAndEndsByItsId)
{
    QTemporaryDir registry;
    QTemporaryDir runtime;
    DistributionCopy tree;
    ASSERT_TRUE(tree.isValid());
    // The log read below is the one this start writes, not one that an earlier start of the
    // built tree left there.
    const QString logFile = tree.starterFolder() + QStringLiteral("/DRCONVERT.TXT");
    ASSERT_FALSE(QFile::exists(logFile));

    QProcess starter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DRC_CLASS_REGISTRY_DIR"), registry.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // On the virtual display of the test run, as on a user's screen.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    starter.setProcessEnvironment(environment);
    starter.setProcessChannelMode(QProcess::ForwardedChannels);
    starter.start(tree.starterProgram(), {});
    ASSERT_TRUE(starter.waitForFinished(60000));
    ASSERT_EQ(starter.exitCode(), 0);

    const qint64 host = waitForProcessOf(tree.hostProgram(), 20000);
    ASSERT_GT(host, 0);
    const QString log = waitForLog(logFile, QStringLiteral("Es wurden 2 SnapIn erfolgreich geladen"), 120000);
    endProcess(host);
    EXPECT_TRUE(log.contains(QStringLiteral("Es wurden 2 SnapIn erfolgreich geladen"))) << qPrintable(log);
    // The working folder arrived whole, blank and all.
    EXPECT_TRUE(log.contains(QStringLiteral("Prüfe SnapIns --> ") + tree.starterFolder() + QStringLiteral("/SnapIns/")))
        << qPrintable(log);
}
