// The main window's services for the snap-ins and its click handlers.
#include "host/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "common/FileHelpers.h"
#include "common/StringHelpers.h"
#include "framework/Application.h"
#include "framework/EventSource.h"
#include "framework/OvelForm.h"
#include "host/FormHandler.h"
#include "host/HostCallBack.h"
#include "host/HostSettings.h"
#include "host/HostToolBar.h"
#include "host/InformationPanel.h"
#include "host/MainMenu.h"
#include "host/SnapInHandler.h"
#include "host/SplashWindow.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace host {

using namespace OvelInterface;

namespace {

// "Projekte (*.CPF)|*.CPF|Alle Dateien|*.*" as Qt writes it; a plain "*.CPF" stays.
QString dialogFilter(const QString &filter)
{
    // Reads the host-style "description|patterns|…" filter; for example, "Projekte
    // (*.CPF)|*.CPF|Alle Dateien|*.*" gives four parts, read as the pairs (0,1) and (2,3).
    const QStringList parts = filter.split(u'|');
    // Without a "|" there is a single part, and a ";"-separated pattern list becomes Qt's
    // space-separated one, for example "*.a;*.b" becomes "*.a *.b".
    if (parts.size() < 2)
        return QString(filter).replace(u';', u' ');
    QStringList filters;
    // Steps over the pairs; a last description without patterns is dropped, because i + 1 must be
    // in range.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        const QString description = parts.at(i).trimmed();
        // A description that already ends in ")" is taken as it is; otherwise its patterns are
        // appended, so "Alle Dateien" with "*.*" becomes "Alle Dateien (*.*)".
        filters.append(description.endsWith(u')') ? description : description + QStringLiteral(" (") + patterns + u')');
    }
    // Qt separates filters with ";;", giving "Projekte (*.CPF);;Alle Dateien (*.*)".
    return filters.join(QStringLiteral(";;"));
}

QString dialogStart(const QString &initDir, const QString &fileName)
{
    // An empty or wildcard file name preselects no file, so the dialog starts in the folder alone;
    // otherwise the name is joined to the folder behind a backslash.
    if (fileName.isEmpty() || fileName.contains(u'*'))
        return common::LocalPath(initDir);
    return common::LocalPath(common::AddBackslash(initDir) + fileName);
}

} // namespace

QObject *MainWindow::GetExplorer() const
{
    return m_explorer;
}

void MainWindow::FormData_OnDataFormUnLoad(QObject *)
{
}

void MainWindow::toolBarClick(qint32 index)
{
    // Keys are upper-cased, so they match whatever their case.
    const QString key = m_toolBar->ButtonKey(index).toUpper();
    if (!key.isEmpty()) {
        // Only these two keys are handled by the host; every other non-empty key goes to the
        // snap-ins as a tool bar click of the main window.
        if (key == u"MNUFILE_CLOSE")
            postClose();
        else if (key == u"MNUWINDOWTOP")
            m_menu->BuildWindowMenu(QStringLiteral("mnuWindowTOP"));
        else
            m_snapIns->RaiseToolbarClick(key, wiMDIParent);
    }
    // Lets pending events run before the click returns, even for an empty key.
    QCoreApplication::processEvents();
}

void MainWindow::groupBarClick(qint32 index)
{
    const QString key = m_groupBar->ButtonKey(index).toUpper();
    if (key.isEmpty())
        return;
    if (key == u"MNUWINDOWTOP") {
        m_menu->BuildWindowMenu(QStringLiteral("mnuWindowTOP"));
        return;
    }
    // Remembered so that the clicked button can be checked again after the snap-ins have handled
    // the click.
    m_groupButton = index;
    m_groupCaption = m_groupBar->ButtonCaption(index);
    // All buttons are unchecked first, so that only the clicked one is checked afterwards.
    for (qint32 button = 0; button < m_groupBar->ButtonCount(); ++button)
        m_groupBar->setButtonChecked(button, false);
    double width = navigatorWidth();
    SizeControls(width);
    // The snap-ins refill the navigator for this group; their cancel answer is not used here.
    m_snapIns->RaiseGroupBarClick(key, wiMDIParent);
    m_groupBar->setButtonChecked(m_groupButton, true);
    // The first entry of the first bar (both 1-based) of the refilled navigator is opened as if
    // clicked; an empty navigator opens nothing.
    if (ui::ExplorerBarGroup *firstBar = m_explorer->bar(1)) {
        if (ui::ExplorerBarItem *first = firstBar->item(1)) {
            m_itemText = first->text();
            entryClick(first);
        }
    }
    SetWhereIAm(QString());
}

