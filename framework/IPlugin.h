#pragma once

#include <QObject>
#include <QString>

namespace OvelInterface {

class Application;

// The snap-in contract. Every snap-in file "<base>.so" provides a creatable class
// "<base>.Connector", a QObject that implements this interface (Q_INTERFACES) and offers
// the same members as Q_INVOKABLE, so that they can also be called by name.
class IPlugin
{
public:
    virtual ~IPlugin() = default;

    // Called once, right after the snap-in was created; the snap-in keeps thisApp and
    // registers what it offers (buttons, global objects, session variables, event sinks).
    // An exception reports a failed start: the snap-in is then released without further calls.
    virtual void ApplicationStart(OvelInterface::Application *thisApp) = 0;
    // Called once when the host closes, in load order, before the snap-in is released.
    virtual void ApplicationEnd(OvelInterface::Application *thisApp) = 0;
    // The application given to ApplicationStart.
    virtual OvelInterface::Application *Application() = 0;
    // The name that the snap-in gives its buttons and events.
    virtual QString PlugInName() = 0;
    virtual QString PlugInVersion() = 0;
};

} // namespace OvelInterface

#define OvelInterface_IPlugin_iid "drConvert.OvelInterface.IPlugin/1"
Q_DECLARE_INTERFACE(OvelInterface::IPlugin, OvelInterface_IPlugin_iid)
