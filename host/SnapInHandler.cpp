/*
 * Brings the snap-in framework up and down for the host and passes the main window's clicks to it.
 * InitApplication must run first: it registers the component files of the snap-in folder and
 * creates the Application and the HostCallBack that the other members use. It then publishes the
 * host settings as session variables and raises weOnInit. Until then m_application is null;
 * QueryUnload, UnloadSnapIns and the click raisers check for that and do nothing, and QueryUnload
 * answers true. The handler owns the application and the call-back and deletes them in that order.
 */
#include "host/SnapInHandler.h"

#include <QEventLoop>
#include <QLayout>
#include <QThread>
#include <QWidget>

#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/IFormExtension.h"
#include "framework/OvelForms.h"
#include "framework/OvelSession.h"
#include "host/CaughtError.h"
#include "host/DebugLog.h"
#include "host/HostCallBack.h"
#include "host/HostSettings.h"
#include "host/MainWindow.h"
#include "host/SplashWindow.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComponentFiles.h"
#include "platform/com/ServerRegistration.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace host {

using namespace OvelInterface;

namespace {

// The module name written with each debug log line of this handler.
const QString Module = QStringLiteral("modSnapInHandler");

// Registration runs on a worker thread; meanwhile the windows paint, but no click or key
// reaches them before the snap-ins are there.
bool registerWithoutFreezing(const QString &file, QString &errorText)
{
    bool registered = false;
    // The local loop runs until the worker's finished signal; because user input is excluded,
    // clicks and keys stay queued until registration ends.
    QEventLoop loop;
    // The lambda writes registered and errorText by reference; they are read only after wait()
    // below, once the thread has ended.
    QThread *worker = QThread::create([&] { registered = com::registerServer(file, errorText); });
    // Connected before start, so a worker that finishes at once still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waits until the thread has fully ended before it is deleted, since the loop may quit as soon
    // as finished is emitted.
    worker->wait();
    delete worker;
    return registered;
}

} // namespace

SnapInHandler::SnapInHandler(MainWindow *mainWindow, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
{
}

SnapInHandler::~SnapInHandler()
{
    // The snap-ins may still refer to the call-back: it goes last.
    delete m_application;
    delete m_callBack;
}

void SnapInHandler::log(const QString &procedure, const QString &text) const
{
    // Each entry goes to the debug file named in the settings, tagged with this module and the
    // procedure.
    WriteDebugFile(Module, procedure, text, hostSettings().debugLogPath);
}

void SnapInHandler::InitApplication()
{
    const HostSettings &settings = hostSettings();
    const QString procedure = QStringLiteral("InitApplication");
    log(procedure, QStringLiteral("SnapIn-Initialisierung ..."));
    // A folder problem found earlier skips registration altogether; the application is still
    // created below, so the host runs on without snap-ins.
    if (!settings.snapInFolderProblem.isEmpty()) {
        log(QStringLiteral("Fehler: "), settings.snapInFolderProblem);
        ui::prompts().msgBox(settings.snapInFolderProblem + QStringLiteral("\r\n\r\nDas Programm startet ohne SnapIns."),
                             ui::vbOKOnly | ui::vbExclamation, applicationTitle(settings), m_mainWindow);
    } else if (RegisterSnapIns(settings.snapInFolder, [](const QString &file) {
                   if (SplashWindow *splash = SplashWindow::loadedInstance())
                       splash->SetInfo(QStringLiteral("Registriere ") + file + QStringLiteral(" ..."));
               })) {
        // RegisterSnapIns always returns true, so this line is logged after every registration
        // run, even one with errors.
        log(procedure, QStringLiteral("SnapIn-Initialisierung erfolgreich."));
    }

    log(procedure, QStringLiteral("Function Set gtApplication = New OvelInterface.Application"));
    // Created first: the call-back is given it, and PublishGlobals reads its session.
    m_application = new Application;
    log(procedure, QStringLiteral("Function Set CallBack = New CallBack"));
    m_callBack = new HostCallBack(m_mainWindow);
    m_callBack->setApplication(m_application);
    // Runs before the application's Init, so the variables are already in the session when Init
    // runs.
    PublishGlobals();
    log(procedure, QStringLiteral("Function Set CallBack.OvelForms = New OvelInterface.OvelForms"));
    // The form collection is created with the call-back and then handed to it.
    m_callBack->setOvelForms(new OvelForms(m_callBack));
    log(procedure, QStringLiteral("Function Set CallBack.Toolbars = New OvelInterface.OvelToolbars"));
    log(procedure, QStringLiteral("Function CallBack.Application.Init"));
    m_application->Init(settings.snapInFolder, m_callBack, QStringLiteral("Ovel Management Console (OMC)"));

    // The cancel answer of weOnInit is not used.
    raiseMainWindowEvent(weOnInit);
}

bool SnapInHandler::raiseMainWindowEvent(qint32 eventCode)
{
    OvelForm *noForm = nullptr;
    ExtendableForm *noExtension = nullptr;
    qint32 returnMessage = 0;
    bool cancel = false;
    // Raised for the main window (wiMDIParent) with no form and no extension; only cancel is read
    // back.
    m_application->EventSource()->RaiseWindowEvent(eventCode, wiMDIParent, noForm, noExtension,
                                                   QStringLiteral("OnLoad"), returnMessage, cancel);
    return cancel;
}

bool SnapInHandler::QueryUnload()
{
    // For example, a sink that sets cancel makes this false and the window stays open.
    return !m_application || !raiseMainWindowEvent(weOnUnLoad);
}

void SnapInHandler::UnloadSnapIns()
{
    if (!m_application)
        return;
    log(QStringLiteral("UnloadSnapIns"), QStringLiteral("SnapIn-entladen ..."));
    m_application->Unload();
}

bool SnapInHandler::RegisterSnapIns(const QString &folder, const std::function<void(const QString &)> &progress)
{
    log(QStringLiteral("RegisterSnapIns"), QStringLiteral("Prüfe SnapIns --> ") + folder);
    // Each file name is appended directly to folder below.
    const QStringList files = com::componentFiles(folder);
    for (const QString &file : files) {
        // A failing file is logged, and the loop goes on with the next one, so one bad file does
        // not stop the rest.
        try {
            log(QStringLiteral("Registriere"), folder + file);
            if (progress)
                progress(file);
            QString errorText;
            // The boolean result is not used; only a non-empty error text is logged.
            registerWithoutFreezing(folder + file, errorText);
            if (!errorText.isEmpty())
                log(QStringLiteral("Fehler: "), errorText);
        } catch (...) {
            log(QStringLiteral("Fehler: "), caughtErrorDescription());
        }
    }
    return true;
}

void SnapInHandler::PublishGlobals()
{
    const HostSettings &settings = hostSettings();
    // Each pair becomes a session variable of that name that holds the setting as a string
    // Variant.
    const std::pair<const char *, QString> globals[] = {
        {"gszODBC_Datasource", settings.odbcDatasource},
        {"gszODBC_UserName", settings.odbcUserName},
        {"gszODBC_Password", settings.odbcPassword},
        {"gszODBC_Driver", settings.odbcDriver},
        {"gszODBC_Server", settings.odbcServer},
        {"gszODBC_Provider", settings.odbcProvider},
        {"gszDIR_ApplicationPath", settings.workingFolder},
        {"gszSnapInPath", settings.snapInFolder},
        {"gszServerDateFormat", settings.serverDateFormat},
        {"gszDisplayDateFormat", settings.displayDateFormat},
    };
    OvelSession *session = m_application->Session();
    for (const auto &[name, value] : globals)
        session->PutVariable(QString::fromLatin1(name), vb::Variant(value));
}

void SnapInHandler::raiseClick(ClickEvents code, const QString &key, WindowTypes windowType, bool &cancel,
                               vb::Variant userData)
{
    // For example, "KUNDEN.NEU" gives the snap-in name "KUNDEN"; a key without a dot, or no
    // application, raises nothing.
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0 || !m_application)
        return;
    m_application->EventSource()->RaiseClickEvent(code, windowType, key, key.left(dot), cancel, userData);
}