void MainWindow::menuClick(const QString &key, qint32 data)
{
    // menuCommandOf sorts the key into one of four kinds; only the snap-in kind passes the
    // upper-cased key on.
    switch (menuCommandOf(key)) {
    case MenuCommand::WindowCommand:
        HandleWindowCommand(data);
        break;
    case MenuCommand::Close:
        postClose();
        break;
    case MenuCommand::About:
        SplashWindow::showAbout(hostSettings(), this);
        break;
    case MenuCommand::SnapIn:
        m_snapIns->RaiseMenuClick(key.toUpper(), wiMDIParent);
        break;
    }
}

void MainWindow::entryClick(ui::ExplorerBarItem *item)
{
    if (!item)
        return;
    // The item's data is copied, so the Entry stays usable after the navigator is rebuilt.
    openEntry(Entry{item->key(), item->text(), item->tag(), item->iconIndex()});
}

void MainWindow::openEntry(const Entry &entry)
{
    // Set first, so the location text and the form handler see the entry being opened.
    m_currentItem = entry;
    // Kept so that the old location can be shown again if the opening is cancelled.
    const QString previousLocation = m_information->location();
    // The entry's tag names its bar; a tag that names no bar gives an empty bar title.
    const ui::ExplorerBarGroup *bar = m_explorer->bar(entry.tag);
    m_barTitle = bar ? bar->title() : QString();
    m_itemText = entry.text;
    SetWhereIAm(QString());
    const QPixmap icon = m_explorerImages->picture(entry.iconIndex);
    // An index without a picture leaves the previous category icon in place.
    if (!icon.isNull())
        m_information->setCategoryIcon(icon);
    // Its failures end in the debug log and count as not cancelled.
    const bool cancelled = m_forms->TransferExplorerClick(entry.key);
    if (cancelled)
        SetWhereIAm(previousLocation);
    // Only the first entry ever opened is kept, even if its opening was cancelled; Reload returns
    // to it.
    if (!m_hasFirstItem) {
        m_firstItem = m_currentItem;
        m_hasFirstItem = true;
    }
}

vb::Variant MainWindow::HandleButtonFirstClick()
{
    // The placeholder goes before the first click, so that the click and the count below see only
    // the remaining buttons.
    m_groupBar->RemoveButton(0);
    groupBarClick(0);
    // With one button or none there is nothing to choose, so the bar is removed and the navigator
    // is laid out again for the freed space.
    if (m_groupBar->ButtonCount() < 2) {
        removeToolBar(m_groupBar);
        double width = navigatorWidth();
        SizeControls(width);
    }
    // Without an application, because InitApplication has not run, no event is raised.
    if (Application *application = m_snapIns->application()) {
        OvelForm *active = m_snapIns->callBack()->ActiveOvelForm();
        const QString snapInName = active ? active->SnapInName : QString();
        ExtendableForm *noExtension = nullptr;
        qint32 returnMessage = -1;
        bool cancel = false;
        // weOnShow carries the active snap-in form and its snap-in name; the return message and
        // cancel are not read.
        application->EventSource()->RaiseWindowEvent(weOnShow, wiMDIParent, active, noExtension, snapInName,
                                                     returnMessage, cancel);
    }
    return {};
}

vb::Variant MainWindow::ItemClick(const QString &item)
{
    // Bars and items are 1-based; the search stops at the first exact key match, going through the
    // bars in order.
    for (int barIndex = 1; barIndex <= m_explorer->barCount(); ++barIndex) {
        const ui::ExplorerBarGroup *bar = m_explorer->bar(barIndex);
        for (int itemIndex = 1; itemIndex <= bar->itemCount(); ++itemIndex) {
            if (ui::ExplorerBarItem *entry = bar->item(itemIndex); entry->key() == item) {
                entryClick(entry);
                return {};
            }
        }
    }
    return {};
}

void MainWindow::Reload()
{
    // The windows close first, so the first entry opens into an empty MDI area; if no entry was
    // ever opened, nothing is reopened.
    m_forms->CloseAllForms();
    if (m_hasFirstItem)
        openEntry(m_firstItem);
}

void MainWindow::SetWhereIAm(const QString &text)
{
    // For example, group "Stamm", bar "Kunden" and entry "Liste" give "Stamm / Kunden / Liste";
    // empty parts keep their separators.
    m_information->setLocation(text.isEmpty()
                                   ? m_groupCaption + QStringLiteral(" / ") + m_barTitle + QStringLiteral(" / ") + m_itemText
                                   : text);
}

