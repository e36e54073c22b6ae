/*
 * Application is the object through which snap-ins reach the hosting application. Init stores the
 * host callback and name and loads the snap-ins; most other members then pass through to the
 * host's main form, child form, bars and image lists, raising ObjectVariableNotSet while no usable
 * host is set. It also keeps two keyed tables of its own: user data of buttons added to the
 * toolbar or group bar, and objects that snap-ins publish by class name. ApplicationPrivate holds
 * these together with the event source, forms, session and snap-in loader that it creates.
 */
#include "framework/Application.h"

#include <QPointer>

#include "common/WindowControls.h"
#include "framework/CUserData.h"
#include "framework/ErrorInfo_p.h"
#include "framework/EventSource.h"
#include "framework/IHostingApplication.h"
#include "framework/IPlugin.h"
#include "framework/OvelForms.h"
#include "framework/OvelSession.h"
#include "framework/SnapInLoader_p.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/KeyedCollection.h"

namespace OvelInterface {

namespace {

// An entry of the global-object table.
struct ApplicationObjectItem
{
    QString ObjectName;
    QPointer<QObject> ObjectUser;   // owned by the snap-in that published it
    QString ObjectKey;              // the number of entries before this one
};

} // namespace

class ApplicationPrivate
{
public:
    // The event source, forms and session get the Application as Qt parent, so they are deleted
    // along with it.
    explicit ApplicationPrivate(Application *application)
        : eventSource(new EventSource(application))
        , forms(new OvelForms(application))
        , session(new OvelSession(application))
        , loader(application)
    {
    }

    IHostingApplication *requireHost() const
    {
        // hostObject is a QPointer, so a host that has been deleted reads as null and raises here,
        // just as a host object that is not an IHostingApplication does.
        IHostingApplication *host = qobject_cast<IHostingApplication *>(hostObject);
        if (!host)
            throw vb::Error(vb::ObjectVariableNotSet);
        return host;
    }

