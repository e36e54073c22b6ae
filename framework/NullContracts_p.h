/*
 * Gives each of the three contracts an object that satisfies it and does nothing. Each class
 * derives from QObject and from one contract and declares it with Q_INTERFACES, so qobject_cast to
 * that contract succeeds. The Q_INVOKABLE constructors let the meta-object system create them by
 * class, and the Q_INVOKABLE members keep every call reachable by name as well as through the
 * virtual table.
 */
#pragma once

// Private to the framework: the creatable do-nothing forms of the three contracts
// ("OvelInterface.IPlugin", ".IHostingApplication", ".IFormExtension"). Methods return at
// once, getters answer nullptr or the empty text. Every new window descriptor starts with a
// NullFormExtension as its extended window.

#include <QObject>

#include "framework/IFormExtension.h"
#include "framework/IHostingApplication.h"
#include "framework/IPlugin.h"

namespace OvelInterface {

// A loader that starts this snap-in sees no failure, but PlugInName answers empty and Application
// stays nullptr even after ApplicationStart.
class NullPlugin : public QObject, public IPlugin
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IPlugin)

public:
    Q_INVOKABLE explicit NullPlugin(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void ApplicationStart(OvelInterface::Application *) override {}
    Q_INVOKABLE void ApplicationEnd(OvelInterface::Application *) override {}
    Q_INVOKABLE OvelInterface::Application *Application() override { return nullptr; }
    Q_INVOKABLE QString PlugInName() override { return {}; }
    Q_INVOKABLE QString PlugInVersion() override { return {}; }
};

// Every getter answers nullptr, so a caller must check each bar, form or image list before using
// it; DebugMessage drops its text, so loaderLog through this host logs nothing and raises no
// error.
class NullHostingApplication : public QObject, public IHostingApplication
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IHostingApplication)

public:
    Q_INVOKABLE explicit NullHostingApplication(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QObject *Explorer() override { return nullptr; }
    Q_INVOKABLE QObject *ToolBar() override { return nullptr; }
    Q_INVOKABLE QObject *GroupBar() override { return nullptr; }
    Q_INVOKABLE QObject *MainForm() override { return nullptr; }
    Q_INVOKABLE QObject *ChildForm() override { return nullptr; }
    Q_INVOKABLE QObject *SplashForm() override { return nullptr; }
    Q_INVOKABLE QObject *ToolBarImages() override { return nullptr; }
    Q_INVOKABLE QObject *GroupBarImages() override { return nullptr; }
    Q_INVOKABLE QObject *ExplorerImages() override { return nullptr; }
    Q_INVOKABLE QObject *MenuImages() override { return nullptr; }
    Q_INVOKABLE OvelInterface::OvelForm *ActiveOvelForm() override { return nullptr; }
    Q_INVOKABLE void setActiveOvelForm(OvelInterface::OvelForm *) override {}
    Q_INVOKABLE void CallMenuKey(const QString &, QObject *) override {}
    Q_INVOKABLE void DebugMessage(const QString &, const QString &) override {}
    Q_INVOKABLE void ErrorMessage(const QString &, const QString &) override {}
    Q_INVOKABLE void AddFieldIfNotExists(QObject *, const QString &, const QString &, qint32, qint32,
                                         qint32 = 0, bool = false, bool = false) override {}
};

class NullFormExtension : public QObject, public IFormExtension
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IFormExtension)

public:
    // OvelForm's constructor creates one with the descriptor as parent; setExtendedWindow replaces
    // the pointer but leaves this object a child of the descriptor.
    Q_INVOKABLE explicit NullFormExtension(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE void Init(QObject *, OvelInterface::ExtendableForm *) override {}
};

} // namespace OvelInterface
