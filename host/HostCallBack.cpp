/*
 * Gives snap-ins the main window's parts as QObject getters, and holds the active descriptor and
 * child form that FormHandler sets during a click. The part getters answer null when there is no
 * main window. Debug and error messages become one masked line through snapInMessageText and go to
 * the host's log through DebugSnapIn. CallMenuKey and AddFieldIfNotExists do nothing.
 */
#include "host/HostCallBack.h"

#include "host/DebugLog.h"
#include "host/HostToolBar.h"
#include "host/MainWindow.h"
#include "host/SplashWindow.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/ImageList.h"

namespace host {

HostCallBack::HostCallBack(MainWindow *mainWindow, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("CallBack"));
}

QObject *HostCallBack::Explorer()
{
    return m_mainWindow ? m_mainWindow->GetExplorer() : nullptr;
}

QObject *HostCallBack::ToolBar()
{
    return m_mainWindow ? m_mainWindow->toolBar() : nullptr;
}

QObject *HostCallBack::GroupBar()
{
    return m_mainWindow ? m_mainWindow->groupBar() : nullptr;
}

QObject *HostCallBack::MainForm()
{
    return m_mainWindow;
}

QObject *HostCallBack::ChildForm()
{
    return m_childForm;
}

QObject *HostCallBack::SplashForm()
{
    // Comes from the splash window's own instance, not from the main window.
    return SplashWindow::instance();
}

QObject *HostCallBack::ToolBarImages()
{
    return m_mainWindow ? m_mainWindow->toolBarImages() : nullptr;
}

QObject *HostCallBack::GroupBarImages()
{
    return m_mainWindow ? m_mainWindow->groupBarImages() : nullptr;
}

QObject *HostCallBack::ExplorerImages()
{
    return m_mainWindow ? m_mainWindow->explorerImages() : nullptr;
}

QObject *HostCallBack::MenuImages()
{
    return m_mainWindow ? m_mainWindow->menuImages() : nullptr;
}

OvelInterface::OvelForm *HostCallBack::ActiveOvelForm()
{
    return m_activeForm;
}

void HostCallBack::setActiveOvelForm(OvelInterface::OvelForm *form)
{
    // Set by FormHandler before and after a click's events, so sinks that ask during weOnHide or
    // weOnInit see the clicked descriptor.
    m_activeForm = form;
}

void HostCallBack::CallMenuKey(const QString &, QObject *)
{
}

void HostCallBack::DebugMessage(const QString &message, const QString &snapInName)
{
    // A message "a", CR LF, "b" without a snap-in name is logged as "DEBUG:[a\nb]", with a literal
    // backslash and n.
    DebugSnapIn(snapInMessageText(SnapInMessageKind::Debug, message, snapInName));
}

void HostCallBack::ErrorMessage(const QString &message, const QString &snapInName)
{
    // The same path as DebugMessage, only with the "FEHLER:[" prefix.
    DebugSnapIn(snapInMessageText(SnapInMessageKind::Error, message, snapInName));
}

void HostCallBack::AddFieldIfNotExists(QObject *, const QString &, const QString &, qint32, qint32, qint32, bool, bool)
{
}

} // namespace host
