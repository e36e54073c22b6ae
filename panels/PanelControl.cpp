/*
 * Base for the panel controls. Init checks the plug-in and extension form, keeps the references,
 * connects the form's event source and looks up the converter before calling the subclass's
 * initPanel. attachToApplication does the same against the application's own event source.
 * refreshPanel is called on control events, after a panel in a container without a layout is sized
 * to it. It is also called on a focus event for the panel's own MDI window, and on every show.
 * sessionColor turns a session variable's text into a colour number, and colorFromOle splits such
 * a number into red, green and blue.
 */
#include "panels/PanelControl.h"

#include <QColor>

#include "common/ColorText.h"
#include "common/SystemHelpers.h"
#include "common/WindowControls.h"
#include "converter/adapter/WindowEvents.h"
#include "converter/model/CConverter.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/ExtendableForm.h"
#include "framework/IPlugin.h"
#include "framework/OvelSession.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace panels {

using namespace OvelInterface;

QColor colorFromOle(qint32 color)
{
    return QColor(common::OleRed(color), common::OleGreen(color), common::OleBlue(color));
}

PanelControl::PanelControl(QWidget *parent)
    : QWidget(parent)
{
}

void PanelControl::Init(QObject *plugin, ExtendableForm *extendableForm)
{
    // Checked before anything is stored, so a bad plug-in or form leaves the previous references
    // in place.
    auto *snapIn = qobject_cast<IPlugin *>(plugin);
    if (!snapIn || !extendableForm)
        throw vb::Error(vb::ObjectVariableNotSet);
    m_plugin = plugin;
    m_extendableForm = extendableForm;
    listenTo(extendableForm->EventSource());
    m_application = snapIn->Application();
    // By this point the plug-in and form are already kept and the form's events connected.
    if (!m_application)
        throw vb::Error(vb::ObjectVariableNotSet);
    m_converter = qobject_cast<CConverter *>(m_application->GetGlobalObject(QStringLiteral("Converter")));
    // Runs last, and may see a null converter.
    initPanel();
}

void PanelControl::listenTo(EventSource *source)
{
    connectEvent(source, &EventSource::ControlEvent, this, &PanelControl::onControlEvent);
    connectEvent(source, &EventSource::WindowEvent, this, &PanelControl::onWindowEvent);
}

void PanelControl::attachToApplication(Application *application)
{
    if (!application)
        throw vb::Error(vb::ObjectVariableNotSet);
    m_application = application;
    // No extension form is set on this path, so control events only call refreshPanel.
    listenTo(application->EventSource());
    m_converter = qobject_cast<CConverter *>(application->GetGlobalObject(QStringLiteral("Converter")));
}

void PanelControl::onControlEvent(ControlEventArgs &)
{
    // The host's container lays its control out itself; one placed without a layout is
    // sized to the container's inner area here.
    QWidget *container = m_extendableForm ? m_extendableForm->ControlContainer() : nullptr;
    // Zero-sized containers are skipped, as are containers with a layout, such as UserWindow's.
    if (container && !container->layout() && container->width() > 0 && container->height() > 0)
        resize(container->size());
    refreshPanel();
}

void PanelControl::onWindowEvent(WindowEventArgs &args)
{
    const QString windowName = focusWindowName();
    // A panel whose focusWindowName is empty never refreshes on window events and leaves the
    // hourglass untouched.
    if (windowName.isEmpty() || !common::IsOwnSnapIn(args.strSnapInName, QStringLiteral("drConverterCTL")))
        return;
    common::SetHourglass(true);
    // Example: with focusWindowName "FRMLOGS", focus on that window refreshes the panel, while
    // focus on "FRMJOBS" only toggles the hourglass.
    if (args.EventCode == weOnFocus && args.WindowType == wiMDIchild
        && converter::adapter::windowNameOf(args.OvelActiveForm) == windowName)
        refreshPanel();
    common::SetHourglass(false);
}

void PanelControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshPanel();
}

qint32 PanelControl::sessionColor(const QString &key) const
{
    // Needs m_application to be set. The variable is turned into text with CStr before it is
    // parsed as a colour.
    return common::OleColorFromText(vb::CStr(m_application->Session()->GetVariable(key)));
}

} // namespace panels
