#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;

namespace ui { class ImageList; }

namespace host {

// What a click on a menu item with this key does.
enum class MenuCommand {
    WindowCommand,   // the key begins with "MNUWIN" (any case): arrange the windows
    Close,           // "mnuFile_Close" (any case): close the main window
    About,           // "mnuHelp:About" (any case): the About view
    SnapIn,          // anything else goes to the snap-ins as a menu click
};
MenuCommand menuCommandOf(const QString &key);

// The main window's menu: "&Datei" with "&Beenden", "&Fenster" with the window menu,
// "&Hilfe" with "&Info...". Every item carries a key and a number; the window menu is
// refilled each time it opens.
class MainMenu : public QObject
{
    Q_OBJECT

public:
    // exitPicture: the picture of "&Beenden".
    MainMenu(QMenuBar *menuBar, const QPixmap &exitPicture, QObject *parent = nullptr);

    // The item with exactly this key; nullptr when none has it.
    QAction *item(const QString &key) const;
    QString keyOf(const QAction *item) const;
    qint32 dataOf(const QAction *item) const;

    // Replaces the entries under the item with this key by the four window commands and
    // a separator. Nothing happens for a key that no item has.
    void BuildWindowMenu(const QString &key);

Q_SIGNALS:
    void clicked(const QString &key, qint32 data);

private:
    QMenu *addTopLevel(const QString &caption, const QString &key);
    QAction *addItem(QMenu *menu, const QString &caption, const QString &key, qint32 data);

    QPointer<QMenuBar> m_menuBar;
};

} // namespace host
