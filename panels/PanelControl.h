#pragma once

#include <QPointer>
#include <QWidget>

#include "converter/model/CConverter.h"
#include "framework/Application.h"
#include "framework/EventArgs.h"
#include "framework/ExtendableForm.h"
#include "framework/IFormExtension.h"
#include "panels/PanelsGlobal.h"

namespace panels {

// What every panel of the console shares: the snap-in, the host window's extension point
// and event source, the application and the converter it publishes as "Converter", and
// the panel colours of the session. A panel works without a converter (before Init, or when
// the converter's snap-in did not start): it then shows nothing and offers nothing.
class DRC_PANELS_EXPORT PanelControl : public QWidget, public OvelInterface::IFormExtension
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IFormExtension)

public:
    explicit PanelControl(QWidget *parent = nullptr);

    void Init(QObject *plugin, OvelInterface::ExtendableForm *extendableForm) override;

    CConverter *converter() const { return m_converter; }
    OvelInterface::Application *application() const { return m_application; }
    OvelInterface::ExtendableForm *extendableForm() const { return m_extendableForm; }

protected:
    // After the references are kept and the window's events connected.
    virtual void initPanel() {}
    // Rebuilds what the panel shows from the model: when it is shown, when its window is
    // resized, and when its own window gets the focus.
    virtual void refreshPanel() {}
    // The upper-cased name of the window whose focus refreshes the panel; "" for none.
    virtual QString focusWindowName() const { return {}; }

    void showEvent(QShowEvent *event) override;

    // Listens to the application's own event source instead of a window's, and takes the
    // converter the application publishes: a control started as a snap-in rather than
    // placed in a host window.
    void attachToApplication(OvelInterface::Application *application);

    // The session colour under key as a Windows colour number; a bad text raises error 13.
    qint32 sessionColor(const QString &key) const;

private:
    void listenTo(OvelInterface::EventSource *source);
    // The window's resize (and any other control event): the panel fills the window.
    void onControlEvent(OvelInterface::ControlEventArgs &args);
    void onWindowEvent(OvelInterface::WindowEventArgs &args);

    QPointer<QObject> m_plugin;
    QPointer<OvelInterface::ExtendableForm> m_extendableForm;
    QPointer<OvelInterface::Application> m_application;
    QPointer<CConverter> m_converter;
};

// A Windows colour number as a Qt colour.
DRC_PANELS_EXPORT QColor colorFromOle(qint32 color);

} // namespace panels
