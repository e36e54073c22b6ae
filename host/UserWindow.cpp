/*
 * An MDI child whose content is a plain container handed to an ExtendableForm. Through that form a
 * snap-in has a control placed (addControl) and relays that control's button clicks
 * (toolbarClicked). The window raises focus and resize events on the form's event source so the
 * placed control can follow them. Failures in those event handlers are written to the debug log
 * and not passed on. A failure in addControl goes back to whoever raised AddControl. Toolbar
 * clicks go to the snap-in handler under an upper-cased "snap-in.button" key, and their failures
 * are shown in a message box.
 */
#include "host/UserWindow.h"

#include <QVBoxLayout>

#include "common/ErrorText.h"
#include "framework/EventSource.h"
#include "framework/ExtendableForm.h"
#include "framework/OvelForm.h"
#include "host/CaughtError.h"
#include "host/DebugLog.h"
#include "host/HostCallBack.h"
#include "host/HostSettings.h"
#include "host/SnapInHandler.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace host {

using namespace OvelInterface;

namespace {

void logWindowFailure(const QString &procedure)
{
    WriteErrorReport(QStringLiteral("frmUser"), procedure, common::CaughtErrorText(procedure), hostSettings().debugLogPath);
    // Cleared after logging so the error is not left pending once it has been logged.
    vb::PendingError::clear();
}

} // namespace

UserWindow::UserWindow(SnapInHandler *snapIns, QWidget *parent)
    : SnapInWindow(parent)
    , m_snapIns(snapIns)
    , m_container(new QWidget)
    , m_extendForm(new ExtendableForm(this))
{
    setObjectName(QStringLiteral("frmUser"));
    // Because the container has a layout, PanelControl's control-event handler leaves the sizing
    // of a placed panel to that layout.
    auto *layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    setWidget(m_container);
    m_extendForm->setControlContainer(m_container);
    connectEvent(m_extendForm, &ExtendableForm::AddControl, this, &UserWindow::addControl);
    connectEvent(m_extendForm, &ExtendableForm::ToolbarClicked, this, &UserWindow::toolbarClicked);
}

void UserWindow::raiseFocusEvent()
{
    try {
        // Each lookup is checked for null, so a missing handler or no active form gives a null
        // form and an empty snap-in name instead of a failure.
        HostCallBack *callBack = m_snapIns ? m_snapIns->callBack() : nullptr;
        OvelForm *active = callBack ? callBack->ActiveOvelForm() : nullptr;
        const QString snapInName = active ? active->SnapInName : QString();
        ExtendableForm *noExtension = nullptr;
        qint32 returnMessage = 0;
        bool cancel = false;
        // returnMessage and cancel are passed for the handlers to set, but their values are not
        // read afterwards.
        m_extendForm->EventSource()->RaiseWindowEvent(weOnFocus, wiMDIchild, active, noExtension, snapInName,
                                                      returnMessage, cancel);
    } catch (...) {
        logWindowFailure(QStringLiteral("Form_Activate"));
    }
}

void UserWindow::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so the new size is in place when the handlers receive
    // wceOnResize.
    SnapInWindow::resizeEvent(event);
    try {
        raiseResize();
    } catch (...) {
        logWindowFailure(QStringLiteral("Form_Resize"));
    }
}

void UserWindow::raiseResize()
{
    m_extendForm->EventSource()->RaiseControlEvent(wceOnResize, m_extendForm);
}

void UserWindow::addControl(AddControlEventArgs &args)
{
    if (!m_snapIns)
        throw vb::Error(vb::ObjectVariableNotSet);
    // The new control is handed back in args. The resize event that follows gives it its first
    // size at once.
    args.ReturningObject = m_snapIns->AddControlToForm(args.ProgID, args.Tabname, args.Plugin, m_container,
                                                       m_extendForm);
    raiseResize();
}

void UserWindow::toolbarClicked(ToolbarClickedEventArgs &args)
{
    try {
        if (!args.Button)
            throw vb::Error(vb::ObjectVariableNotSet);
        if (!m_snapIns)
            throw vb::Error(vb::ObjectVariableNotSet);
        // Example: snap-in "Jobs" and button "btnNew" produce "JOBS.BTNNEW".
        m_snapIns->RaiseToolbarClick((args.szSnapInName + u'.' + args.Button->objectName()).toUpper(), wiMDIParent);
    } catch (...) {
        ui::prompts().msgBox(QStringLiteral("Fehler beim Verarbeiten eines Button-Clicks.\r\n") + caughtErrorDescription(),
                             ui::vbOKOnly, {}, this);
    }
}

} // namespace host
