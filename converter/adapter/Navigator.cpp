/*
 * Builds the converter's controls in the host console from two fixed tables. ProjectButtons drives
 * the hidden group-bar button and the five tool-bar buttons in CreateToolbar. Entries drives the
 * navigator items and the window descriptors in LoadNavigator, which fills one bar at a time
 * through addEntries. Pictures are found in the host's image lists by picturePosition. The
 * navigator's colours come from the session values and the state that the connector set at start.
 * Both entry points need state.application and its host, and hostOf throws without them.
 */
#include "converter/adapter/Navigator.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "common/ColorText.h"
#include "common/FileHelpers.h"
#include "common/WindowControls.h"
#include "framework/Application.h"
#include "framework/IHostingApplication.h"
#include "framework/OvelForm.h"
#include "framework/OvelForms.h"
#include "framework/OvelSession.h"
#include "platform/com/Dispatch.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/ImageList.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace converter::adapter {

using namespace OvelInterface;

namespace {

struct ToolButton
{
    const char16_t *key;
    const char16_t *picture;
    const char16_t *toolTip;
    const char16_t *text;
    bool enabled;
};

// The enabled flag is false for Edit, Save and Run, which CreateToolbar disables right after
// adding them.
const ToolButton ProjectButtons[] = {
    {u"ProjectNew", u"btn_AddNew.jpg", u"Projekt Neu", u"Neu", true},
    {u"ProjectOpen", u"btn_FileOpen.gif", u"Projekt öffnen", u"Öffnen", true},
    {u"ProjectEdit", u"btn_Edit.gif", u"Projekt bearbeiten", u"Bearbeiten", false},
    {u"ProjectSave", u"btn_Save.gif", u"Projekt speichern", u"speichern", false},
    {u"ProjectRun", u"btn_Sync.gif", u"Projekt ausführen", u"ausführen", false},
};

struct NavigatorEntry
{
    const char16_t *bar;
    const char16_t *text;
    const char16_t *key;
    const char16_t *toolTip;
    OvelWindowType windowType;
    const char16_t *caption;
    const char16_t *snapIn;
};

// The bar field chooses which of the two bars gets the entry. The key is both the item's key and
// the window descriptor's name. Only the wtURL entry gets a page address.
const NavigatorEntry Entries[] = {
    {u"Projekt", u"Erste Schritte", u"drConverterCTL.frmFirstSteps", u"Erste Schritte", wtURL, u"Erste Schritte", u"drConverter"},
    {u"Projekt", u"Quelle", u"drConverter.frmProjectSource", u"Quelle", wtUserDialog, u"Quelle", u"drConverter"},
    {u"Projekt", u"Ziel", u"drConverter.frmProjectDestination", u"Ziel", wtUserDialog, u"Ziel", u"drConverter"},
    {u"Projekt", u"Aufgaben", u"drConverterCTL.frmJobs", u"Aufgaben", wtUserForm, u"Aufgaben", u"drConverterCTL"},
    {u"Projekt", u"Ereignisprotokoll", u"drConverterCTL.frmLogs", u"Ereignisprotokoll", wtUserForm, u"Ereignisprotokoll", u"drConverterCTL"},
    {u"Scripting", u"Module / Funktionsbibliotheken", u"drConverterCTL.frmModules", u"Module", wtUserForm, u"Modules", u"drConverter"},
    {u"Scripting", u"Beim Starten", u"drConverterCTL.frmOnStartProjekt", u"Ausführen beim starten", wtUserForm, u"Scripting", u"drConverterCTL"},
    {u"Scripting", u"Beim Beenden", u"drConverterCTL.frmOnEndProjekt", u"Ausführen beim beenden", wtUserForm, u"Scripting", u"drConverterCTL"},
};

QString text(const char16_t *value)
{
    return QString::fromUtf16(value);
}

// The list position (from 0) of the picture file in the image list: loaded now, or loaded
// under the same key before (the images folder is loaded whole at start); -1 without one.
int picturePosition(const QString &file, ui::ImageList *images)
{
    if (!images)
        return -1;
    const int added = common::AddPictureToImageList(file, *images, snapInName());
    // A positive answer from AddPictureToImageList is taken as a position counted from 1, hence
    // the minus one.
    if (added > 0)
        return added - 1;
    const QString name = common::GetFileName(file);
    const qsizetype dot = name.indexOf(u'.');
    // The lookup key is the snap-in name, "_" and the file name up to its first dot, uppercased.
    // For "btn_Item.gif" that is snapInName() + "_BTN_ITEM". A name without a dot gives 0 here and
    // so -1.
    const int existing = dot < 0 ? 0 : images->indexOf((snapInName() + u'_' + name.left(dot)).toUpper());
    return existing - 1;
}

QColor colorOf(const QString &oleText)
{
    // The OLE colour text is parsed to one value and then split into its red, green and blue
    // channels.
    const qint32 color = common::OleColorFromText(oleText);
    return QColor(common::OleRed(color), common::OleGreen(color), common::OleBlue(color));
}

// The bar picture of "Projekt": two opposed arrows in a light blue-grey circle.
QPixmap projectPicture()
{
    // An 80×80 transparent canvas holds a circle inset by 4 pixels on each side.
    QPixmap picture(80, 80);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 165, 190), 2));
    painter.setBrush(QColor(214, 222, 234));
    painter.drawEllipse(QRectF(4, 4, 72, 72));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 99, 174));
    // Each arrow is a shaft 8 pixels high (y±4) from tail to neck and a head 22 pixels high (y±11)
    // ending in a point. The right arrow runs from x 18 through the neck at 48 to the point at 62;
    // the left arrow is its mirror.
    auto arrow = [&](qreal y, bool right) {
        const qreal tail = right ? 18 : 62;
        const qreal head = right ? 62 : 18;
        const qreal neck = right ? 48 : 32;
        QPainterPath path;
        path.moveTo(tail, y - 4);
        path.lineTo(neck, y - 4);
        path.lineTo(neck, y - 11);
        path.lineTo(head, y);
        path.lineTo(neck, y + 11);
        path.lineTo(neck, y + 4);
        path.lineTo(tail, y + 4);
        path.closeSubpath();
        painter.drawPath(path);
    };
    // The upper arrow points right at y 29 and the lower points left at y 51, so the two sit 22
    // pixels apart around the centre.
    arrow(29, true);
    arrow(51, false);
    return picture;
}

