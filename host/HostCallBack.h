#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "framework/Application.h"
#include "framework/IHostingApplication.h"
#include "framework/OvelForm.h"
#include "framework/OvelForms.h"

namespace host {

class MainWindow;

// The host's side of the framework's call-back contract: it hands the snap-ins the main
// window, its bars, navigator and image lists and the splash window, keeps the active
// window descriptor and the window shown last, and writes their debug and error texts
// into the host's log.
class HostCallBack : public QObject, public OvelInterface::IHostingApplication
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IHostingApplication)
    Q_PROPERTY(OvelInterface::Application *Application READ application WRITE setApplication)
    Q_PROPERTY(OvelInterface::OvelForms *OvelForms READ ovelForms WRITE setOvelForms)
    Q_PROPERTY(OvelInterface::OvelForm *ActiveOvelForm READ ActiveOvelForm WRITE setActiveOvelForm)

public:
    explicit HostCallBack(MainWindow *mainWindow, QObject *parent = nullptr);

    OvelInterface::Application *application() const { return m_application; }
    void setApplication(OvelInterface::Application *application) { m_application = application; }
    OvelInterface::OvelForms *ovelForms() const { return m_ovelForms; }
    void setOvelForms(OvelInterface::OvelForms *forms) { m_ovelForms = forms; }

    Q_INVOKABLE QObject *Explorer() override;
    Q_INVOKABLE QObject *ToolBar() override;
    Q_INVOKABLE QObject *GroupBar() override;
    Q_INVOKABLE QObject *MainForm() override;
    Q_INVOKABLE QObject *ChildForm() override;
    Q_INVOKABLE QObject *SplashForm() override;
    Q_INVOKABLE QObject *ToolBarImages() override;
    Q_INVOKABLE QObject *GroupBarImages() override;
    Q_INVOKABLE QObject *ExplorerImages() override;
    Q_INVOKABLE QObject *MenuImages() override;
    Q_INVOKABLE OvelInterface::OvelForm *ActiveOvelForm() override;
    Q_INVOKABLE void setActiveOvelForm(OvelInterface::OvelForm *form) override;
    Q_INVOKABLE void CallMenuKey(const QString &menuKey, QObject *thisPlugin) override;
    Q_INVOKABLE void DebugMessage(const QString &message, const QString &snapInName) override;
    Q_INVOKABLE void ErrorMessage(const QString &message, const QString &snapInName) override;
    Q_INVOKABLE void AddFieldIfNotExists(QObject *thisPlugin, const QString &tableName, const QString &fieldName,
                                         qint32 daoFieldType, qint32 daoAttributes, qint32 size = 0,
                                         bool uniqueIndex = false, bool primaryKey = false) override;

    // The snap-in window that the host handled last.
    void setChildForm(QWidget *window) { m_childForm = window; }

private:
    QPointer<MainWindow> m_mainWindow;
    QPointer<OvelInterface::Application> m_application;
    QPointer<OvelInterface::OvelForms> m_ovelForms;
    QPointer<OvelInterface::OvelForm> m_activeForm;
    QPointer<QWidget> m_childForm;
};

} // namespace host
