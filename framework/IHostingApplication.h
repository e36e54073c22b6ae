#pragma once

#include <QObject>
#include <QString>

namespace OvelInterface {

class OvelForm;

// The host's call-back, handed to Application::Init. Implemented by a QObject of the host
// (Q_INTERFACES), which also offers these members by name. The framework forwards the
// snap-ins' requests to the objects that the getters return, calling their members by
// name; DebugMessage is its only logging channel.
class IHostingApplication
{
public:
    virtual ~IHostingApplication() = default;

    virtual QObject *Explorer() = 0;
    virtual QObject *ToolBar() = 0;
    virtual QObject *GroupBar() = 0;
    virtual QObject *MainForm() = 0;
    // The snap-in window that the host showed last.
    virtual QObject *ChildForm() = 0;
    virtual QObject *SplashForm() = 0;
    virtual QObject *ToolBarImages() = 0;
    virtual QObject *GroupBarImages() = 0;
    virtual QObject *ExplorerImages() = 0;
    virtual QObject *MenuImages() = 0;
    virtual OvelInterface::OvelForm *ActiveOvelForm() = 0;
    virtual void setActiveOvelForm(OvelInterface::OvelForm *form) = 0;
    // thisPlugin is the snap-in's object (an IPlugin).
    virtual void CallMenuKey(const QString &menuKey, QObject *thisPlugin) = 0;
    virtual void DebugMessage(const QString &message, const QString &snapInName) = 0;
    virtual void ErrorMessage(const QString &message, const QString &snapInName) = 0;
    virtual void AddFieldIfNotExists(QObject *thisPlugin, const QString &tableName, const QString &fieldName,
                                     qint32 daoFieldType, qint32 daoAttributes, qint32 size = 0,
                                     bool uniqueIndex = false, bool primaryKey = false) = 0;
};

} // namespace OvelInterface

#define OvelInterface_IHostingApplication_iid "drConvert.OvelInterface.IHostingApplication/1"
Q_DECLARE_INTERFACE(OvelInterface::IHostingApplication, OvelInterface_IHostingApplication_iid)
