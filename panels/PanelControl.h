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
    // The window's resize (and any other control event): the panel fills the window.
    virtual void onControlEvent(OvelInterface::ControlEventArgs &args);
    virtual void onWindowEvent(OvelInterface::WindowEventArgs &) {}

    // The session colour under key as a Windows colour number; a bad text raises error 13.
    qint32 sessionColor(const QString &key) const;
    // Whether a window event is a focus event of this panel's own window ("FRMJOBS", ...).
    static bool isOwnFocusEvent(const OvelInterface::WindowEventArgs &args, const QString &windowName);
    void fillContainer();

private:
    QPointer<QObject> m_plugin;
    QPointer<OvelInterface::ExtendableForm> m_extendableForm;
    QPointer<OvelInterface::Application> m_application;
    QPointer<CConverter> m_converter;
};

// A Windows colour number as a Qt colour.
DRC_PANELS_EXPORT QColor colorFromOle(qint32 color);

} // namespace panels
