#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "framework/EventArgs.h"
#include "framework/FrameworkGlobal.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

class EventSource;

// The extension point of a host window. A snap-in asks it to place a control in the
// window, or to relay a click of its own buttons; the window that owns it is its only
// sink and does the work (connect with connectEvent, which tells the event from the
// method of the same name). The window's own focus and resize events come from
// EventSource().
class DRC_FRAMEWORK_EXPORT ExtendableForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWidget *ControlContainer READ ControlContainer WRITE setControlContainer)
    Q_PROPERTY(OvelInterface::EventSource *EventSource READ EventSource)

public:
    Q_INVOKABLE explicit ExtendableForm(QObject *parent = nullptr);

    // Raises the AddControl event and returns what the sink left in ReturningObject
    // (nullptr when nobody answered). A sink's exception is rethrown.
    Q_INVOKABLE QObject *AddControl(const QString &progId, const QString &controlName, QObject *plugin);
    // Raises the ToolbarClicked event and returns an empty value. A sink's exception is rethrown.
    Q_INVOKABLE vb::Variant ToolbarClicked(const QString &snapInName, QObject *button);

    // The host window that holds the added controls; nullptr until the host sets it.
    QWidget *ControlContainer() const;
    void setControlContainer(QWidget *container);

    OvelInterface::EventSource *EventSource() const { return m_eventSource; }

Q_SIGNALS:
    void AddControl(OvelInterface::AddControlEventArgs &args);
    void ToolbarClicked(OvelInterface::ToolbarClickedEventArgs &args);

private:
    QPointer<QWidget> m_container;
    OvelInterface::EventSource *m_eventSource;
};

} // namespace OvelInterface
