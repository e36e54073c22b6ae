#pragma once

#include <QObject>
#include <QString>

#include "framework/EventArgs.h"
#include "framework/FrameworkGlobal.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

class ExtendableForm;
class OvelForm;

// Delivers the host's notifications to every connected sink (see connectEvent). The
// application owns one for clicks and window events; every extendable host window owns one
// for its own focus and resize events. Each raiser takes the event's parameters in its own
// order and writes the sinks' changes back into the caller's variables.
class DRC_FRAMEWORK_EXPORT EventSource : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit EventSource(QObject *parent = nullptr);

    // Logs "Sending RecordSetEvent ..." and raises RecordsetEvent; recordset must stay an
    // ado::Recordset or nullptr (error 13). A sink's exception is rethrown after delivery.
    Q_INVOKABLE void RaiseRecordsetEvent(qint32 eventCode, qint32 recordsetType, QObject *&recordset,
                                         const QString &snapInName, bool &cancel,
                                         QObject *secondarySource = nullptr);
    // Logs "Sending ToolbarEvent ..." and raises ClickEvent. Never fails: an error of the log
    // line is ignored, a sink's exception is logged and dropped.
    Q_INVOKABLE void RaiseClickEvent(qint32 eventCode, qint32 windowType, const QString &button,
                                     const QString &snapInName, bool &cancel, vb::Variant &userData,
                                     QObject *secondarySource = nullptr);
    // Raises WindowEvent. A sink's exception is rethrown after delivery, once the sinks'
    // changes are back in the caller's variables.
    Q_INVOKABLE void RaiseWindowEvent(qint32 eventCode, qint32 windowType, OvelInterface::OvelForm *&activeForm,
                                      OvelInterface::ExtendableForm *&extendForm, const QString &snapInName,
                                      qint32 &returnMessage, bool &cancel, QObject *secondarySource = nullptr);
    // Raises ControlEvent; a sink's exception is rethrown after delivery.
    Q_INVOKABLE void RaiseControlEvent(qint32 eventCode, OvelInterface::ExtendableForm *extendForm);

Q_SIGNALS:
    void RecordsetEvent(OvelInterface::RecordsetEventArgs &args);
    void ClickEvent(OvelInterface::ClickEventArgs &args);
    void WindowEvent(OvelInterface::WindowEventArgs &args);
    void ControlEvent(OvelInterface::ControlEventArgs &args);
};

} // namespace OvelInterface
