/*
 * Drives snap-in windows in the MDI area from navigator clicks. TransferExplorerClick finds the
 * descriptor by key and records it as the call-back's active form. It raises weOnHide, then either
 * reactivates the open window or opens a new one, and finally records the shown content window as
 * the child form. Every event goes through raise to the application's event source, sharing one
 * returnMessage and cancel per click. ExplicitEvents counts clicks in progress so that
 * onSubWindowActivated raises no focus event of its own meanwhile. CloseAllForms walks the
 * descriptors by 1-based index and closes the frames of open windows.
 */
#include "host/FormHandler.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "common/ErrorText.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/OvelForm.h"
#include "framework/OvelForms.h"
#include "host/BrowserWindow.h"
#include "host/DebugLog.h"
#include "host/HostCallBack.h"
#include "host/HostSettings.h"
#include "host/SnapInHandler.h"
#include "host/UserWindow.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace host {

using namespace OvelInterface;

namespace {

// Increments on construction and decrements on destruction, so the count drops back even on an
// early return or an exception. Nested clicks stack.
struct ExplicitEvents
{
    explicit ExplicitEvents(int &counter) : counter(counter) { ++counter; }
    ~ExplicitEvents() { --counter; }
    int &counter;
};

// A snap-in may have handed its descriptor a window of its own: inside an MDI frame the
// frame is what closes.
QWidget *frameOf(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return frame;
    return window;
}

// A null window counts as closed; an existing widget that is not a SnapInWindow counts as open.
bool isClosed(const QWidget *window)
{
    const auto *snapInWindow = qobject_cast<const SnapInWindow *>(window);
    return !window || (snapInWindow && snapInWindow->isClosed());
}

} // namespace

FormHandler::FormHandler(QMdiArea *area, SnapInHandler *snapIns, QObject *parent)
    : QObject(parent)
    , m_area(area)
    , m_snapIns(snapIns)
{
    connect(area, &QMdiArea::subWindowActivated, this, &FormHandler::onSubWindowActivated);
}

void FormHandler::raise(int eventCode, OvelForm *form, ExtendableForm *extendForm, const QString &snapInName,
                        qint32 &returnMessage, bool &cancel)
{
    // Every window event is raised with wiMDIchild as its window kind.
    m_snapIns->application()->EventSource()->RaiseWindowEvent(eventCode, wiMDIchild, form, extendForm, snapInName,
                                                              returnMessage, cancel);
}

SnapInWindow *FormHandler::findWindow(const QString &snapInName, const QString &tag) const
{
    // m_area is a QPointer and is null once the area is gone.
    if (!m_area)
        return nullptr;
    for (QMdiSubWindow *window : m_area->subWindowList()) {
        // Sub-windows that are not SnapInWindows, such as a plain frame around a snap-in's own
        // window, are never matched.
        auto *snapInWindow = qobject_cast<SnapInWindow *>(window);
        if (snapInWindow && snapInWindow->belongsTo(snapInName, tag))
            return snapInWindow;
    }
    return nullptr;
}

bool FormHandler::TransferExplorerClick(const QString &key)
{
    // "Root" in any letter case answers false before any cursor change or event.
    if (key.toUpper() == u"ROOT")
        return false;
    ui::BusyCursor busy;
    // Taken before any window is shown or activated, so activations caused by this click raise no
    // extra focus events.
    ExplicitEvents explicitEvents(m_explicitEvents);
    bool cancel = false;
    qint32 returnMessage = 0;
    try {
        if (!m_snapIns || !m_snapIns->application())
            throw vb::Error(vb::ObjectVariableNotSet);
        HostCallBack *callBack = m_snapIns->callBack();
        OvelForm *descriptor = m_snapIns->application()->Forms()->Find(key);
        QString snapInName;
        QString tag;
        // The key's snap-in name and tag select an already open window, and the snap-in name
        // travels with the events.
        splitDescriptorKey(key, snapInName, tag);
        if (!descriptor) {
            callBack->setActiveOvelForm(nullptr);
            ui::prompts().msgBox(QStringLiteral("Kein Formular hinterlegt"), ui::vbOKOnly);
            return cancel;
        }
        callBack->setActiveOvelForm(descriptor);
        // weOnHide carries the descriptor just made active and is skipped for user dialogs.
        if (descriptor->WindowType != wtUserDialog)
            raise(weOnHide, callBack->ActiveOvelForm(), nullptr, callBack->ActiveOvelForm()->SnapInName,
                  returnMessage, cancel);
        if (SnapInWindow *open = findWindow(snapInName, tag))
            reactivate(open, descriptor, snapInName, returnMessage, cancel);
        else
            openNew(descriptor, key, snapInName, returnMessage, cancel);
        // A sink may have cancelled and closed the window; a closed one leaves no child form.
        QWidget *shown = descriptor->ContentWindow();
        callBack->setChildForm(isClosed(shown) ? nullptr : shown);
        callBack->setActiveOvelForm(descriptor);
    } catch (...) {
        WriteErrorReport(QStringLiteral("modFormHandler"), QStringLiteral("TransferExplorerClick"),
                         common::CaughtErrorText(QString()), hostSettings().debugLogPath);
        vb::PendingError::clear();
        return false;
    }
    return cancel;
}

