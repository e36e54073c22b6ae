/*
 * Turns the host's click events for the converter's snap-in into project actions: new, edit, open,
 * save and run, plus loading the navigator and showing the version. onClick filters by snap-in
 * name, cuts the button key from the event and hands it to one handler per key. Each handler runs
 * its steps through a common::StepTrap, whose report callback puts a failure into m_result and on
 * to the host. After dispatch, a non-empty m_result goes to the host once more as an error text.
 * All handlers share AdapterState, reaching the converter and the hosting application through
 * helpers that raise vb::Error when either is missing.
 */
#include "converter/adapter/ClickDispatch.h"

#include <QCoreApplication>

#include "common/ErrorText.h"
#include "common/StepTrap.h"
#include "common/StringHelpers.h"
#include "common/SystemHelpers.h"
#include "common/WindowControls.h"
#include "converter/adapter/ConverterFlows.h"
#include "converter/adapter/Navigator.h"
#include "converter/model/CConverter.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/UnsavedChanges.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/IHostingApplication.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace converter::adapter {

using namespace OvelInterface;

namespace {

// Gives step texts such as "Load Project [PROJECTOPEN]".
QString withKey(const QString &step, const QString &key)
{
    return step + QStringLiteral(" [") + key + u']';
}

// The keys of the job list's buttons that it relays after its own work.
bool isRelayedJobButton(const QString &key)
{
    // Compared with case, against the upper-case keys that onClick cuts from the button name.
    static const QStringList keys {QStringLiteral("CMDSELECTALL"), QStringLiteral("CMDDESELECTALL"),
                                   QStringLiteral("VKBUTTONEDIT"), QStringLiteral("VKBUTTONDELETE"),
                                   QStringLiteral("VKBUTTONNEW")};
    return keys.contains(key);
}

IHostingApplication &host(const AdapterState &state)
{
    // Raising here, inside a trap step, turns a missing application or host into a report instead
    // of a null access.
    if (!state.application || !state.application->hostingApplication())
        throw vb::Error(vb::ObjectVariableNotSet);
    return *state.application->hostingApplication();
}

CConverter &converterOf(const AdapterState &state)
{
    if (!state.converter)
        throw vb::Error(vb::ObjectVariableNotSet);
    return *state.converter;
}

} // namespace

ClickDispatch::ClickDispatch(AdapterState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
    // Clicks are connected only here: without an application at construction no click ever reaches
    // onClick.
    if (state.application)
        connectEvent(state.application->EventSource(), &EventSource::ClickEvent, this, &ClickDispatch::onClick);
}

void ClickDispatch::onProjectCreated()
{
    // newProject reads this flag after editNew; this is the only place that sets it true.
    m_projectCreated = true;
    common::StepTrap trap([this](const QString &report) {
        // A report goes to the host only while application and host exist; otherwise it is
        // dropped.
        if (m_state.application && m_state.application->hostingApplication())
            m_state.application->hostingApplication()->ErrorMessage(report, snapInName());
    });
    enableProjectButtons(trap);
    writeStatusLine(trap);
}

QString ClickDispatch::statusLine(const CConverter &converter)
{
    // Project "Demo" with 3 of 5 jobs enabled gives "Projekt : Demo (3 / 5 Aufgaben )".
    return QStringLiteral("Projekt : ") + converter.ProjectName + QStringLiteral(" (")
        + QString::number(converter.Jobs()->JobsEnabled()) + QStringLiteral(" / ")
        + QString::number(converter.Jobs()->Count()) + QStringLiteral(" Aufgaben )");
}

