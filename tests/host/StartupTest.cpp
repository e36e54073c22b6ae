/*
 * Runs Startup::run with several argument lists and checks what it leaves behind: the prompts, the
 * main and splash windows, the application name, the debug log files and the regional formatting.
 * Each test builds its own ScriptedPromptService and Startup, and its failure handler turns any
 * unscripted prompt into a test failure. A failed run must show exactly one OK message and leave
 * no window. A good run leaves a visible, maximised main window, and its log lines come in a fixed
 * order. The locale test sets English regional settings before the run and resets the date
 * settings at its end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "host/DebugLog.h"
#include "host/MainWindow.h"
#include "host/SplashWindow.h"
#include "host/Startup.h"
#include "common/DateHelpers.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RegionalSettings.h"

using namespace host;

namespace {

// Reads a whole file as UTF-8. A missing or unreadable file gives an empty string, so a log that
// was never written makes the contains and line checks fail instead of throwing.
QString contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Only the cases with an argument string expect the "Fehler beim Starten" prefix, with CR LF
// before the cause, and a line in the dated log. The case with the bare program path expects the
// plain message and no log line.
TEST(Startup, CommandLineFailuresAreReportedAndNoWindowStays)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
        const char *title;
        bool logged;   // into the dated file of the program's folder: the working folder is unknown
    };
    const QString program = QStringLiteral("/opt/drConvert/Lib/Ovel");
    const Case cases[] = {
        {{program}, "Der Produktname muss angegeben werden !!!", "OvelApplication", false},
        {{program, QStringLiteral("AppName=drConvert")},
         "Fehler beim Starten des Programmes: \r\nDer Arbeitsordner muss angegeben werden !!!", "OvelApplication", true},
        {{program, QStringLiteral("AppDir=/tmp;AppBuild=2.5")},
         "Fehler beim Starten des Programmes: \r\nDer Produktname muss angegeben werden !!!", "OvelApplication", true},
    };
    // The dated file is removed before every case and again at the end, so any log line found in
    // it can only come from the current case.
    const QString dated = defaultDebugFile();
    for (const Case &c : cases) {
        // Labels any failure inside the loop with the case's argument list.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QFile::remove(dated);
        ui::ScriptedPromptService prompts;
        // Any prompt beyond the scripted ones is reported as a gtest failure, with the service's
        // text.
        prompts.setFailureHandler([](const QString &failure) { ADD_FAILURE() << qPrintable(failure); });
        // Exactly one OK answer is queued, and the ASSERT below checks that one message and no
        // other was shown.
        prompts.expectMessage(ui::vbOK);
        Startup startup;
        EXPECT_FALSE(startup.run(c.arguments));
        // A failed run may leave neither a main window nor a loaded splash window.
        EXPECT_EQ(startup.mainWindow(), nullptr);
        EXPECT_EQ(SplashWindow::loadedInstance(), nullptr);
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_EQ(prompts.shown().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.shown().first().title, QString::fromUtf8(c.title));
        const QString log = contentOf(dated);
        // The log line holds the cause without the prefix, because "Main() : " is followed
        // directly by "Der ". The whole log is streamed on failure so the mismatch can be seen.
        EXPECT_EQ(log.contains(QStringLiteral("ClassName: modMain.SUB Main() : Der ")), c.logged) << qPrintable(log);
    }
    QFile::remove(dated);
}

// A good run with an empty temporary working folder; AppDir comes last, so the path can simply be
// appended to the argument string.
TEST(Startup, ShowsTheMaximisedMainWindowAndRemovesTheSplash)
{
    QTemporaryDir work;
    ui::ScriptedPromptService prompts;
    prompts.setFailureHandler([](const QString &failure) { ADD_FAILURE() << qPrintable(failure); });
    Startup startup;
    // No snap-in in the folder: the host still comes up, with its own bars only.
    ASSERT_TRUE(startup.run({QStringLiteral("Ovel"), QStringLiteral("AppName=drConvert;AppBuild=Version 2.5;AppDir=")
                                                         + work.path()}));
    MainWindow *main = startup.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isMaximized());
    // The title and the application name both use the upper-cased AppName, and the AppBuild value
    // appears in neither.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Dralen-Solutions - DRCONVERT"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Dralen-Solutions - DRCONVERT"));
    EXPECT_EQ(SplashWindow::loadedInstance(), nullptr);
    // Startup creates the SnapIns folder in the working folder when it is absent.
    EXPECT_TRUE(QDir(work.path()).exists(QStringLiteral("SnapIns")));

    // The log goes into the working folder, under the upper-cased product name, with CR LF line
    // ends. Its first four lines are a separator of 80 asterisks, the start time, the splash load
    // and the main load, in that order.
    const QStringList lines = contentOf(work.filePath(QStringLiteral("DRCONVERT.TXT"))).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("modMain.SUB Main() : ") + QString(80, u'*')));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("modMain.SUB Main() : Application started at ")));
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("modMain.SUB Main() : Load frmSplash")));
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral("modMain.SUB Main() : Load frmMain")));
    // run returns with the main window still open, so the test closes it itself.
    main->close();
}

// On a machine whose locale writes "1/1/2012 2:05:09 PM", the console still writes dates as
// a German system does, and Qt's own dialogs speak German; the machine's number signs stay.
TEST(Startup, SpeaksGermanWhateverTheMachinesLocale)
{
    // The English settings are in force before run, so the German date format checked below can
    // only come from Startup.
    vb::ScopedRegionalSettings english(vb::RegionalSettings::english());
    QTemporaryDir work;
    ui::ScriptedPromptService prompts;
    prompts.setFailureHandler([](const QString &failure) { ADD_FAILURE() << qPrintable(failure); });
    Startup startup;
    ASSERT_TRUE(startup.run({QStringLiteral("Ovel"), QStringLiteral("AppName=drConvert;AppDir=") + work.path()}));

    // A date converts to day.month.year with 24-hour time: 14:05:09 rather than 2:05:09 PM.
    EXPECT_EQ(vb::CStr(vb::Variant(QDateTime(QDate(2012, 1, 1), QTime(14, 5, 9)))), QStringLiteral("01.01.2012 14:05:09"));
    EXPECT_EQ(common::ToLocalDate(vb::Variant(QDateTime(QDate(2012, 1, 1), QTime(0, 0)))), QStringLiteral("01.01.2012"));
    // Numbers keep the machine's decimal sign: 1.5 stays "1.5", not "1,5".
    EXPECT_EQ(vb::CStr(vb::Variant(1.5)), QStringLiteral("1.5"));
    // Once run has returned, Qt's own dialog strings come from a German translation.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    const QStringList lines = contentOf(work.filePath(QStringLiteral("DRCONVERT.TXT"))).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 2);
    // The start time in the log's second line uses the same German date format.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Application started at \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(lines.at(1))
                    .hasMatch())
        << qPrintable(lines.at(1));
    startup.mainWindow()->close();
    // Puts back the date settings that run changed; the English settings end with this scope.
    common::ResetDateSettings();
}
