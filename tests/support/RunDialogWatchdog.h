#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "converter/dialogs/frmEngine.h"

namespace support {

// For a test that drives a run dialog: when the time is up, the test fails and every run
// dialog still open is closed, so that a dialog the test never drove to its end fails the
// test instead of hanging it. Stops when it goes out of scope.
class RunDialogWatchdog
{
public:
    explicit RunDialogWatchdog(int milliseconds)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            ADD_FAILURE() << "the run dialog was not driven to its end";
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (qobject_cast<frmEngine *>(widget))
                    widget->close();
            }
        });
        m_timer.start(milliseconds);
    }

private:
    QTimer m_timer;
};

} // namespace support
