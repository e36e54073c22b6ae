/*
 * Rings the bell through QApplication, and only when the running application is a QApplication.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace ui {

void beep()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace ui
