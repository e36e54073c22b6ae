#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "SnapInFolder.h"

namespace {

// A working folder as the starter leaves it: the snap-in files (trusted copies) and the
// start page.
struct WorkingFolder
{
    WorkingFolder()
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("SnapIns"));
        root.mkpath(QStringLiteral("HTMRoot"));
        for (const char *snapIn : {"fxAlpha", "fxNavigator"}) {
            const QString target = root.filePath(QStringLiteral("SnapIns/%1.so").arg(QLatin1String(snapIn)));
            QFile::copy(fixtures::builtLibrary(QString::fromLatin1(snapIn)), target);
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
        QFile page(root.filePath(QStringLiteral("HTMRoot/index.HTM")));
        page.open(QIODevice::WriteOnly);
        page.write("<html><head><title>Willkommen</title></head><body>Start</body></html>");
    }

    QString log() const
    {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("DRCONVERT.TXT")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
};

} // namespace

TEST(OvelProcess, StartsWithItsSnapInsAndOpensTheFirstEntry)
{
    fixtures::TemporaryClassRegistry registry;
    WorkingFolder work;
    // The log of an earlier run is kept once.
    QFile earlier(QDir(work.dir.path()).filePath(QStringLiteral("DRCONVERT.TXT")));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("voriger Lauf\r\n");
    earlier.close();

    QProcess ovel;
    ovel.setWorkingDirectory(QDir::tempPath());
    ovel.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // As the starter passes it: one text behind the program, the folder with a blank.
    ovel.start(QStringLiteral(DRC_OVEL_PROGRAM),
               {QStringLiteral("AppName=drConvert;AppBuild=Version 2.5;AppDir=") + work.dir.path()});
    ASSERT_TRUE(ovel.waitForStarted(10000));

    const QString shown = QStringLiteral("WindowEvent 1 fxNavigator.frmStart fxNavigator]");
    QDeadlineTimer deadline(60000);
    while (!work.log().contains(shown) && !deadline.hasExpired() && ovel.state() == QProcess::Running)
        QThread::msleep(100);
    const QString log = work.log();
    const qint64 pid = ovel.processId();
    ASSERT_GT(pid, 0);
    ovel.kill();   // ends the process by its id
    ovel.waitForFinished(10000);

    ASSERT_TRUE(log.contains(shown)) << qPrintable(log);
    const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.first().endsWith(QString(80, u'*')));
    EXPECT_TRUE(log.contains(QStringLiteral("modSnapInHandler.Registriere : ") + work.dir.path() + QStringLiteral("/SnapIns/fxNavigator.so")));
    EXPECT_TRUE(log.contains(QStringLiteral("Es wurden 2 SnapIn erfolgreich geladen")));
    EXPECT_TRUE(log.contains(QStringLiteral("SnapIn-Name [fxNavigator] --> WindowEvent 3 fxNavigator.frmStart fxNavigator]")));
    EXPECT_LT(log.indexOf(QStringLiteral("frmMain.MDIForm_Load() : Load Rebar")), log.indexOf(QStringLiteral("Function CallBack.Application.Init")));
    QFile kept(QDir(work.dir.path()).filePath(QStringLiteral("DRCONVERT.TXT.old")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("voriger Lauf\r\n"));
}
