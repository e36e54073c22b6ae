/*
 * Handles the host's window events for this snap-in, subscribing in its constructor only if the
 * application is already known. Events for other snap-ins are ignored. The main window's init
 * builds the tool bar, and the main window's unload asks to save and may cancel the close. Init of
 * the source and destination entries opens the matching store dialog in place of a window. Failing
 * steps run inside a StepTrap, whose reporter turns the hourglass off and writes to the host's
 * error log, so the event still finishes.
 */
#include "converter/adapter/WindowEvents.h"

#include <QCoreApplication>

#include "common/StepTrap.h"
#include "common/StringHelpers.h"
#include "common/SystemHelpers.h"
#include "common/WindowControls.h"
#include "converter/adapter/ConverterFlows.h"
#include "converter/adapter/Navigator.h"
#include "converter/model/CConverter.h"
#include "converter/model/CLogs.h"
#include "converter/model/UnsavedChanges.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/IHostingApplication.h"
#include "framework/OvelForm.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace converter::adapter {

using namespace OvelInterface;

namespace {

CConverter &converterOf(const AdapterState &state)
{
    if (!state.converter)
        throw vb::Error(vb::ObjectVariableNotSet);
    return *state.converter;
}

} // namespace

QString windowNameOf(const OvelForm *form)
{
    if (!form)
        return {};
    const QString name = form->Name.toUpper();
    // From the first dot on, e.g. "drConverter.frmProjectSource" becomes "FRMPROJECTSOURCE", the
    // form the comparisons in onWindowEvent expect; a null form gives an empty name.
    return name.mid(common::InStrNoCase(QStringLiteral("."), name));
}

WindowEvents::WindowEvents(AdapterState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
    // Without an application at construction no events are ever delivered to this object.
    if (state.application)
        connectEvent(state.application->EventSource(), &EventSource::WindowEvent, this, &WindowEvents::onWindowEvent);
}

void WindowEvents::onWindowEvent(WindowEventArgs &args)
{
    // Events of other snap-ins are left untouched, including their cancel flag.
    if (!common::IsOwnSnapIn(args.strSnapInName, snapInName()))
        return;
    common::SetHourglass(true);
    const QString windowName = windowNameOf(args.OvelActiveForm);
    if (args.EventCode == weOnInit && args.WindowType == wiMDIParent) {
        common::StepTrap trap(hostReporter());
        // A failing tool-bar build is reported through the trap and the init goes on.
        trap.run([&] { CreateToolbar(m_state); });
    } else if (args.EventCode == weOnUnLoad && args.WindowType == wiMDIParent) {
        queryClose(args);
    } else if (args.EventCode == weOnInit && args.WindowType == wiMDIchild) {
        if (windowName == QLatin1String("FRMPROJECTSOURCE"))
            selectStore(args, true, windowName);
        else if (windowName == QLatin1String("FRMPROJECTDESTINATION"))
            selectStore(args, false, windowName);
    }
    common::SetHourglass(false);
}

common::StepTrap::Reporter WindowEvents::hostReporter()
{
    return [this](const QString &report) {
        // The hourglass goes off before the report so the user does not see a wait cursor over the
        // error.
        common::SetHourglass(false);
        if (m_state.application && m_state.application->hostingApplication())
            m_state.application->hostingApplication()->ErrorMessage(report, snapInName());
    };
}

void WindowEvents::queryClose(WindowEventArgs &args)
{
    common::SetHourglass(false);
    // A question that fails keeps nobody in the console: only the user's answer does.
    bool mayClose = true;
    common::StepTrap trap(hostReporter());
    // If the question throws, the trap reports it and mayClose stays true; only a real "no" sets
    // bCancel and keeps the console open.
    trap.run([&] { mayClose = askToSaveChanges(converterOf(m_state)); });
    if (!mayClose)
        args.bCancel = true;
}

void WindowEvents::selectStore(WindowEventArgs &args, bool source, const QString &windowName)
{
    common::StepTrap trap(hostReporter());
    auto step = [&](const QString &name) { return name + QStringLiteral(" [") + windowName + u']'; };

    // The entries have no window of their own: the dialog stands in for it.
    args.bCancel = true;
    bool hasProject = false;
    // Without a project the converter has asked the user already; a project made by that
    // question gets its stores from its own flow.
    if (!trap.run([&] { hasProject = converterOf(m_state).HasProject(); }) || !hasProject)
        return;
    common::SetHourglass(false);
    bool confirmed = false;
    // Step labels carry the window name, e.g. "Edit Datasource [FRMPROJECTSOURCE]".
    const bool shown = trap.step(step(source ? QStringLiteral("Edit Datasource") : QStringLiteral("Edit DataDestination")), [&] {
        confirmed = source ? ConverterFlows::selectDatabaseSource(converterOf(m_state))
                           : ConverterFlows::selectDatabaseDest(converterOf(m_state));
    });
    // A dialog that failed changed no store, so there is nothing to show anew.
    if (!shown || !confirmed)
        return;
    // Reload and opening the job list are separate steps, so a failing reload is reported and the
    // job list is still opened.
    trap.step(step(QStringLiteral("Ovel Reload")), [&] { m_state.application->Reload(); });
    trap.step(step(QStringLiteral("Open Jobs")), [&] { m_state.application->ItemClick(jobListEntry()); });
    trap.run([&] {
        // Pending events run before the log is counted, so the hint box appears only when the
        // converter has log entries.
        QCoreApplication::processEvents();
        if (converterOf(m_state).Logs()->Count() > 0) {
            ui::prompts().msgBox(QStringLiteral("Es sind Hinweise vorhanden, beachten Sie bitte das Ereignisprotokoll. "),
                                 ui::vbOKOnly | ui::vbInformation, converterOf(m_state).ProductName());
        }
    });
}

} // namespace converter::adapter