bool SnapInHandler::RaiseGroupBarClick(const QString &buttonKey, WindowTypes windowType)
{
    bool cancel = false;
    // Checked here as well, so GetUserData is never called without an application or for a key
    // without a dot; the user data stored under "GROUP_" + key, for example "GROUP_KUNDEN.LISTE",
    // goes with the event.
    if (buttonKey.contains(u'.') && m_application)
        raiseClick(teGroupBarClicked, buttonKey, windowType, cancel,
                   m_application->GetUserData(QStringLiteral("GROUP_") + buttonKey));
    return !cancel;
}

void SnapInHandler::RaiseToolbarClick(const QString &buttonKey, WindowTypes windowType)
{
    bool cancel = false;
    // The cancel answer of tool bar and menu clicks is not reported to the caller.
    raiseClick(teToolBarClicked, buttonKey, windowType, cancel, vb::Variant::nothing());
}

void SnapInHandler::RaiseMenuClick(const QString &itemKey, WindowTypes windowType)
{
    bool cancel = false;
    raiseClick(teMenuClicked, itemKey, windowType, cancel, vb::Variant::nothing());
}

QObject *SnapInHandler::AddControlToForm(const QString &progId, const QString &controlName, QObject *plugin,
                                         QWidget *container, ExtendableForm *extendForm)
{
    // The unique_ptr deletes the object when a check below throws; it is released to the caller
    // only after Init has run.
    std::unique_ptr<QObject> created(com::createObject(progId));
    auto *control = qobject_cast<QWidget *>(created.get());
    auto *extension = qobject_cast<IFormExtension *>(created.get());
    if (!control || !extension || !container)
        throw vb::Error(vb::TypeMismatch);
    control->setObjectName(controlName);
    // With a layout the control is added to it; otherwise it is only given the container as its
    // parent.
    if (container->layout())
        container->layout()->addWidget(control);
    else
        control->setParent(container);
    control->show();
    extension->Init(plugin, extendForm);
    return created.release();
}

} // namespace host