void FormHandler::openNew(OvelForm *descriptor, const QString &key, const QString &snapInName, qint32 &returnMessage,
                          bool &cancel)
{
    SnapInWindow *window = nullptr;
    UserWindow *userWindow = nullptr;
    // Other window types get no window, yet weOnInit is still raised for them below.
    switch (descriptor->WindowType) {
    case wtMDIData:
        window = new DataWindow;
        break;
    case wtURL:
        window = new BrowserWindow;
        break;
    case wtUserForm:
        window = userWindow = new UserWindow(m_snapIns);
        break;
    default:
        break;
    }
    if (window) {
        window->setWindowTitle(descriptor->Caption);
        window->setDescriptorKey(key);
        m_area->addSubWindow(window);
        window->setWindowState(Qt::WindowMaximized);
        if (auto *browser = qobject_cast<BrowserWindow *>(window))
            browser->Navigate(descriptor->RecordSource);
        // The descriptor is linked to its window before the events, so ContentWindow finds it when
        // a cancel must close it.
        descriptor->SetContentWindow(window);
        // Showing made the window the active one: its own focus event comes first, and
        // reaches nobody yet.
        if (userWindow)
            userWindow->raiseFocusEvent();
    }
    try {
        // Only a user window passes its ExtendForm; other kinds pass null.
        raise(weOnInit, descriptor, userWindow ? userWindow->ExtendForm() : nullptr, snapInName, returnMessage,
              cancel);
    } catch (...) {
        // A sink's failure does not keep the window from being cancelled below.
        WriteErrorReport(QStringLiteral("modFormHandler"), QStringLiteral("TransferExplorerClick"),
                         common::CaughtErrorText(QStringLiteral("weOnInit")), hostSettings().debugLogPath);
        vb::PendingError::clear();
    }
    // Either a wiMDIChildCancel return or the cancel flag closes the content's MDI frame rather
    // than the content widget alone.
    if (returnMessage == wiMDIChildCancel || cancel) {
        if (QWidget *content = descriptor->ContentWindow())
            frameOf(content)->close();
    }
}

void FormHandler::reactivate(SnapInWindow *window, OvelForm *descriptor, const QString &snapInName,
                             qint32 &returnMessage, bool &cancel)
{
    // Read before activation: a user window raises its focus event only when it was not already
    // active.
    const bool wasActive = m_area->activeSubWindow() == window;
    // A minimized window comes back maximized.
    if (window->isMinimized())
        window->showMaximized();
    if (window->isHidden())
        window->show();
    m_area->setActiveSubWindow(window);
    window->setFocus();
    if (auto *userWindow = qobject_cast<UserWindow *>(window); userWindow && !wasActive)
        userWindow->raiseFocusEvent();
    raise(weOnFocus, descriptor, nullptr, snapInName, returnMessage, cancel);
}

void FormHandler::CloseAllForms()
{
    if (!m_snapIns || !m_snapIns->application())
        return;
    OvelForms *forms = m_snapIns->application()->Forms();
    const qint32 count = forms->Count();
    // The forms collection is 1-based, and its count is read once before the loop.
    for (qint32 index = 1; index <= count; ++index) {
        OvelForm *descriptor = forms->Item(vb::Variant(index));
        QWidget *window = descriptor ? descriptor->ContentWindow() : nullptr;
        if (isClosed(window))
            continue;
        qint32 returnMessage = 0;
        bool cancel = false;
        // The event carries the call-back's active form with this descriptor's snap-in name. The
        // window is closed whatever cancel or returnMessage say.
        raise(weOnUnLoad, m_snapIns->callBack()->ActiveOvelForm(), nullptr, descriptor->SnapInName, returnMessage,
              cancel);
        frameOf(window)->close();
    }
}

void FormHandler::onSubWindowActivated(QMdiSubWindow *window)
{
    // During a click the events are raised explicitly, so activation adds none.
    if (m_explicitEvents > 0)
        return;
    if (auto *userWindow = qobject_cast<UserWindow *>(window))
        userWindow->raiseFocusEvent();
}

} // namespace host
