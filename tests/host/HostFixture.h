/*
 * Builds a whole host inside the test process for each test. The constructor resets the
 * program-wide settings, fills the snap-in folder and a working folder with a start page, then
 * shows the main window and waits until it is exposed. Tests call start() to run the snap-ins'
 * start, and read the debug log through logLines() and navigatorReports(). The settings object is
 * shared by the whole program, so each fixture resets it rather than inherit values from the
 * previous test.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "SnapInFolder.h"
#include "framework/Application.h"
#include "host/HostSettings.h"
#include "host/MainWindow.h"
#include "host/SnapInHandler.h"
#include "platform/ui/ScriptedPromptService.h"
#include "support/Screenshot.h"

// A host in the test process: a working folder with a start page, a snap-in folder with
// the chosen fixture snap-ins, the program-wide settings pointing at both, scripted
// prompts, and a main window of 1000 x 700 pixels.
class HostFixture : public ::testing::Test
{
protected:
    explicit HostFixture(QStringList snapIns = {QStringLiteral("fxAlpha"), QStringLiteral("fxNavigator")})
    {
        // Scripted prompts that are not met become test failures instead of blocking dialogs.
        prompts.setFailureHandler([](const QString &failure) { ADD_FAILURE() << qPrintable(failure); });
        host::HostSettings &settings = host::hostSettings();
        // Assigning a default-built value clears whatever an earlier test left in the shared
        // settings.
        settings = host::HostSettings();
        settings.productName = QStringLiteral("TEST");
        settings.buildText = QStringLiteral("Version 2.5");
        // The working folder ends in a slash; tests compare session values against the path plus
        // slash.
        settings.workingFolder = work.path() + u'/';
        settings.snapInFolder = snapInFolder.path();
        settings.debugLogPath = settings.workingFolder + QStringLiteral("TEST.TXT");
        settings.serverDateFormat = QStringLiteral("dddd-mm-dd");
        settings.displayDateFormat = QStringLiteral("dd.mm.yyyy");
        for (const QString &snapIn : snapIns)
            snapInFolder.addFixture(snapIn);
        // The start page is HTMRoot/index.HTM below the working folder; its title "Willkommen" is
        // what tests later expect as the browser's window title.
        QDir(work.path()).mkpath(QStringLiteral("HTMRoot"));
        writeFile(QStringLiteral("HTMRoot/index.HTM"),
                  "<html><head><title>Willkommen</title></head><body><h1>Erste Schritte</h1></body></html>");
        // The window is made only after the settings and folders are in place.
        main = std::make_unique<host::MainWindow>();
        main->resize(1000, 700);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    ~HostFixture() override
    {
        // Closing first lets the window run its close handling while it still exists; reset then
        // deletes it.
        if (main && main->isVisible())
            main->close();
        main.reset();
        // Runs objects queued for deleteLater so none outlives the fixture's temporary folders.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the start does after the main window is shown.
    void start()
    {
        // InitApplication must come before the first group-button click, which builds the
        // navigator and opens its first entry.
        main->snapInHandler()->InitApplication();
        main->HandleButtonFirstClick();
        // Lets work queued by the start run before the test checks anything.
        QCoreApplication::processEvents();
    }

    OvelInterface::Application *application() const { return main->snapInHandler()->application(); }

    QString writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(QDir(work.path()).filePath(name));
        // A failed open counts as a test failure, but the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // The debug log's lines without their date and time.
    QStringList logLines() const
    {
        QFile file(host::hostSettings().debugLogPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines.append(line.mid(QStringLiteral("dd.mm.yyyy, hh:mm:ss, ").size()));
        return lines;
    }

    // The lines that fxNavigator wrote, without their frame.
    QStringList navigatorReports() const
    {
        // Only lines that fxNavigator wrote through DebugSnapIn with the Debug kind match.
        const QString head = QStringLiteral("ClassName: modSnapInHandler.DebugSnapIn() : DEBUG:[SnapIn-Name [fxNavigator] --> ");
        QStringList reports;
        for (const QString &line : logLines()) {
            // chopped(1) drops the closing bracket of the DEBUG:[...] frame.
            if (line.startsWith(head))
                reports.append(line.mid(head.size()).chopped(1));
        }
        return reports;
    }

    fixtures::TemporaryClassRegistry registry;
    QTemporaryDir work;
    fixtures::SnapInFolder snapInFolder;
    ui::ScriptedPromptService prompts;
    // Held by pointer so the destructor can end the window before the prompts, folders and
    // registry are destroyed.
    std::unique_ptr<host::MainWindow> main;
};
