/*
 * Starts the built host program as a separate process, with two fixture snap-ins in a working
 * folder. It waits until the log shows the navigator's start window, then kills the process.
 * Finally it checks the log's content and order, and that the earlier log was kept as ".old".
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "HostWorkingFolder.h"
#include "SnapInFolder.h"

TEST(OvelProcess, StartsWithItsSnapInsAndOpensTheFirstEntry)
{
    fixtures::TemporaryClassRegistry registry;
    // The snap-in files as trusted copies, and the start page.
    fixtures::HostWorkingFolder work(
        {fixtures::builtLibrary(QStringLiteral("fxAlpha")), fixtures::builtLibrary(QStringLiteral("fxNavigator"))});
    // The log of an earlier run is kept once.
    QFile earlier(work.logFile());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("voriger Lauf\r\n");
    earlier.close();

    QProcess ovel;
    // The process starts in the temp folder, so the host must find its files through the AppDir
    // value in its single argument of semicolon-separated pairs, not through the current folder.
    ovel.setWorkingDirectory(QDir::tempPath());
    ovel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // As the starter passes it: one text behind the program, the folder with a blank.
    ovel.start(QStringLiteral(DRC_OVEL_PROGRAM),
               {QStringLiteral("AppName=drConvert;AppBuild=Version 2.5;AppDir=") + work.path()});
    ASSERT_TRUE(ovel.waitForStarted(10000));

    const QString shown = QStringLiteral("WindowEvent 1 fxNavigator.frmStart fxNavigator]");
    QDeadlineTimer deadline(60000);
    // Polls every 100 ms until the marker appears, 60 seconds pass or the process ends, whichever
    // comes first.
    while (!work.log().contains(shown) && !deadline.hasExpired() && ovel.state() == QProcess::Running)
        QThread::msleep(100);
    // The log is read before the kill, so anything written later is not checked.
    const QString log = work.log();
    const qint64 pid = ovel.processId();
    ASSERT_GT(pid, 0);
    ovel.kill();   // ends the process by its id
    ovel.waitForFinished(10000);

    ASSERT_TRUE(log.contains(shown)) << qPrintable(log);
    const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The first line ends in 80 asterisks.
    EXPECT_TRUE(lines.first().endsWith(QString(80, u'*')));
    EXPECT_TRUE(log.contains(QStringLiteral("modSnapInHandler.Registriere : ") + work.path() + QStringLiteral("/SnapIns/fxNavigator.so")));
    EXPECT_TRUE(log.contains(QStringLiteral("Es wurden 2 SnapIn erfolgreich geladen")));
    EXPECT_TRUE(log.contains(QStringLiteral("SnapIn-Name [fxNavigator] --> WindowEvent 3 fxNavigator.frmStart fxNavigator]")));
    // The main window's load steps are logged before the framework's application init.
    EXPECT_LT(log.indexOf(QStringLiteral("frmMain.MDIForm_Load() : Load Rebar")), log.indexOf(QStringLiteral("Function CallBack.Application.Init")));
    QFile kept(work.logFile() + QStringLiteral(".old"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("voriger Lauf\r\n"));
}
