/*
 * Implements the four raisers. Each copies the caller's parameters into an args struct and
 * delivers it to the sinks. It then copies back the fields that sinks may change into the caller's
 * references. Recordset, window and control events rethrow the first sink exception afterwards;
 * the click raiser only writes it to the loader log. No raiser uses its trailing QObject
 * parameter.
 */
#include "framework/EventSource.h"

#include "framework/ErrorInfo_p.h"
#include "framework/EventDelivery_p.h"
#include "framework/SnapInLoader_p.h"
#include "platform/vb/Error.h"

namespace OvelInterface {

EventSource::EventSource(QObject *parent)
    : QObject(parent)
{
}

void EventSource::RaiseRecordsetEvent(qint32 eventCode, qint32 recordsetType, QObject *&recordset,
                                      const QString &snapInName, bool &cancel, QObject *)
{
    loaderLog(QStringLiteral("Sending RecordSetEvent %1 for RS-Type %2").arg(eventCode).arg(recordsetType), snapInName);
    RecordsetEventArgs args;
    args.EventCode = RecordsetEvents(eventCode);
    args.RecordsetType = RecordsetTypes(recordsetType);
    args.ThisRecordSet = recordset;
    args.strSnapInName = snapInName;
    args.bCancel = cancel;
    deliverEvent(this, &EventSource::RecordsetEvent, args);
    // cancel is written back before the type check, so the caller sees the sinks' cancel even when
    // the check throws; the recordset variable is then left unchanged and any sink error is not
    // rethrown.
    cancel = args.bCancel;
    // The framework does not link the data layer; the recordset class is known by name.
    if (args.ThisRecordSet && !args.ThisRecordSet->inherits("ado::Recordset"))
        throw vb::Error(vb::TypeMismatch);
    recordset = args.ThisRecordSet;
    // Rethrown last, once both outputs are back in the caller's variables.
    rethrowSinkError(args);
}

void EventSource::RaiseClickEvent(qint32 eventCode, qint32 windowType, const QString &button,
                                  const QString &snapInName, bool &cancel, vb::Variant &userData, QObject *)
{
    // Built before the try because both the sending line and the failure line use it.
    const QString what = QStringLiteral("ToolbarEvent [%1] for Window %2 to %3").arg(button).arg(windowType).arg(snapInName);
    try {
        loaderLog(QStringLiteral("Sending ") + what, snapInName);
    } catch (const std::exception &) {
        // The click reaches the sinks even when nobody can log it.
    }
    ClickEventArgs args;
    args.EventCode = ClickEvents(eventCode);
    args.WindowType = WindowTypes(windowType);
    args.Button = button;
    args.strSnapInName = snapInName;
    args.vUserData = userData;
    args.bCancel = cancel;
    deliverEvent(this, &EventSource::ClickEvent, args);
    userData = args.vUserData;
    cancel = args.bCancel;
    // The sink's error becomes a number and text for the log line, for example a vb::Error keeps
    // its own number; an error of this log line is swallowed like that of the first.
    if (args.sinkError) {
        const vb::ErrorInfo error = errorInfoOf(args.sinkError);
        try {
            loaderLog(QStringLiteral("FEHLER beim Senden von %1 --> %2 / %3").arg(what).arg(error.number).arg(error.description),
                      snapInName);
        } catch (const std::exception &) {
        }
    }
}

void EventSource::RaiseWindowEvent(qint32 eventCode, qint32 windowType, OvelForm *&activeForm,
                                   ExtendableForm *&extendForm, const QString &snapInName, qint32 &returnMessage,
                                   bool &cancel, QObject *)
{
    WindowEventArgs args;
    args.EventCode = WindowEvents(eventCode);
    args.WindowType = WindowTypes(windowType);
    args.OvelActiveForm = activeForm;
    args.ExtendForm = extendForm;
    args.lReturnMessage = returnMessage;
    args.strSnapInName = snapInName;
    args.bCancel = cancel;
    deliverEvent(this, &EventSource::WindowEvent, args);
    activeForm = args.OvelActiveForm;
    extendForm = args.ExtendForm;
    returnMessage = args.lReturnMessage;
    cancel = args.bCancel;
    rethrowSinkError(args);
}

void EventSource::RaiseControlEvent(qint32 eventCode, ExtendableForm *extendForm)
{
    ControlEventArgs args;
    args.EventCode = ControlEvents(eventCode);
    args.ExtendForm = extendForm;
    deliverEvent(this, &EventSource::ControlEvent, args);
    rethrowSinkError(args);
}

} // namespace OvelInterface
