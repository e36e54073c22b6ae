#include "platform/ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {
// Without a GUI application there is no cursor to change (command-line tools, core tests).
bool haveGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

bool g_busyShown = false;
} // namespace

BusyCursor::BusyCursor()
{
    if (haveGui()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_active = true;
    }
}

BusyCursor::~BusyCursor()
{
    if (m_active && haveGui())
        QGuiApplication::restoreOverrideCursor();
}

void setBusyPointer(bool busy)
{
    if (busy == g_busyShown || !haveGui())
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    g_busyShown = busy;
}

bool busyPointerShown()
{
    return g_busyShown;
}

} // namespace ui
