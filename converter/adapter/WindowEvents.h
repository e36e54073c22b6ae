#pragma once

#include <QObject>

#include "converter/ConverterGlobal.h"
#include "common/StepTrap.h"
#include "converter/adapter/AdapterState.h"
#include "framework/EventArgs.h"

namespace converter::adapter {

// The converter's answer to the host's window events: its buttons when the main window
// starts, the data-store dialog in place of a window for the navigator entries "Quelle"
// and "Ziel", and the question about unsaved changes when the main window is about to
// close (cancelled when the user stays). Record-set events are not its concern.
class DRC_CONVERTER_EXPORT WindowEvents : public QObject
{
    Q_OBJECT

public:
    WindowEvents(AdapterState &state, QObject *parent = nullptr);

    void onWindowEvent(OvelInterface::WindowEventArgs &args);

private:
    void selectStore(OvelInterface::WindowEventArgs &args, bool source, const QString &windowName);
    void queryClose(OvelInterface::WindowEventArgs &args);
    // Logs a failed step to the host.
    common::StepTrap::Reporter hostReporter();

    AdapterState &m_state;
};

// The window name of a descriptor: its Name behind the first ".", upper-cased; "" for none.
DRC_CONVERTER_EXPORT QString windowNameOf(const OvelInterface::OvelForm *form);

} // namespace converter::adapter
