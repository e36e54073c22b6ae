#pragma once

#include <QObject>
#include <QPointer>

#include "converter/model/CConverter.h"
#include "framework/Application.h"
#include "framework/EventArgs.h"
#include "framework/IPlugin.h"
#include "panels/PanelsGlobal.h"

namespace panels {

// The panel snap-in "drConverterCTL.Connector". It adds nothing to the host itself: when
// the host opens one of the converter's panel windows it places the matching control in
// it (job list, event log, script editor), or refuses the window while the converter holds
// no project.
class DRC_PANELS_EXPORT Connector : public QObject, public OvelInterface::IPlugin
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IPlugin)

public:
    Q_INVOKABLE explicit Connector(QObject *parent = nullptr);

    Q_INVOKABLE void ApplicationStart(OvelInterface::Application *thisApp) override;
    Q_INVOKABLE void ApplicationEnd(OvelInterface::Application *thisApp) override;
    Q_INVOKABLE OvelInterface::Application *Application() override;
    Q_INVOKABLE QString PlugInName() override;
    Q_INVOKABLE QString PlugInVersion() override;

    // The last script editor placed in each script window.
    QObject *moduleEditor() const { return m_moduleEditor; }
    QObject *startEditor() const { return m_startEditor; }
    QObject *endEditor() const { return m_endEditor; }

private:
    void onWindowEvent(OvelInterface::WindowEventArgs &args);
    // The converter published by the converter's snap-in, asked for when first needed so
    // that the order in which the snap-ins start does not matter.
    CConverter *converter();

    QPointer<OvelInterface::Application> m_application;
    QPointer<CConverter> m_converter;
    QPointer<QObject> m_moduleEditor;
    QPointer<QObject> m_startEditor;
    QPointer<QObject> m_endEditor;
};

} // namespace panels
