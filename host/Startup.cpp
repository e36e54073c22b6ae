/*
 * Runs the program's start in a fixed order: German language settings, a check of the command
 * line, reset and filling of the settings, a fresh debug log, the start window, the main window,
 * snap-in start, the first button click, and finally removal of the start window. Problems found
 * before the try block are reported and end the run at once. Any exception inside it becomes one
 * report through reportFailure, and the pending error is then cleared. The main window is held in
 * a guarded pointer, so both the result of run and the destructor cope with a window that was
 * already deleted.
 */
#include "host/Startup.h"

#include <QApplication>
#include <QDateTime>

#include "common/DateHelpers.h"
#include "common/ErrorText.h"
#include "host/CommandLine.h"
#include "host/DebugLog.h"
#include "host/HostSettings.h"
#include "host/MainWindow.h"
#include "host/SnapInHandler.h"
#include "host/SplashWindow.h"
#include "platform/ui/GermanTranslations.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace host {

namespace {

const QString Module = QStringLiteral("modMain");
const QString Procedure = QStringLiteral("SUB Main()");

void log(const QString &text)
{
    WriteDebugFile(Module, Procedure, text, hostSettings().debugLogPath);
}

} // namespace

Startup::Startup() = default;

Startup::~Startup()
{
    // data() is null once the window has been deleted elsewhere, and the delete then does nothing.
    delete m_mainWindow.data();
}

bool Startup::run(const QStringList &arguments)
{
    QCoreApplication::setApplicationName(QStringLiteral("OvelApplication"));
    // German throughout: Qt's standard dialogs, and dates as a German system writes them.
    ui::installGermanTranslations();
    common::UseGermanDateForm();
    const QString commandLine = commandLineText(arguments);
    // A command line of only blanks also counts as missing, and the settings are left untouched in
    // that case.
    if (commandLine.trimmed().isEmpty()) {
        ui::prompts().msgBox(QStringLiteral("Der Produktname muss angegeben werden !!!"), ui::vbOKOnly,
                             QStringLiteral("OvelApplication"));
        return false;
    }

    HostSettings &settings = hostSettings();
    // Resets to defaults before the arguments are applied, so no value from an earlier fill
    // survives.
    settings = HostSettings();
    const StartArguments startArguments = parseCommandLine(commandLine);
    // An empty text means the arguments were accepted.
    const QString failure = startFailure(startArguments);
    if (!failure.isEmpty()) {
        reportFailure(failure);
        return false;
    }
    applyStartArguments(settings, startArguments);

    try {
        // The log is cleared only after the settings are filled, so it acts on the path they hold.
        DeleteDebugFile(settings.debugLogPath);
        log(QString(80, u'*'));
        double now = 0;
        vb::oleDateFromDateTime(QDateTime::currentDateTime(), now);
        log(QStringLiteral("Application started at ") + vb::formatDate(now));
        InitGlobals(settings);

        log(QStringLiteral("Load frmSplash"));
        SplashWindow *splash = SplashWindow::instance();
        splash->showProduct(settings);
        splash->show();
        // No event loop runs yet, because exec() is called only after run returns. processEvents
        // lets the start window paint now.
        QCoreApplication::processEvents();

        log(QStringLiteral("Load frmMain"));
        m_mainWindow = new MainWindow;
        log(QStringLiteral("frmMain.Show"));
        m_mainWindow->show();
        QCoreApplication::processEvents();

        const QString title = applicationTitle(settings);
        QCoreApplication::setApplicationName(title);
        m_mainWindow->setWindowTitle(title);
        m_mainWindow->showMaximized();
        // showMaximized would cover the start window. Raising it keeps it visible while the
        // snap-ins start.
        splash->raise();
        QCoreApplication::processEvents();

        m_mainWindow->snapInHandler()->InitApplication();
        QCoreApplication::processEvents();
        m_mainWindow->HandleButtonFirstClick();
        QCoreApplication::processEvents();
        // The start window is removed here on success. On failure reportFailure removes it.
        SplashWindow::unloadInstance();
    } catch (...) {
        // The main window may already exist at this point. The message box then gets it as parent,
        // and run still returns true if the window is visible, so the program continues.
        reportFailure(common::CaughtErrorText(QString()));
        vb::PendingError::clear();
    }
    return m_mainWindow && m_mainWindow->isVisible();
}

void Startup::reportFailure(const QString &failure)
{
    // The start window is removed first so it does not stay over the message box.
    SplashWindow::unloadInstance();
    const QString text = common::GetErrorText(1, failure, QString());
    // Before the working folder is known the line goes to the program's dated file.
    WriteDebugFile(Module, Procedure, maskPasswords(text), hostSettings().debugLogPath);
    ui::prompts().msgBox(QStringLiteral("Fehler beim Starten des Programmes: \r\n") + text, ui::vbOKOnly,
                         QCoreApplication::applicationName(), m_mainWindow);
}

} // namespace host