QString MainWindow::FileOpen(const QString &initDir, const QString &dialogTitle, const QString &fileName,
                             const QString &filter, const QString &errorMessage)
{
    QString name = ui::prompts().openFile(dialogTitle, dialogStart(initDir, fileName), dialogFilter(filter), this);
    // A name equal to the filter string (compared by StrEqual) counts as no choice.
    if (common::StrEqual(name, filter))
        name.clear();
    // A name is kept only when it is an existing file and has no "*"; otherwise the user sees
    // errorMessage under the application title, and "" is returned.
    if (!name.isEmpty() && !(common::FileExists(name) && !name.contains(u'*'))) {
        ui::prompts().msgBox(errorMessage, ui::vbOKOnly, applicationTitle(hostSettings()), this);
        name.clear();
    }
    return name;
}

QString MainWindow::FileSave(const QString &initDir, const QString &dialogTitle, const QString &fileName,
                             const QString &filter, const QString &errorMessage)
{
    QString name = ui::prompts().saveFile(dialogTitle, dialogStart(initDir, fileName), dialogFilter(filter), this);
    if (common::StrEqual(name, filter))
        name.clear();
    // A save name need not exist yet, so only a name with a wildcard is refused.
    if (name.contains(u'*')) {
        ui::prompts().msgBox(errorMessage, ui::vbOKOnly, applicationTitle(hostSettings()), this);
        name.clear();
    }
    return name;
}

qint32 MainWindow::FindButton(const QString &buttonKey, const vb::Variant &toolbar)
{
    // toolbar must hold an object that is not Nothing; otherwise ObjectVariableNotSet is thrown.
    if (!toolbar.isObject() || toolbar.isNothing())
        throw vb::Error(vb::ObjectVariableNotSet);
    const auto *bar = qobject_cast<const HostToolBar *>(toolbar.objectValue());
    // An object that is no HostToolBar is a type mismatch.
    if (!bar)
        throw vb::Error(vb::TypeMismatch);
    for (qint32 index = 1; index < bar->ButtonCount(); ++index) {
        if (common::StrEqual(buttonKey, bar->ButtonKey(index)))
            return index;
    }
    return -1;
}

void MainWindow::SetExtendedInfo(const QString &info)
{
    m_extendedInfo = info;
    // The layout is redone after the text changes; the current width goes in and may come back
    // clamped.
    double width = navigatorWidth();
    SizeControls(width);
}

void MainWindow::SetToolbarBackground(const QString &fileName)
{
    if (!common::FileExists(fileName))
        return;
    // A file that exists but does not load as a picture leaves the bars unchanged.
    const QPixmap picture = ui::loadPicture(common::LocalPath(fileName));
    if (!picture.isNull())
        applyBarBackground(picture);
}

vb::Variant MainWindow::SetInfoPanelBackground(const QString &fileName, bool stretch)
{
    // A missing file leaves the panel's background unchanged.
    if (common::FileExists(fileName))
        m_information->setBackground(ui::loadPicture(common::LocalPath(fileName)), stretch);
    return {};
}

void MainWindow::HandleWindowCommand(qint32 command)
{
    // The negative commands -8001 to -8004 tile, cascade, maximise the active window or minimise
    // the visible windows; any other negative command does nothing.
    switch (command) {
    case -8001:
        m_area->tileSubWindows();
        return;
    case -8002:
        m_area->cascadeSubWindows();
        return;
    case -8003:
        if (QMdiSubWindow *active = m_area->activeSubWindow())
            active->showMaximized();
        return;
    case -8004:
        for (QMdiSubWindow *window : m_area->subWindowList()) {
            // Hidden windows are left as they are.
            if (window->isVisible())
                window->showMinimized();
        }
        return;
    default:
        break;
    }
    if (command < 0)
        return;
    // The program's windows in the order they were made: the main window, then its
    // snap-in windows.
    QList<QWidget *> windows {this};
    for (QMdiSubWindow *window : m_area->subWindowList(QMdiArea::CreationOrder))
        windows.append(window);
    // A non-negative command is an index: 0 is the main window, 1 the first snap-in window
    // created, and so on; with two snap-in windows, 2 activates the second one and 3 does nothing.
    if (command < windows.size()) {
        QWidget *window = windows.at(command);
        // Makes the sub-window the MDI area's active child before it gets focus.
        if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window))
            m_area->setActiveSubWindow(subWindow);
        window->activateWindow();
        window->setFocus();
    }
}

} // namespace host
