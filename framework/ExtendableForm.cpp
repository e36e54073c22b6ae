/*
 * Raises the extension point's two events through deliverEvent and hands the sink's result, or its
 * first exception, back to the caller of the same-named method. The form owns its EventSource as a
 * Qt child. The container is held by a QPointer, so it reads nullptr once that widget is
 * destroyed.
 */
#include "framework/ExtendableForm.h"

#include <QWidget>

#include "framework/EventDelivery_p.h"
#include "framework/EventSource.h"

namespace OvelInterface {

ExtendableForm::ExtendableForm(QObject *parent)
    : QObject(parent)
    , m_eventSource(new OvelInterface::EventSource(this))
{
}

QObject *ExtendableForm::AddControl(const QString &progId, const QString &controlName, QObject *plugin)
{
    AddControlEventArgs args;
    args.ProgID = progId;
    args.Tabname = controlName;
    args.Plugin = plugin;
    // qOverload picks the signal over the method of the same name.
    deliverEvent(this, qOverload<AddControlEventArgs &>(&ExtendableForm::AddControl), args);
    rethrowSinkError(args);
    return args.ReturningObject;
}

vb::Variant ExtendableForm::ToolbarClicked(const QString &snapInName, QObject *button)
{
    ToolbarClickedEventArgs args;
    args.szSnapInName = snapInName;
    args.Button = button;
    deliverEvent(this, qOverload<ToolbarClickedEventArgs &>(&ExtendableForm::ToolbarClicked), args);
    rethrowSinkError(args);
    return {};
}

QWidget *ExtendableForm::ControlContainer() const
{
    return m_container;
}

void ExtendableForm::setControlContainer(QWidget *container)
{
    m_container = container;
}

} // namespace OvelInterface