IHostingApplication &hostOf(const AdapterState &state)
{
    // Every host call in this file goes through here, so a missing application or host becomes vb
    // error ObjectVariableNotSet.
    if (!state.application || !state.application->hostingApplication())
        throw vb::Error(vb::ObjectVariableNotSet);
    return *state.application->hostingApplication();
}

// The user data of every converter button: fifteen "name=" texts.
vb::Variant buttonUserData()
{
    // Each of the fifteen names becomes an item ending in "=", e.g. "Value=", and all buttons
    // share one array.
    static const char16_t *const names[] = {u"Value", u"TreeKey", u"IconName", u"ParentID", u"ChildID",
                                            u"ChildLevel", u"Tooltip", u"TargetFrame", u"DocumentName",
                                            u"DocumentParams", u"ModuleName", u"GroupName", u"GroupID",
                                            u"IsGroup", u"KeyName"};
    QList<vb::Variant> items;
    for (const char16_t *name : names)
        items.append(vb::Variant(text(name) + u'='));
    return vb::Variant(vb::Array::fromList(items));
}

void addEntries(AdapterState &state, ui::ExplorerBarGroup *bar, ui::ImageList *images)
{
    OvelForms *forms = state.forms;
    for (const NavigatorEntry &entry : Entries) {
        // Entries are filtered by the bar's key, so each call adds only its own bar's items: five
        // for "Projekt" and three for "Scripting".
        if (text(entry.bar) != bar->key())
            continue;
        ui::ExplorerBarItem *item = bar->addItem(text(entry.key), text(entry.text));
        // picturePosition counts from 0 with -1 for none; the item's icon index is one higher, so
        // a missing picture gives 0.
        item->setIconIndex(picturePosition(state.imagesPath + QStringLiteral("btn_Item.gif"), images) + 1);
        item->setToolTipText(text(entry.toolTip));
        item->setTag(bar->key());
        // A second build of the navigator keeps the descriptors of the first.
        if (!forms || forms->Find(text(entry.key)))
            continue;
        // A descriptor is created only for an entry that has none, and its fields are filled
        // before forms->Add registers it.
        OvelForm *form = forms->CreateForm(TOvelFormType {});
        if (entry.windowType == wtURL) {
            // Only "Erste Schritte" is wtURL; its page is index.HTM under the session's
            // gszDIR_HTMRoot folder.
            form->RecordSource = vb::CStr(state.application->Session()->GetVariable(QStringLiteral("gszDIR_HTMRoot")))
                + QStringLiteral("index.HTM");
        }
        form->CreateToolbarButton = false;
        form->WindowType = entry.windowType;
        form->Caption = text(entry.caption);
        form->IconKey.clear();
        form->Name = text(entry.key);
        form->ParentForm = QStringLiteral("Root");
        form->SnapInName = text(entry.snapIn);
        forms->Add(form);
    }
}

} // namespace

