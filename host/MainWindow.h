#pragma once

#include <QMainWindow>
#include <QPointer>

#include "platform/vb/Variant.h"

class QDockWidget;
class QMdiArea;
class QMenuBar;

namespace ui {
class ExplorerBar;
class ExplorerBarItem;
class ImageList;
}

namespace host {

class FormHandler;
class HostToolBar;
class InformationPanel;
class MainMenu;
class SnapInHandler;

// The host console's MDI main window: the menu bar, the tool bar "Toolbar" and, after a
// break, the group bar "GroupBar"; below them the information panel; on the left the
// navigator "Ordnerliste"; the snap-in windows in the MDI area. It does nothing by itself:
// the snap-ins fill its bars and navigator, and its clicks become their events.
//
// The framework and the snap-ins call these members by name: ItemClick, FileOpen,
// FileSave, FindButton, SetExtendedInfo, Reload, SetToolbarBackground,
// SetInfoPanelBackground; the bars' own members are in HostToolBar.h.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens the navigator entry whose key is exactly item (case-sensitive), as a click on
    // it would. Returns an empty value.
    Q_INVOKABLE vb::Variant ItemClick(const QString &item);
    // Once at start: removes the group bar's placeholder, clicks its first button, drops
    // the group bar when fewer than two buttons are left, and raises weOnShow.
    Q_INVOKABLE vb::Variant HandleButtonFirstClick();
    // The location line; "" gives "<group caption> / <bar title> / <entry text>".
    Q_INVOKABLE void SetWhereIAm(const QString &text);
    Q_INVOKABLE QObject *GetExplorer() const;
    // The open dialog for a snap-in: the chosen existing file, or "" when the dialog was
    // cancelled or the name is unusable (after a message with errorMessage).
    Q_INVOKABLE QString FileOpen(const QString &initDir, const QString &dialogTitle, const QString &fileName,
                                 const QString &filter, const QString &errorMessage);
    // The save dialog (it asks before replacing a file): the chosen name, or "".
    Q_INVOKABLE QString FileSave(const QString &initDir, const QString &dialogTitle, const QString &fileName,
                                 const QString &filter, const QString &errorMessage);
    // The index of the first button of toolbar, from index 1 on, whose key equals
    // buttonKey (trimmed, ignoring case); -1 when none does.
    Q_INVOKABLE qint32 FindButton(const QString &buttonKey, const vb::Variant &toolbar);
    Q_INVOKABLE void SetExtendedInfo(const QString &info);
    // Closes every snap-in window and opens the first entry ever opened again.
    Q_INVOKABLE void Reload();
    // The picture of an existing file behind the bars; nothing for a missing file.
    Q_INVOKABLE void SetToolbarBackground(const QString &fileName);
    // The picture of an existing file behind the information panel, stretched or not.
    Q_INVOKABLE vb::Variant SetInfoPanelBackground(const QString &fileName, bool stretch = true);
    Q_INVOKABLE void FormData_OnDataFormUnLoad(QObject *window);
    Q_INVOKABLE bool InIDE() const { return false; }

    // Lays out the navigator: width (twips) is clamped to 2500 .. window width - 1500 and
    // written back.
    void SizeControls(double &width);
    // The navigator's width in twips.
    double navigatorWidth() const;

    // Closes the window from inside a click, as the user's close would.
    void postClose();

    HostToolBar *toolBar() const { return m_toolBar; }
    HostToolBar *groupBar() const { return m_groupBar; }
    ui::ImageList *toolBarImages() const { return m_toolBarImages; }
    ui::ImageList *groupBarImages() const { return m_groupBarImages; }
    ui::ImageList *explorerImages() const { return m_explorerImages; }
    ui::ImageList *menuImages() const { return m_menuImages; }
    ui::ExplorerBar *explorer() const { return m_explorer; }
    QDockWidget *explorerDock() const { return m_explorerDock; }
    InformationPanel *informationPanel() const { return m_information; }
    MainMenu *mainMenu() const { return m_menu; }
    QMdiArea *mdiArea() const { return m_area; }
    SnapInHandler *snapInHandler() const { return m_snapIns; }
    FormHandler *formHandler() const { return m_forms; }

    void toolBarClick(qint32 index);
    void groupBarClick(qint32 index);
    void menuClick(const QString &key, qint32 data);
    void entryClick(ui::ExplorerBarItem *item);
    void HandleWindowCommand(qint32 command);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    // What is kept of a navigator entry: enough to open it again after the navigator was
    // rebuilt.
    struct Entry
    {
        QString key;
        QString text;
        QString tag;
        int iconIndex = 0;
    };

    void buildBars();
    void buildNavigator();
    void openEntry(const Entry &entry);
    void applyBarBackground(const QPixmap &picture);

    ui::ImageList *m_toolBarImages;
    ui::ImageList *m_groupBarImages;
    ui::ImageList *m_menuImages;
    ui::ImageList *m_explorerImages;
    HostToolBar *m_toolBar = nullptr;
    HostToolBar *m_groupBar = nullptr;
    QToolBar *m_informationBar = nullptr;
    InformationPanel *m_information = nullptr;
    MainMenu *m_menu = nullptr;
    QDockWidget *m_explorerDock = nullptr;
    ui::ExplorerBar *m_explorer = nullptr;
    QMdiArea *m_area;
    SnapInHandler *m_snapIns;
    FormHandler *m_forms;

    qint32 m_groupButton = 0;
    QString m_groupCaption;
    QString m_barTitle;
    QString m_itemText;
    QString m_extendedInfo;
    Entry m_currentItem;
    bool m_hasFirstItem = false;
    Entry m_firstItem;
};

} // namespace host
