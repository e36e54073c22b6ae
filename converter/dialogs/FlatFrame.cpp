/*
 * Draws the flat frame of a control from a sibling widget that sits two pixels larger than the
 * control and lies under it. The frame watches the control through an event filter: Enter and
 * Leave toggle the mouse-over flag, moves, resizes, shows and hides make follow() re-place it, and
 * enabling changes repaint it. Every application focus change also repaints it, so paintEvent can
 * ask isHighlighted whether the focus is inside the control. When the control is destroyed, the
 * frame deletes itself.
 */
#include "converter/dialogs/FlatFrame_p.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

#include "converter/dialogs/FlatStyle_p.h"

namespace converter {

FlatFrame::FlatFrame(QWidget *control) : QWidget(control->parentWidget()), m_control(control)
{
    // The frame is a sibling of the control, so the control needs a parent widget to share.
    Q_ASSERT(control->parentWidget());
    // Clicks pass through to whatever lies beneath, so the frame never takes input from the
    // control.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    control->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    // Until deleteLater runs, the QPointer m_control is already null, which is why follow and
    // paintEvent check it.
    connect(control, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

bool FlatFrame::isHighlighted() const
{
    if (!m_control || !m_control->isEnabled())
        return false;
    const QWidget *focused = QApplication::focusWidget();
    return m_mouseOver || (focused && (focused == m_control || m_control->isAncestorOf(focused)));
}

bool FlatFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Enter:
            m_mouseOver = true;
            update();
            break;
        case QEvent::Leave:
            m_mouseOver = false;
            update();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            follow();
            break;
        case QEvent::EnabledChange:
            update();
            break;
        default:
            break;
        }
    }
    // The events are only observed, never consumed, so the control still gets them.
    return QWidget::eventFilter(watched, event);
}

void FlatFrame::follow()
{
    if (!m_control)
        return;
    // A control at (10,10) sized 80 by 20 gives a frame at (8,8) sized 84 by 24.
    setGeometry(m_control->geometry().adjusted(-Width, -Width, Width, Width));
    setVisible(!m_control->isHidden());
    // Keeping the frame under the control means only its two-pixel margin shows.
    stackUnder(m_control);
}

void FlatFrame::paintEvent(QPaintEvent *)
{
    if (!m_control)
        return;
    QPalette palette = m_control->palette();
    palette.setCurrentColorGroup(m_control->isEnabled() ? QPalette::Active : QPalette::Disabled);
    const FlatColors colors(palette);
    QPainter painter(this);
    const QRect outer = rect();
    // The inner ring always takes the button face; only the outer ring changes colour.
    drawFlatRing(&painter, outer.adjusted(1, 1, -1, -1), colors.buttonFace);
    if (!m_control->isEnabled())
        drawFlatRing(&painter, outer, colors.buttonShadow);
    else
        drawFlatRing(&painter, outer, isHighlighted() ? colors.highlight : colors.buttonFace);
}

} // namespace converter
