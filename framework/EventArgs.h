#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <type_traits>
#include <utility>

#include "framework/FrameworkTypes.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

class ExtendableForm;
class OvelForm;

// The arguments of one event. Each event is a signal with one of these structs passed by
// reference: every sink runs in turn, in connection order, and sees what the sinks before
// it left in the struct (the cancel flag, the return message, the user data); the raiser
// then hands the result back to its caller.
struct EventArgs
{
    // The first exception that a sink let out (see connectEvent). The click raiser drops
    // it, the other raisers rethrow it to their caller once every sink has run.
    std::exception_ptr sinkError;
};

struct RecordsetEventArgs : EventArgs
{
    RecordsetEvents EventCode = RecordsetEvents(0);
    RecordsetTypes RecordsetType = RecordsetTypes(0);
    QObject *ThisRecordSet = nullptr;   // an ado::Recordset or nullptr
    QString strSnapInName;
    bool bCancel = false;
};

struct ClickEventArgs : EventArgs
{
    ClickEvents EventCode = ClickEvents(0);
    WindowTypes WindowType = WindowTypes(0);
    QString Button;
    QString strSnapInName;
    vb::Variant vUserData;
    bool bCancel = false;
};

struct WindowEventArgs : EventArgs
{
    WindowEvents EventCode = WindowEvents(0);
    WindowTypes WindowType = WindowTypes(0);
    OvelForm *OvelActiveForm = nullptr;
    ExtendableForm *ExtendForm = nullptr;
    qint32 lReturnMessage = 0;
    QString strSnapInName;
    bool bCancel = false;
};

struct ControlEventArgs : EventArgs
{
    ControlEvents EventCode = ControlEvents(0);
    ExtendableForm *ExtendForm = nullptr;
};

struct AddControlEventArgs : EventArgs
{
    QString ProgID;
    QString Tabname;
    QObject *Plugin = nullptr;
    QObject *ReturningObject = nullptr;   // what the host created
};

struct ToolbarClickedEventArgs : EventArgs
{
    QString szSnapInName;
    QObject *Button = nullptr;
};

// Connects a sink to an event of EventSource or ExtendableForm:
//     connectEvent(app->EventSource(), &EventSource::ClickEvent, this, &Sink::onClick);
//     connectEvent(form, &ExtendableForm::AddControl, this, [this](AddControlEventArgs &args) { ... });
// The handler runs directly on the raiser's thread. An exception that it lets out does not
// cross the signal: it is kept in the arguments for the raiser, and the next sink runs.
// The connection ends with the receiver, also during a delivery: a sink that an earlier
// sink destroyed is skipped.
template<typename Sender, typename Args, typename Receiver, typename Handler>
QMetaObject::Connection connectEvent(Sender *sender, void (Sender::*signal)(Args &), Receiver *receiver,
                                     Handler handler)
{
    static_assert(std::is_base_of_v<EventArgs, Args>);
    return QObject::connect(
        sender, signal, receiver,
        [receiver, handler = std::move(handler)](Args &args) {
            try {
                if constexpr (std::is_member_function_pointer_v<Handler>)
                    (receiver->*handler)(args);
                else
                    handler(args);
            } catch (...) {
                if (!args.sinkError)
                    args.sinkError = std::current_exception();
            }
        },
        Qt::DirectConnection);
}

} // namespace OvelInterface
