#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/FrameworkGlobal.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

class ApplicationPrivate;
class EventSource;
class IHostingApplication;
class OvelForm;
class OvelForms;
class OvelSession;

// The framework's root object. The host creates one, hands it its call-back with Init,
// which loads the snap-ins of a folder, and ends them with Unload. Every snap-in gets it in
// IPlugin::ApplicationStart and reaches through it the application's event source, the
// window descriptors, the session store, the user data of its buttons, the global objects
// of the other snap-ins, and the host: its bars (by name: AddButton, ButtonIndex,
// ButtonTextVisible) and its main window (by name: FileOpen, FileSave, FindButton,
// SetExtendedInfo, ItemClick, Reload, SetToolbarBackground, SetInfoPanelBackground;
// RefreshQuery on the child window).
//
// Before Init every member that reaches the host raises error 91. Look-ups of something
// that is not there answer nullptr or Nothing; the button functions log a failure and
// answer -1; everything else raises the underlying error.
class DRC_FRAMEWORK_EXPORT Application : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QObject *Host READ Host)
    Q_PROPERTY(OvelInterface::EventSource *EventSource READ EventSource)
    Q_PROPERTY(QObject *Explorer READ Explorer WRITE setExplorer)
    Q_PROPERTY(QObject *MainForm READ MainForm)
    Q_PROPERTY(QObject *ChildForm READ ChildForm)
    Q_PROPERTY(vb::Variant SnapIns READ SnapIns)
    Q_PROPERTY(OvelInterface::OvelForms *Forms READ Forms WRITE setForms)
    Q_PROPERTY(QObject *ToolBarImages READ ToolBarImages)
    Q_PROPERTY(QObject *ExplorerImages READ ExplorerImages)
    Q_PROPERTY(QObject *GroupBarImages READ GroupBarImages)
    Q_PROPERTY(QObject *ToolBar READ ToolBar)
    Q_PROPERTY(QObject *GroupBar READ GroupBar)
    Q_PROPERTY(QObject *MenuImages READ MenuImages)
    Q_PROPERTY(OvelInterface::OvelForm *ActiveOvelForm READ ActiveOvelForm)
    Q_PROPERTY(OvelInterface::OvelSession *Session READ Session)
    Q_MOC_INCLUDE("framework/EventSource.h")
    Q_MOC_INCLUDE("framework/OvelForm.h")
    Q_MOC_INCLUDE("framework/OvelForms.h")
    Q_MOC_INCLUDE("framework/OvelSession.h")

