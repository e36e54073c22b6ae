/*
 * Implements the MDI windows for snap-in descriptors. The descriptor key is split into snap-in
 * name and window name, and belongsTo stops matching a window once its close has been accepted,
 * though it is deleted only later.
 */
#include "host/SnapInWindow.h"

#include <QCloseEvent>

#include "host/HostImages.h"

namespace host {

void splitDescriptorKey(const QString &key, QString &snapInName, QString &windowName)
{
    const qsizetype dot = key.indexOf(u'.');
    // For example, "KUNDEN.LISTE" gives "KUNDEN" and "LISTE"; "LISTE" alone gives an empty snap-in
    // name.
    snapInName = dot < 0 ? QString() : key.left(dot);
    windowName = dot < 0 ? key : key.mid(dot + 1);
}

SnapInWindow::SnapInWindow(QWidget *parent)
    : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(ovelIcon()));
}

void SnapInWindow::setDescriptorKey(const QString &key)
{
    splitDescriptorKey(key, m_snapInName, m_tag);
}

bool SnapInWindow::belongsTo(const QString &snapInName, const QString &tag) const
{
    return !m_closed && m_snapInName == snapInName && m_tag == tag;
}

void SnapInWindow::closeEvent(QCloseEvent *event)
{
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        m_closed = true;
}

DataWindow::DataWindow(QWidget *parent)
    : SnapInWindow(parent)
{
    setObjectName(QStringLiteral("frmData"));
    setWidget(new QWidget);
}

} // namespace host
