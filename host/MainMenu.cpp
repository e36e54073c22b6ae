/*
 * Builds the main menu bar and keeps a key and a number on every action through dynamic
 * properties. Each item's trigger becomes a clicked(key, data) signal. menuCommandOf tells callers
 * what a key means. item() finds an action anywhere in the menu tree by its exact key. The window
 * menu is emptied and refilled by BuildWindowMenu each time it is about to open.
 */
#include "host/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace host {

namespace {

const char KeyProperty[] = "menuKey";
const char DataProperty[] = "menuData";

struct WindowMenuEntry
{
    const char *caption;
    qint32 data;
};

// The negative data values tell the window commands apart in the clicked signal; the separator
// added after them gets -1.
constexpr WindowMenuEntry WindowMenuEntries[] = {
    {"&Nebeneinander", -8001},
    {"&Schachteln", -8002},
    {"Alle maximieren", -8003},
    {"Alle minimieren", -8004},
};

} // namespace

MenuCommand menuCommandOf(const QString &key)
{
    const QString upper = key.toUpper();
    // Checked before the exact keys and after upper-casing, so "mnuWin(2)" and also "mnuWindowTOP"
    // count as window commands.
    if (upper.startsWith(u"MNUWIN"))
        return MenuCommand::WindowCommand;
    if (upper == u"MNUFILE_CLOSE")
        return MenuCommand::Close;
    if (upper == u"MNUHELP:ABOUT")
        return MenuCommand::About;
    return MenuCommand::SnapIn;
}

MainMenu::MainMenu(QMenuBar *menuBar, const QPixmap &exitPicture, QObject *parent)
    : QObject(parent)
    , m_menuBar(menuBar)
{
    QMenu *file = addTopLevel(QStringLiteral("&Datei"), QStringLiteral("mnuFileTOP"));
    addItem(file, QStringLiteral("&Beenden"), QStringLiteral("mnuFile_Close"), 0)->setIcon(QIcon(exitPicture));
    QMenu *window = addTopLevel(QStringLiteral("&Fenster"), QStringLiteral("mnuWindowTOP"));
    // A placeholder that BuildWindowMenu replaces the first time the menu opens.
    addItem(window, QStringLiteral("<WindowMenu>"), QStringLiteral("mnuWin(0)"), 0);
    QMenu *help = addTopLevel(QStringLiteral("&Hilfe"), QStringLiteral("mnuHelpTOP"));
    addItem(help, QStringLiteral("&Info..."), QStringLiteral("mnuHelp:About"), 0);

    // The window menu is filled afresh whenever it opens, so its entries never pile up.
    connect(window, &QMenu::aboutToShow, this, [this, window] { BuildWindowMenu(keyOf(window->menuAction())); });
}

QMenu *MainMenu::addTopLevel(const QString &caption, const QString &key)
{
    QMenu *menu = m_menuBar->addMenu(caption);
    menu->setObjectName(key);
    menu->menuAction()->setProperty(KeyProperty, key);
    // Top-level entries carry data 0 so dataOf gives a defined number for them too.
    menu->menuAction()->setProperty(DataProperty, 0);
    return menu;
}

QAction *MainMenu::addItem(QMenu *menu, const QString &caption, const QString &key, qint32 data)
{
    // A caption of "-" creates a separator, which still gets a key, data and a trigger connection.
    QAction *action = caption == u"-" ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(key);
    action->setProperty(KeyProperty, key);
    action->setProperty(DataProperty, data);
    connect(action, &QAction::triggered, this, [this, action] { Q_EMIT clicked(keyOf(action), dataOf(action)); });
    return action;
}

QAction *MainMenu::item(const QString &key) const
{
    if (!m_menuBar)
        return nullptr;
    // Breadth-first search over the menu bar and every submenu. Unlike menuCommandOf, the key
    // comparison here is case-sensitive.
    QList<QAction *> pending = m_menuBar->actions();
    while (!pending.isEmpty()) {
        QAction *action = pending.takeFirst();
        if (keyOf(action) == key)
            return action;
        if (action->menu())
            pending.append(action->menu()->actions());
    }
    return nullptr;
}

QString MainMenu::keyOf(const QAction *item) const
{
    return item ? item->property(KeyProperty).toString() : QString();
}

qint32 MainMenu::dataOf(const QAction *item) const
{
    return item ? item->property(DataProperty).toInt() : 0;
}

void MainMenu::BuildWindowMenu(const QString &key)
{
    QAction *parent = item(key);
    QMenu *menu = parent ? parent->menu() : nullptr;
    if (!menu)
        return;
    for (QAction *entry : menu->actions()) {
        // Old entries leave the menu at once, so item() no longer finds their keys; deleteLater
        // frees them only after control returns to the event loop.
        menu->removeAction(entry);
        entry->deleteLater();
    }
    int index = 0;
    for (const WindowMenuEntry &entry : WindowMenuEntries)
        addItem(menu, QString::fromUtf8(entry.caption), QStringLiteral("mnuWin(%1)").arg(index++), entry.data);
    addItem(menu, QStringLiteral("-"), QStringLiteral("mnuWin(%1)").arg(index), -1);
}

} // namespace host
