/*
 * A snap-in that listens to the application's window events and, when one of the panel windows in
 * its table initialises as an MDI child, places the matching control in it. The converter is
 * looked up among the application's global objects at start, and looked up again on demand while
 * it is still missing. Each step runs through a StepTrap whose report callback clears the
 * hourglass and passes the report to the hosting application's ErrorMessage. Script editors placed
 * in the three script windows are kept in guarded pointers, one per window.
 */
#include "panels/Connector.h"

#include "common/StepTrap.h"
#include "common/SystemHelpers.h"
#include "common/WindowControls.h"
#include "converter/adapter/WindowEvents.h"
#include "converter/model/CConverter.h"
#include "panels/LibraryIdentity.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/ExtendableForm.h"
#include "framework/IHostingApplication.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Error.h"

namespace panels {

using namespace OvelInterface;

namespace {

struct PanelWindow
{
    // Compared with == against windowNameOf's result, so the case must match exactly.
    const char16_t *windowName;   // upper-cased
    const char16_t *progId;
    const char16_t *controlName;
    const char16_t *step;
};

// Three rows share the script-editor ProgID and differ only in control name. Their window name
// decides which editor pointer keeps the control.
const PanelWindow Windows[] = {
    {u"FRMJOBS", u"drConverterCTL.ucJobs", u"ucJobs", u"Open Jobs"},
    {u"FRMLOGS", u"drConverterCTL.ucLogs", u"ucLogs", u"Open Logs"},
    {u"FRMMODULES", u"drConverterCTL.ucScriptEditor", u"ucScriptEditorModules", u"Open ScriptEditor"},
    {u"FRMONSTARTPROJEKT", u"drConverterCTL.ucScriptEditor", u"ucScriptEditorStart", u"Open ScriptEditor"},
    {u"FRMONENDPROJEKT", u"drConverterCTL.ucScriptEditor", u"ucScriptEditorEnd", u"Open ScriptEditor"},
};

} // namespace

Connector::Connector(QObject *parent)
    : QObject(parent)
{
}

void Connector::ApplicationStart(OvelInterface::Application *thisApp)
{
    if (!thisApp)
        throw vb::Error(vb::ObjectVariableNotSet);
    m_application = thisApp;
    // Window events reach onWindowEvent only after this call.
    connectEvent(thisApp->EventSource(), &EventSource::WindowEvent, this, &Connector::onWindowEvent);
    // qobject_cast gives null for a missing object or one of another type. converter() then tries
    // again later.
    m_converter = qobject_cast<CConverter *>(thisApp->GetGlobalObject(QStringLiteral("Converter")));
}

void Connector::ApplicationEnd(OvelInterface::Application *)
{
}

OvelInterface::Application *Connector::Application()
{
    return m_application;
}

QString Connector::PlugInName()
{
    return libraryName();
}

QString Connector::PlugInVersion()
{
    return libraryVersion();
}

CConverter *Connector::converter()
{
    if (!m_converter && m_application)
        m_converter = qobject_cast<CConverter *>(m_application->GetGlobalObject(QStringLiteral("Converter")));
    return m_converter;
}

void Connector::onWindowEvent(WindowEventArgs &args)
{
    // Events of other snap-ins are dropped before the hourglass is set.
    if (!common::IsOwnSnapIn(args.strSnapInName, libraryName()))
        return;
    common::SetHourglass(true);
    common::StepTrap trap([this](const QString &report) {
        common::SetHourglass(false);
        if (m_application && m_application->hostingApplication())
            m_application->hostingApplication()->ErrorMessage(report, libraryName());
    });
    const QString windowName = converter::adapter::windowNameOf(args.OvelActiveForm);
    // Acts only on the init of an MDI child that no earlier handler has cancelled.
    if (args.EventCode == weOnInit && !args.bCancel && args.WindowType == wiMDIchild) {
        for (const PanelWindow &window : Windows) {
            if (windowName != QString::fromUtf16(window.windowName))
                continue;
            bool hasProject = false;
            // Without a converter there is nothing to show: the window is refused and the
            // failure reported.
            trap.run([&] {
                CConverter *c = converter();
                if (!c)
                    throw vb::Error(vb::ObjectVariableNotSet);
                hasProject = c->HasProject();
            });
            if (!hasProject) {
                // The window is refused. The break skips the remaining rows, and the hourglass is
                // still cleared at the end.
                args.bCancel = true;
                break;
            }
            QObject *control = nullptr;
            const bool added = trap.step(QString::fromUtf16(window.step), [&] {
                if (!args.ExtendForm)
                    throw vb::Error(vb::ObjectVariableNotSet);
                control = args.ExtendForm->AddControl(QString::fromUtf16(window.progId),
                                                      QString::fromUtf16(window.controlName), this);
            });
            // For the job window only the step name is set, and no call is made.
            if (windowName == QLatin1String("FRMJOBS")) {
                trap.setStep(QStringLiteral("Refresh Jobs "));
            } else if (windowName == QLatin1String("FRMLOGS")) {
                trap.step(QStringLiteral("Refresh Logs"), [&] { com::call(control, u"RefreshGrid", {}); });
            } else if (added) {
                trap.step(QStringLiteral("Refresh ucScriptEditor"), [&] {
                    // The editor's Tag gets the window name, for example "FRMMODULES". Opening the
                    // same window again replaces the kept pointer with the new editor.
                    com::put(control, u"Tag", vb::Variant(windowName));
                    if (windowName == QLatin1String("FRMMODULES"))
                        m_moduleEditor = control;
                    else if (windowName == QLatin1String("FRMONSTARTPROJEKT"))
                        m_startEditor = control;
                    else
                        m_endEditor = control;
                });
            }
            // The table's window names are all different, so at most one row matches.
            break;
        }
    }
    common::SetHourglass(false);
}

} // namespace panels