public:
    Q_INVOKABLE explicit Application(QObject *parent = nullptr);
    // Releases snap-ins that were not unloaded, without ending them.
    ~Application() override;

    // Ends every loaded snap-in (ApplicationEnd, in load order) and releases it. A snap-in
    // whose end fails is logged; the others still end.
    Q_INVOKABLE void Unload();
    // Keeps the host (an IHostingApplication; another object raises error 13) and loads the
    // snap-ins of snapInPath (see the loader in SnapInLoader_p.h). Snap-ins of an earlier
    // Init are ended first.
    Q_INVOKABLE void Init(const QString &snapInPath, QObject *hostCallBack, const QString &applicationName);

    Q_INVOKABLE vb::Variant RefreshChildForm();
    // Adds every picture of the folder to the image list (a ui::ImageList; another object
    // raises error 13) under CLIENTLIB_NAME.
    Q_INVOKABLE vb::Variant LoadImmageList(const QString &path, QObject *imageList, const QString &clientLib,
                                           bool clear = false);
    Q_INVOKABLE QString FileOpen(const QString &initDir, const QString &dialogTitle, const QString &fileName,
                                 const QString &filter, const QString &errorMessage);
    Q_INVOKABLE QString FileSave(const QString &initDir, const QString &dialogTitle, const QString &fileName,
                                 const QString &filter, const QString &errorMessage);
    // The host's index of the button snapInName + "." + buttonKey, or -1.
    Q_INVOKABLE qint32 FindButton(const QString &snapInName, const QString &buttonKey, const vb::Variant &toolbar);
    Q_INVOKABLE vb::Variant SetExtendedInfo(const QString &info);
    Q_INVOKABLE vb::Variant ItemClick(const QString &itemName);
    Q_INVOKABLE vb::Variant Reload();
    Q_INVOKABLE vb::Variant SetToolbarBackground(const QString &fileName);
    Q_INVOKABLE vb::Variant SetInfoPanelBackground(const QString &fileName, bool stretch = true);

    // Publishes an object under a name for the other snap-ins; a name already in use, in
    // any letter case, raises error 457. The object stays owned by its snap-in.
    Q_INVOKABLE vb::Variant AddGlobalObject(const QString &className, QObject *object);
    Q_INVOKABLE QObject *GetGlobalObject(const QString &className) const;
    Q_INVOKABLE vb::Variant RemoveGlobalObject(const QString &className);

    // Adds a button to the host's tool bar: key becomes snapInName + "." + key unless it
    // holds a "." already; userData is kept under "TOOL_" + key (GetUserData). Returns the
    // button's index, or -1 after logging why (also for a key added before).
    // toolbarName, textVisible and error are not used.
    Q_INVOKABLE qint32 AddButtonToToolbar(const QString &snapInName, const QString &toolbarName,
                                          const vb::Variant &userData, QString &key, const QString &toolTip = {},
                                          qint32 image = 0, const vb::Variant &buttonBefore = vb::Variant::missing(),
                                          qint16 large = 0, const QString &buttonText = {}, qint32 buttonStyle = 0,
                                          bool textVisible = true, const vb::Variant &error = {});
    // The same for the group bar, under "GROUP_" + key; also sets the button's text visibility.
    Q_INVOKABLE qint32 AddButtonToGroupbar(const QString &snapInName, const QString &toolbarName,
                                           const vb::Variant &userData, QString &key, const QString &toolTip = {},
                                           qint32 image = -1, const vb::Variant &buttonBefore = vb::Variant::missing(),
                                           qint16 large = 0, const QString &buttonText = {}, qint32 buttonStyle = 0,
                                           bool textVisible = true, const vb::Variant &error = {});

    // The first loaded snap-in whose PlugInName equals name ignoring case (not trimmed);
    // nullptr when none does. A failure is shown in a message box.
    Q_INVOKABLE QObject *SnapInsFind(const QString &name) const;

    // The name given to Init.
    QString Name() const;
    // The host's call-back object given to Init.
    QObject *Host() const;
    IHostingApplication *hostingApplication() const;

    // The user data kept under the full key ("TOOL_" or "GROUP_" + button key, any letter
    // case); Nothing when there is none.
    Q_INVOKABLE vb::Variant GetUserData(const QString &key) const;

    OvelInterface::EventSource *EventSource() const;
    // Get: the host's explorer bar. Set: kept, read by nothing.
    QObject *Explorer() const;
    void setExplorer(QObject *explorer);
    QObject *MainForm() const;
    QObject *ChildForm() const;
    // The loaded snap-ins in load order (their objects); Nothing before Init.
    vb::Variant SnapIns() const;
    OvelInterface::OvelForms *Forms() const;
    void setForms(OvelInterface::OvelForms *forms);
    QObject *ToolBarImages() const;
    QObject *ExplorerImages() const;
    QObject *GroupBarImages() const;
    QObject *ToolBar() const;
    QObject *GroupBar() const;
    QObject *MenuImages() const;
    OvelInterface::OvelForm *ActiveOvelForm() const;
    OvelInterface::OvelSession *Session() const;

private:
    qint32 addButton(bool groupBar, const QString &snapInName, const vb::Variant &userData, QString &key,
                     const QString &toolTip, qint32 image, const vb::Variant &buttonBefore, qint16 large,
                     const QString &buttonText, qint32 buttonStyle, bool textVisible);
    vb::Variant callMainForm(QStringView member, std::initializer_list<vb::Variant> arguments) const;

    std::unique_ptr<ApplicationPrivate> d;
};

} // namespace OvelInterface
