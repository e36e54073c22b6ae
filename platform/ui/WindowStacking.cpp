#include "platform/ui/WindowStacking.h"

#include <QWidget>

namespace ui {

bool setStaysOnTop(QWidget *window, bool onTop)
{
    if (!window)
        return false;
    QWidget *top = window->window();
    if (staysOnTop(top) == onTop)
        return true;
    const bool wasVisible = top->isVisible();
    const QRect geometry = top->geometry();
    // Changing window flags recreates the native window and hides it; put it back as it was.
    top->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) {
        top->setGeometry(geometry);
        top->show();
    }
    return true;
}

bool staysOnTop(const QWidget *window)
{
    return window && window->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace ui