// Adds the hidden group-bar button and the five project tool-bar buttons, all sharing one
// user-data array.
void CreateToolbar(AdapterState &state)
{
    Application &application = *state.application;
    auto *images = qobject_cast<ui::ImageList *>(application.ToolBarImages());
    com::call(hostOf(state).SplashForm(), u"SetInfo", {vb::Variant(QStringLiteral("Anwendung wird initialisiert ..."))});
    const vb::Variant userData = buttonUserData();

    QObject *groupBar = hostOf(state).GroupBar();
    QString groupKey = QStringLiteral("Property");
    const qint32 group = application.AddButtonToGroupbar(
        snapInName(), QStringLiteral("tbSystem"), userData, groupKey, QStringLiteral("drConvert"),
        picturePosition(state.imagesPath + QStringLiteral("btn_Property.gif"), images), vb::Variant::missing(), 0,
        QStringLiteral("drConvert"), 0, true);
    // A negative answer means the button was not added, so there is no index to hide.
    if (group >= 0) {
        vb::Variant at[] = {vb::Variant(group)};
        com::put(groupBar, u"ButtonVisible", at, vb::Variant(false));
    }
    // The whole group bar is hidden as well as its one button.
    com::put(groupBar, u"Visible", vb::Variant(false));

    QObject *toolBar = application.ToolBar();
    for (const ToolButton &button : ProjectButtons) {
        QString key = text(button.key);
        const qint32 index = application.AddButtonToToolbar(
            snapInName(), QStringLiteral("tbSystem"), userData, key, text(button.toolTip),
            picturePosition(state.imagesPath + text(button.picture), images), vb::Variant::missing(), 0,
            text(button.text), 0, true);
        // A refused button has no index to disable.
        if (!button.enabled && index >= 0) {
            vb::Variant at[] = {vb::Variant(index)};
            com::put(toolBar, u"ButtonEnabled", at, vb::Variant(false));
        }
    }
}

// Rebuilds the navigator from scratch and shows "Projekt" as the current bar; the hourglass is
// shown for the whole build.
void LoadNavigator(AdapterState &state)
{
    Application &application = *state.application;
    auto *images = qobject_cast<ui::ImageList *>(application.ExplorerImages());
    auto *explorer = qobject_cast<ui::ExplorerBar *>(application.Explorer());
    hostOf(state).DebugMessage(QStringLiteral("Start Load Navigator"), snapInName());
    common::SetHourglass(true);
    try {
        if (!explorer)
            throw vb::Error(vb::ObjectVariableNotSet);
        // Repaints are held off during the rebuild and turned on again on both the success and the
        // failure path.
        explorer->setUpdatesEnabled(false);
        // Clearing first means a repeat call yields two bars, not duplicates; the window
        // descriptors are kept by addEntries.
        explorer->clearBars();
        OvelSession *session = application.Session();
        // The gradient comes from the session variables the connector published, so a changed
        // session value changes the colours.
        explorer->setGradient(colorOf(vb::CStr(session->GetVariable(QStringLiteral("BackColorStart")))),
                              colorOf(vb::CStr(session->GetVariable(QStringLiteral("BackColorEnd")))));
        const QColor fontColor = colorOf(state.fontColor);

        ui::ExplorerBarGroup *project = explorer->addBar(QStringLiteral("Projekt"), QStringLiteral("Projekt"));
        project->setTextColor(fontColor);
        // Only the "Projekt" bar gets the drawn picture.
        project->setPicture(projectPicture());
        addEntries(state, project, images);

        ui::ExplorerBarGroup *scripting = explorer->addBar(QStringLiteral("Scripting"), QStringLiteral("Scripting"));
        scripting->setTextColor(fontColor);
        addEntries(state, scripting, images);

        explorer->setCurrentBar(project);
        explorer->setUpdatesEnabled(true);
        hostOf(state).DebugMessage(QStringLiteral("Finished Load Navigator"), snapInName());
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        // The navigator shows what was built so far; the failure itself stays unreported.
        if (explorer)
            explorer->setUpdatesEnabled(true);
        // Any other failure is swallowed here and the pending vb error is discarded.
        vb::PendingError::clear();
    }
    common::SetHourglass(false);
}

} // namespace converter::adapter
