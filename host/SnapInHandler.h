#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "framework/FrameworkTypes.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {
class Application;
class ExtendableForm;
}

namespace host {

class HostCallBack;
class MainWindow;

// The host's side of the plug-in framework: registers and loads the snap-ins of the
// snap-in folder, publishes the host's settings, turns the main window's clicks into
// framework events and places snap-in controls in host windows.
class SnapInHandler : public QObject
{
    Q_OBJECT

public:
    explicit SnapInHandler(MainWindow *mainWindow, QObject *parent = nullptr);
    ~SnapInHandler() override;

    // Registers the component files of the snap-in folder, creates the framework's
    // application and the call-back, publishes the settings, loads and starts the
    // snap-ins and raises weOnInit for the main window with the snap-in name "OnLoad".
    // A snap-in folder that cannot be made or read is reported once; the host then runs
    // without snap-ins. Errors of the framework reach the caller.
    void InitApplication();
    // Asks the snap-ins whether the main window may close: weOnUnLoad for the main window
    // with the snap-in name "OnLoad"; false when a sink cancelled it (the user chose to
    // stay, for example to keep unsaved work). True without snap-ins.
    bool QueryUnload();
    // Ends every snap-in (ApplicationEnd, in load order).
    void UnloadSnapIns();

    // Registers every component file of folder, in name order, each on a worker thread
    // while the windows keep painting; progress(file) names the file before it starts.
    // Always true.
    bool RegisterSnapIns(const QString &folder, const std::function<void(const QString &)> &progress = {});
    void PublishGlobals();

    // The raisers take the full, upper-cased key ("<SNAP-IN>.<KEY>"); a key without "."
    // raises nothing. The group-bar raiser answers false when a sink cancelled.
    bool RaiseGroupBarClick(const QString &buttonKey, OvelInterface::WindowTypes windowType);
    void RaiseToolbarClick(const QString &buttonKey, OvelInterface::WindowTypes windowType);
    void RaiseMenuClick(const QString &itemKey, OvelInterface::WindowTypes windowType);

    // Creates the control of progId inside container (filling it), named controlName,
    // shows it and hands it plugin and extendForm (IFormExtension::Init). A class that
    // cannot be created, or a control that is no widget or has no IFormExtension, raises
    // the error (429, 13) and leaves nothing behind.
    QObject *AddControlToForm(const QString &progId, const QString &controlName, QObject *plugin, QWidget *container,
                              OvelInterface::ExtendableForm *extendForm);

    OvelInterface::Application *application() const { return m_application; }
    HostCallBack *callBack() const { return m_callBack; }

private:
    void log(const QString &procedure, const QString &text) const;
    // Raises a window event of the main window with the snap-in name "OnLoad"; true when a
    // sink cancelled it.
    bool raiseMainWindowEvent(qint32 eventCode);
    void raiseClick(OvelInterface::ClickEvents code, const QString &key, OvelInterface::WindowTypes windowType,
                    bool &cancel, vb::Variant userData);

    QPointer<MainWindow> m_mainWindow;
    OvelInterface::Application *m_application = nullptr;
    HostCallBack *m_callBack = nullptr;
};

} // namespace host
