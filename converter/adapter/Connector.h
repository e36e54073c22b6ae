#pragma once

#include <QObject>
#include <memory>

#include "converter/ConverterGlobal.h"
#include "converter/adapter/AdapterState.h"
#include "framework/IPlugin.h"

namespace converter::adapter {

class ClickDispatch;
class WindowEvents;

// The converter's snap-in "drConverter.Connector". At start it prepares the working
// folders and publishes them and its colours in the session, loads its pictures into the
// host's tool-bar image list, creates the converter and publishes it as the global object
// "Converter", where the panel snap-in takes it. From then on it answers the host's clicks
// (ClickDispatch) and window events (WindowEvents) and relays the converter's debug and
// error events to the host's log.
class DRC_CONVERTER_EXPORT Connector : public QObject, public OvelInterface::IPlugin
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IPlugin)

public:
    Q_INVOKABLE explicit Connector(QObject *parent = nullptr);
    ~Connector() override;

    Q_INVOKABLE void ApplicationStart(OvelInterface::Application *thisApp) override;
    Q_INVOKABLE void ApplicationEnd(OvelInterface::Application *thisApp) override;
    Q_INVOKABLE OvelInterface::Application *Application() override;
    Q_INVOKABLE QString PlugInName() override;
    Q_INVOKABLE QString PlugInVersion() override;

    // The converter made at start; nullptr before it.
    CConverter *converter() const { return m_converter.get(); }

private:
    void relayDebug(const QString &message);
    void relayError(const QString &message);

    AdapterState m_state;
    // Lives as long as this object, not only until ApplicationEnd: the global-object table
    // and the panels still answer with it while the host closes.
    std::unique_ptr<CConverter> m_converter;
    std::unique_ptr<ClickDispatch> m_clicks;
    std::unique_ptr<WindowEvents> m_windowEvents;
};

} // namespace converter::adapter