void ClickDispatch::onClick(ClickEventArgs &args)
{
    // Clicks of other snap-ins are ignored; "OnLoad" passes as well.
    if (!common::IsOwnSnapIn(args.strSnapInName, snapInName()))
        return;
    // The report callback turns the busy pointer off before showing the error.
    common::SetHourglass(true);
    // Cleared for each click, so that a failure of an earlier click is not reported again.
    m_result.clear();
    common::StepTrap trap([this](const QString &report) {
        common::SetHourglass(false);
        m_result = report;
        host(m_state).ErrorMessage(report, snapInName());
    });

    // InStrNoCase gives the 1-based position of the first ".", and mid from there takes what
    // follows: "drConverter.PROJECTNEW" gives "PROJECTNEW"; without a "." the whole button name is
    // the key.
    const QString key = args.Button.mid(common::InStrNoCase(QStringLiteral("."), args.Button));
    // This step only writes a debug message; the step text it sets is what trap.stepText() reads.
    trap.step(QStringLiteral("Retrieving Key ") + key,
              [&] { host(m_state).DebugMessage(trap.stepText(), snapInName()); });

    // Group bar clicks count only from the MDI parent; tool bar clicks count from any window type.
    if (args.EventCode == teGroupBarClicked && args.WindowType == wiMDIParent) {
        if (key == QLatin1String("VERSION")) {
            trap.run([&] {
                ui::prompts().msgBox(QStringLiteral("Die Version dieses PlugIn (") + snapInName()
                                         + QStringLiteral(") ist: 1.0"),
                                     ui::vbOKOnly, converterOf(m_state).ProductName());
            });
        } else {
            // Every group bar key other than "VERSION" loads the navigator.
            trap.step(withKey(QStringLiteral("Load Navigator"), key), [&] { LoadNavigator(m_state); });
        }
    } else if (args.EventCode == teToolBarClicked) {
        // Keys are matched with case; an unknown tool bar key does nothing.
        if (key == QLatin1String("PROJECTNEW"))
            newProject(trap, key);
        else if (key == QLatin1String("PROJECTEDIT"))
            editProject(trap, key);
        else if (key == QLatin1String("PROJECTOPEN"))
            openProject(trap, key);
        else if (key == QLatin1String("PROJECTSAVE"))
            saveProject(trap, key);
        else if (key == QLatin1String("PROJECTRUN"))
            runProject(trap, key);
        else if (isRelayedJobButton(key))
            writeStatusLine(trap);
    }

    // Reached after every handler, including those that returned early, so the busy pointer always
    // ends off.
    common::SetHourglass(false);
    if (!m_result.isEmpty()) {
        // Not trapped again: a failing report goes back to the host that raised the click.
        QString text = m_result;
        // GetErrorText joins the stored report with the last step text before it goes to the host.
        host(m_state).ErrorMessage(common::GetErrorText(1, text, trap.stepText()), snapInName());
    }
}

void ClickDispatch::newProject(common::StepTrap &trap, const QString &key)
{
    common::SetHourglass(false);
    // Once its options are confirmed the new project is the one in memory, whether or not
    // its stores were chosen and its file written: the console shows it. A flow that ended
    // before created no project, and the console stays as it was.
    m_projectCreated = false;
    // No step name: a failure is reported with the step text the trap still holds.
    trap.run([&] { ConverterFlows::editNew(converterOf(m_state)); });
    // True only when onProjectCreated ran between the reset above and this line.
    if (m_projectCreated)
        showProject(trap, key);
}

void ClickDispatch::editProject(common::StepTrap &trap, const QString &key)
{
    common::SetHourglass(false);
    trap.step(withKey(QStringLiteral("Edit Project"), key), [&] { ConverterFlows::editProjekt(converterOf(m_state)); });
    // Status line and job list run even after a failed edit step, each under the trap of its own.
    writeStatusLine(trap);
    openJobList(trap, key);
}

void ClickDispatch::openProject(common::StepTrap &trap, const QString &key)
{
    common::SetHourglass(false);
    bool mayOpen = false;
    // Stops when the question failed in the trap or the user declined to go on.
    if (!trap.run([&] { mayOpen = askToSaveChanges(converterOf(m_state)); }) || !mayOpen)
        return;
    QString file;
    trap.run([&] {
        file = m_state.application->FileOpen(converterOf(m_state).ProjectDirectory(),
                                             QStringLiteral("Projektdatei öffnen"), QStringLiteral("*.CPF"),
                                             QStringLiteral("*.CPF"), QStringLiteral("Dies ist keine gültige Projektdatei"));
    });
    // Empty when the user cancelled or when FileOpen failed inside the trap.
    if (file.isEmpty())
        return;

    // The project is loaded before the host's windows close: a file that cannot be
    // loaded leaves the open project with its buttons and panels as they were.
    QString loadResult;
    // loaded is false when LoadProject raised and the trap has reported it; a non-empty loadResult
    // is LoadProject's own failure text.
    const bool loaded = trap.step(withKey(QStringLiteral("Load Project"), key),
                                  [&] { loadResult = converterOf(m_state).LoadProject(file); });
    if (loaded && loadResult.isEmpty()) {
        trap.step(withKey(QStringLiteral("Ovel Reload"), key), [&] { m_state.application->Reload(); });
        enableProjectButtons(trap);
        writeStatusLine(trap);
        openJobList(trap, key);
        // Lets pending events run before the hint box can open.
        trap.run([] { QCoreApplication::processEvents(); });
    } else if (loaded) {
        m_result = loadResult;
        trap.run([&] {
            ui::prompts().msgBox(loadResult, ui::vbOKOnly | ui::vbCritical, converterOf(m_state).ProductName());
        });
    }
    // Runs for every chosen file, whether or not it loaded.
    showHints(trap);
}

