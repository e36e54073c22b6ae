// An existing Access file opened in the host console as it is shipped: the host of the
// distribution tree, its libraries in the order in which it loads them, and the converter
// library loaded by the host from the tree, as a snap-in of the test's asks for a store
// (JetProbeSnapIn.cpp). The connect to the MDBTools driver goes through the data layer's
// narrow connect, which the process must offer QODBC before the driver manager's own.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "HostWorkingFolder.h"
#include "SnapInFolder.h"

namespace {


// The probe's report from the host's debug log; "" when the host ended or the time ran out
// without one.
QString probeReport(QProcess &host, const fixtures::HostWorkingFolder &work)
{
    const QString start = QStringLiteral("Probe SQLDriverConnectW aus ");
    QDeadlineTimer deadline(60000);
    QString log;
    for (;;) {
        log = work.log();
        const qsizetype at = log.indexOf(start);
        if (at >= 0 && log.indexOf(u'\n', at) > at)
            return log.mid(at, log.indexOf(u'\n', at) - at).trimmed();
        if (deadline.hasExpired() || host.state() != QProcess::Running)
            break;
        QThread::msleep(100);
    }
    ADD_FAILURE() << "no report of the probe; the host " << (host.state() == QProcess::Running ? "runs" : "ended")
                  << "\n" << qPrintable(log) << qPrintable(QString::fromLocal8Bit(host.readAllStandardError()));
    return {};
}

TEST(HostJetConnect, TheAccessDriverIsConnectedThroughTheNarrowConnect)
{
    fixtures::TemporaryClassRegistry registry;
    // As the starter leaves it, with the probe as its only snap-in.
    fixtures::HostWorkingFolder work({QStringLiteral(DRC_PROBE_SNAPIN)});
    QTemporaryDir files;
    // A real Jet file where the test files are there; else one with a Jet header and nothing
    // behind it, whose catalogue the driver, once connected, finds unreadable.
    const QString jetFolder = qEnvironmentVariable("DRC_JET_FILES");
    QString jetFile = jetFolder.isEmpty() ? QString() : QDir(jetFolder).filePath(QStringLiteral("nwind.mdb"));
    if (jetFile.isEmpty() || !QFile::exists(jetFile)) {
        jetFile = QDir(files.path()).filePath(QStringLiteral("alt.mdb"));
        QFile jet(jetFile);
        ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
        jet.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2048, '\0'));
    }

    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DRC_PROBE_CONVERTER"), QStringLiteral(DRC_CONVERTER_LIBRARY));
    environment.insert(QStringLiteral("DRC_PROBE_JET_FILE"), jetFile);
    host.setProcessEnvironment(environment);
    host.setWorkingDirectory(QDir::tempPath());
    host.start(QStringLiteral(DRC_OVEL_PROGRAM),
               {QStringLiteral("AppName=drConvert;AppBuild=Version 2.5;AppDir=") + work.path()});
    ASSERT_TRUE(host.waitForStarted(10000));
    const QString report = probeReport(host, work);
    host.kill();   // ends the process by its id
    host.waitForFinished(10000);

    if (jetFile.endsWith(QStringLiteral("nwind.mdb"))) {
        EXPECT_TRUE(report.contains(QStringLiteral(" aus libplatform_odbc.so, Tabellen "))) << qPrintable(report);
    } else {
        EXPECT_TRUE(report.contains(QStringLiteral(" aus libplatform_odbc.so, Fehler: "))) << qPrintable(report);
        EXPECT_TRUE(work.log().contains(QStringLiteral("die Systemtabelle MSysObjects"))) << qPrintable(work.log());
    }
}

} // namespace