    EventSource *eventSource;
    // A QPointer, because setForms can install an object owned elsewhere; it reads null once that
    // object is deleted.
    QPointer<OvelForms> forms;
    OvelSession *session;
    vb::KeyedCollection<CUserData *> userData;
    vb::KeyedCollection<ApplicationObjectItem> globalObjects;
    QPointer<QObject> hostObject;
    QPointer<QObject> explorer;
    QString name;
    SnapInLoader loader;
};

Application::Application(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<ApplicationPrivate>(this))
{
}

// Defaulted here, where ApplicationPrivate is a complete type, as the unique_ptr's destructor
// needs.
Application::~Application() = default;

void Application::Unload()
{
    d->loader.shutdown();
}

void Application::Init(const QString &snapInPath, QObject *hostCallBack, const QString &applicationName)
{
    // A null callback is accepted, and later host calls then raise; a non-null object of another
    // type raises TypeMismatch before any state changes.
    if (hostCallBack && !qobject_cast<IHostingApplication *>(hostCallBack))
        throw vb::Error(vb::TypeMismatch);
    d->hostObject = hostCallBack;
    d->name = applicationName;
    // The host and the name are in place before any snap-in loads.
    d->loader.load(snapInPath);
}

vb::Variant Application::callMainForm(QStringView member, std::initializer_list<vb::Variant> arguments) const
{
    QList<vb::Variant> list(arguments);
    // Calls the named member of the host's main form by late binding, passing the arguments in
    // order, and returns its result.
    return com::get(d->requireHost()->MainForm(), member, list);
}

vb::Variant Application::RefreshChildForm()
{
    com::get(d->requireHost()->ChildForm(), u"RefreshQuery");
    return {};
}

vb::Variant Application::LoadImmageList(const QString &path, QObject *imageList, const QString &clientLib, bool)
{
    // Only a ui::ImageList is accepted; the last bool parameter is ignored.
    auto *list = qobject_cast<ui::ImageList *>(imageList);
    if (!list)
        throw vb::Error(vb::TypeMismatch);
    common::LoadImageListFromDir(path, *list, clientLib);
    return {};
}

QString Application::FileOpen(const QString &initDir, const QString &dialogTitle, const QString &fileName,
                              const QString &filter, const QString &errorMessage)
{
    return vb::CStr(callMainForm(u"FileOpen", {initDir, dialogTitle, fileName, filter, errorMessage}));
}

QString Application::FileSave(const QString &initDir, const QString &dialogTitle, const QString &fileName,
                              const QString &filter, const QString &errorMessage)
{
    return vb::CStr(callMainForm(u"FileSave", {initDir, dialogTitle, fileName, filter, errorMessage}));
}

qint32 Application::FindButton(const QString &snapInName, const QString &buttonKey, const vb::Variant &toolbar)
{
    // The button is looked up by its full key, the snap-in name and key joined by a dot: Reports
    // and Print give Reports.Print.
    return vb::CLng(callMainForm(u"FindButton", {snapInName + u'.' + buttonKey, toolbar}));
}

vb::Variant Application::SetExtendedInfo(const QString &info)
{
    callMainForm(u"SetExtendedInfo", {info});
    return {};
}

vb::Variant Application::ItemClick(const QString &itemName)
{
    callMainForm(u"ItemClick", {itemName});
    return {};
}

vb::Variant Application::Reload()
{
    callMainForm(u"Reload", {});
    return {};
}

vb::Variant Application::SetToolbarBackground(const QString &fileName)
{
    callMainForm(u"SetToolbarBackground", {fileName});
    return {};
}

vb::Variant Application::SetInfoPanelBackground(const QString &fileName, bool stretch)
{
    callMainForm(u"SetInfoPanelBackground", {fileName, stretch});
    return {};
}

vb::Variant Application::AddGlobalObject(const QString &className, QObject *object)
{
    ApplicationObjectItem item;
    // The count before adding: the first entry gets "0", the second "1"; after a removal a later
    // number can repeat an earlier one.
    item.ObjectKey = QString::number(d->globalObjects.count());
    item.ObjectName = className;
    item.ObjectUser = object;
    d->globalObjects.add(item, className);
    return {};
}

QObject *Application::GetGlobalObject(const QString &className) const
{
    // An empty or unknown name gives null without an error, as does a published object that has
    // since been deleted, through the QPointer.
    if (className.isEmpty() || !d->globalObjects.containsKey(className))
        return nullptr;
    return d->globalObjects.item(className).ObjectUser;
}

vb::Variant Application::RemoveGlobalObject(const QString &className)
{
    // Removing an empty or unknown name does nothing.
    if (!className.isEmpty() && d->globalObjects.containsKey(className))
        d->globalObjects.remove(className);
    return {};
}

qint32 Application::AddButtonToToolbar(const QString &snapInName, const QString &, const vb::Variant &userData,
                                       QString &key, const QString &toolTip, qint32 image,
                                       const vb::Variant &buttonBefore, qint16 large, const QString &buttonText,
                                       qint32 buttonStyle, bool textVisible, const vb::Variant &)
{
    return addButton(false, snapInName, userData, key, toolTip, image, buttonBefore, large, buttonText, buttonStyle,
                     textVisible);
}

qint32 Application::AddButtonToGroupbar(const QString &snapInName, const QString &, const vb::Variant &userData,
                                        QString &key, const QString &toolTip, qint32 image,
                                        const vb::Variant &buttonBefore, qint16 large, const QString &buttonText,
                                        qint32 buttonStyle, bool textVisible, const vb::Variant &)
{
    return addButton(true, snapInName, userData, key, toolTip, image, buttonBefore, large, buttonText, buttonStyle,
                     textVisible);
}

qint32 Application::addButton(bool groupBar, const QString &snapInName, const vb::Variant &userData, QString &key,
                              const QString &toolTip, qint32 image, const vb::Variant &buttonBefore, qint16 large,
                              const QString &buttonText, qint32 buttonStyle, bool textVisible)
{
    try {
        // A key without a dot gets the snap-in name in front, and since key is a reference the
        // caller receives the full key too.
        if (!key.contains(u'.'))
            key = snapInName + u'.' + key;
        // The CUserData has the Application as Qt parent; if adding it to the table throws, it is
        // deleted at once so that no unused entry is left under the parent.
        auto *data = new CUserData(this);
        data->UserData = userData;
        try {
            // The GROUP_ and TOOL_ prefixes keep the same key on both bars apart; GetUserData must
            // be given the prefixed key, such as TOOL_Reports.Print.
            d->userData.add(data, (groupBar ? QStringLiteral("GROUP_") : QStringLiteral("TOOL_")) + key);
        } catch (...) {
            delete data;
            throw;
        }
        IHostingApplication *host = d->requireHost();
        QObject *bar = groupBar ? host->GroupBar() : host->ToolBar();
        // The bar's AddButton takes tool tip, image, button before, large, text, style and key in
        // this order.
        QList<vb::Variant> button {toolTip, image, buttonBefore, large, buttonText, buttonStyle, key};
        com::get(bar, u"AddButton", button);
        // The full key serves as the index argument of the property put and get.
        vb::Variant named[] = {vb::Variant(key)};
        if (groupBar)
            com::put(bar, u"ButtonTextVisible", named, vb::Variant(textVisible));
        return vb::CLng(com::get(bar, u"ButtonIndex", named));
    } catch (const std::exception &e) {
        // Any std::exception is written to the loader's log with the method name, the description
        // and the key, and the call answers -1.
        const QString text = QStringLiteral("Fehler in  OvelInterface.Application.%1 -> %2 >>> %3 <<<")
                                 .arg(groupBar ? QStringLiteral("AddButtonToGroupbar") : QStringLiteral("AddButtonToToolbar"),
                                      errorInfoOf(e).description, key);
        try {
            loaderLog(text, {});
        } catch (const std::exception &) {
            // Without a host nobody can read the text; the answer -1 says enough.
        }
        return -1;
    }
}

QObject *Application::SnapInsFind(const QString &name) const
{
    try {
        // A failed search is shown in a message box with an OK button and answers null.
        return d->loader.find(name);
    } catch (const std::exception &e) {
        ui::prompts().msgBox(errorInfoOf(e).description + QStringLiteral("\r\n"), ui::vbOKOnly,
                             QStringLiteral("Fehler in OvelInterface.Application"));
        return nullptr;
    }
}

QString Application::Name() const
{
    return d->name;
}

QObject *Application::Host() const
{
    return d->hostObject;
}

IHostingApplication *Application::hostingApplication() const
{
    // Unlike requireHost, this answers null instead of raising when no usable host is set.
    return qobject_cast<IHostingApplication *>(d->hostObject);
}

vb::Variant Application::GetUserData(const QString &key) const
{
    // An empty or unknown key gives Nothing rather than raising.
    if (key.isEmpty() || !d->userData.containsKey(key))
        return vb::Variant::nothing();
    return d->userData.item(key)->UserData;
}

EventSource *Application::EventSource() const
{
    return d->eventSource;
}

QObject *Application::Explorer() const
{
    // Read from the host on every call.
    return d->requireHost()->Explorer();
}

void Application::setExplorer(QObject *explorer)
{
    d->explorer = explorer;
}

QObject *Application::MainForm() const
{
    return d->requireHost()->MainForm();
}

QObject *Application::ChildForm() const
{
    return d->requireHost()->ChildForm();
}

vb::Variant Application::SnapIns() const
{
    // Nothing before the loader has loaded; afterwards an array of the loaded snap-in objects,
    // which can be empty.
    if (!d->loader.hasLoaded())
        return vb::Variant::nothing();
    QList<vb::Variant> snapIns;
    for (QObject *snapIn : d->loader.snapIns())
        snapIns.append(vb::Variant(snapIn));
    return vb::Variant(vb::Array::fromList(snapIns));
}

OvelForms *Application::Forms() const
{
    return d->forms;
}

void Application::setForms(OvelForms *forms)
{
    // A forms object without a parent is adopted so that it is deleted with the Application; one
    // that has a parent keeps its owner.
    if (forms && !forms->parent())
        forms->setParent(this);
    d->forms = forms;
}

QObject *Application::ToolBarImages() const
{
    // This and the members below pass straight through to the host and raise ObjectVariableNotSet
    // while no usable host is set.
    return d->requireHost()->ToolBarImages();
}

QObject *Application::ExplorerImages() const
{
    return d->requireHost()->ExplorerImages();
}

QObject *Application::GroupBarImages() const
{
    return d->requireHost()->GroupBarImages();
}

QObject *Application::ToolBar() const
{
    return d->requireHost()->ToolBar();
}

QObject *Application::GroupBar() const
{
    return d->requireHost()->GroupBar();
}

QObject *Application::MenuImages() const
{
    return d->requireHost()->MenuImages();
}

OvelForm *Application::ActiveOvelForm() const
{
    return d->requireHost()->ActiveOvelForm();
}

OvelSession *Application::Session() const
{
    return d->session;
}

} // namespace OvelInterface
