#pragma once

#include <QPointer>
#include <QStringList>

#include "host/MainWindow.h"

namespace host {

// The host's start: reads the command line, restarts the debug log, shows the splash and
// the maximised main window, registers and starts the snap-ins, lets the main window
// click its first group-bar button and removes the splash. Every failure on this road
// ends in one report (debug log and message box).
class Startup
{
public:
    Startup();
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    // arguments: the process's, the program path first. True when the main window is
    // open, so that the program runs on in its event loop.
    bool run(const QStringList &arguments);

    MainWindow *mainWindow() const { return m_mainWindow; }

private:
    void reportFailure(const QString &failure);

    QPointer<MainWindow> m_mainWindow;
};

} // namespace host