void ClickDispatch::saveProject(common::StepTrap &trap, const QString &key)
{
    common::SetHourglass(false);
    QString saveResult;
    trap.step(withKey(QStringLiteral("Save Project"), key),
              [&] { saveResult = converterOf(m_state).SaveProject(QString()); });
    // An empty result means the file was saved; nothing more is shown.
    if (saveResult.isEmpty())
        return;
    m_result = saveResult;
    // A failed save is shown as a failed load is: the user must know the file was not written.
    trap.run([&] {
        ui::prompts().msgBox(saveResult, ui::vbOKOnly | ui::vbCritical, converterOf(m_state).ProductName());
    });
}

void ClickDispatch::runProject(common::StepTrap &trap, const QString &key)
{
    common::SetHourglass(false);
    QString runResult;
    trap.step(withKey(QStringLiteral("Run Project"), key),
              [&] { runResult = ConverterFlows::execute(converterOf(m_state)); });
    // No message box here: onClick reports m_result after dispatch.
    if (!runResult.isEmpty())
        m_result = runResult;
}

void ClickDispatch::showProject(common::StepTrap &trap, const QString &key)
{
    // After Reload, buttons are enabled and the job list opened before the status line is written.
    trap.step(withKey(QStringLiteral("Ovel Reload"), key), [&] { m_state.application->Reload(); });
    enableProjectButtons(trap);
    openJobList(trap, key);
    writeStatusLine(trap);
}

void ClickDispatch::enableProjectButtons(common::StepTrap &trap)
{
    // Each button in its own trap.run, so a button that fails leaves the others to be enabled.
    for (const QString &button : {QStringLiteral("ProjectSave"), QStringLiteral("ProjectEdit"), QStringLiteral("ProjectRun")}) {
        trap.run([&] {
            Application &application = *m_state.application;
            const qint32 index = application.FindButton(snapInName(), button, vb::Variant(application.ToolBar()));
            // A negative index means the button was not found; it is skipped without a report.
            if (index < 0)
                return;
            vb::Variant at[] = {vb::Variant(index)};
            // ButtonEnabled is an indexed property, with the button's index as its argument.
            com::put(application.ToolBar(), u"ButtonEnabled", at, vb::Variant(true));
        });
    }
}

void ClickDispatch::writeStatusLine(common::StepTrap &trap)
{
    trap.run([&] {
        m_state.application->SetExtendedInfo(statusLine(converterOf(m_state)));
    });
}

void ClickDispatch::openJobList(common::StepTrap &trap, const QString &key)
{
    // Clicking the navigator entry opens the job list as the user's click would.
    trap.step(withKey(QStringLiteral("Open Jobs"), key),
              [&] { m_state.application->ItemClick(jobListEntry()); });
}

void ClickDispatch::showHints(common::StepTrap &trap)
{
    bool hints = true;
    // When reading the log count fails, hints stays true and the hint box is still shown.
    trap.run([&] { hints = converterOf(m_state).Logs()->Count() > 0; });
    if (!hints)
        return;
    trap.run([&] {
        ui::prompts().msgBox(QStringLiteral("Es sind Hinweise vorhanden, beachten Sie bitte das Ereignisprotokoll. "),
                             ui::vbOKOnly | ui::vbInformation, converterOf(m_state).ProductName());
    });
}

} // namespace converter::adapter
