#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/ui/ImageList.h"
#include "platform/ui/UiGlobal.h"

class QListWidget;
class QListWidgetItem;
class QToolBox;

namespace ui {

class ExplorerBar;
class ExplorerBarGroup;

// One entry of a bar: a key, a text, a picture of the explorer bar's image list, a tool
// tip, a tag and a number for the caller's own use. Owned by its bar.
class DRC_UI_EXPORT ExplorerBarItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ key)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(int IconIndex READ iconIndex WRITE setIconIndex)
    Q_PROPERTY(QString ToolTipText READ toolTipText WRITE setToolTipText)
    Q_PROPERTY(QString Tag READ tag WRITE setTag)
    Q_PROPERTY(qint64 ItemData READ itemData WRITE setItemData)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int Index READ index)

public:
    QString key() const { return m_key; }
    QString text() const;
    void setText(const QString &text);
    // 1-based position in the explorer bar's image list; 0 for no picture.
    int iconIndex() const { return m_iconIndex; }
    void setIconIndex(int index);
    QString toolTipText() const;
    void setToolTipText(const QString &text);
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    qint64 itemData() const { return m_itemData; }
    void setItemData(qint64 data) { m_itemData = data; }
    bool isEnabled() const;
    void setEnabled(bool enabled);
    QFont font() const;
    void setFont(const QFont &font);

    // Position in its bar, from 1.
    int index() const;
    ExplorerBarGroup *bar() const;

private:
    friend class ExplorerBarGroup;
    ExplorerBarItem(const QString &key, QListWidgetItem *listItem, ExplorerBarGroup *bar);
    void refreshIcon();

    QString m_key;
    QString m_tag;
    qint64 m_itemData = 0;
    int m_iconIndex = 0;
    QListWidgetItem *m_listItem;   // owned by the bar's list
};

// A bar of the explorer bar: a title over a list of entries, counted from 1.
class DRC_UI_EXPORT ExplorerBarGroup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Key READ key)
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(int Index READ index)

public:
    QString key() const { return m_key; }
    QString title() const;
    void setTitle(const QString &title);
    // Position among the explorer bar's bars, from 1.
    int index() const;

    // A new entry at the end. A key that an entry of this bar has already (ignoring case)
    // raises error 457; an empty key is allowed and finds nothing.
    Q_INVOKABLE ui::ExplorerBarItem *addItem(const QString &key, const QString &text);
    Q_INVOKABLE int itemCount() const { return int(m_items.size()); }
    // From 1; nullptr outside 1 to itemCount().
    ui::ExplorerBarItem *item(int index) const;
    // Ignoring case; nullptr when no entry has the key.
    ui::ExplorerBarItem *item(const QString &key) const;
    Q_INVOKABLE void clearItems();

    // Colour of the entries' texts; an invalid colour gives the style's own.
    void setTextColor(const QColor &color);
    // Picture beside the title.
    void setPicture(const QPixmap &picture);

    ExplorerBar *explorerBar() const;
    QListWidget *list() const { return m_list; }

private:
    friend class ExplorerBar;
    friend class ExplorerBarItem;
    ExplorerBarGroup(const QString &key, QListWidget *list, ExplorerBar *owner);
    void refreshIcons();

    QString m_key;
    QListWidget *m_list;   // a page of the owner's tool box
    QList<ExplorerBarItem *> m_items;
};

// A navigator of bars with entries: the bars are pages of a tool box, each a list of
// entries with pictures from one image list. Clicking an entry, or pressing Enter or the
// space bar on it, reports it with itemClicked. Used by the host's navigator and by the
// converter's dialogs to choose a page.
class DRC_UI_EXPORT ExplorerBar : public QWidget
{
    Q_OBJECT

public:
    explicit ExplorerBar(QWidget *parent = nullptr);
    ~ExplorerBar() override;

    // A new bar at the end. A key that a bar has already (ignoring case) raises error 457.
    Q_INVOKABLE ui::ExplorerBarGroup *addBar(const QString &key, const QString &title);
    Q_INVOKABLE int barCount() const { return int(m_bars.size()); }
    // From 1; nullptr outside 1 to barCount().
    ui::ExplorerBarGroup *bar(int index) const;
    // Ignoring case; nullptr when no bar has the key.
    ui::ExplorerBarGroup *bar(const QString &key) const;
    Q_INVOKABLE void clearBars();

    // Where the entries take their pictures from (not owned); the pictures follow the
    // list's changes.
    void setImageList(ImageList *imageList);
    ImageList *imageList() const { return m_imageList; }

    // Background from start (top) to end (bottom); invalid colours give the style's own.
    void setGradient(const QColor &start, const QColor &end);

    // The width in pixels that shows every bar's title and every entry whole.
    int contentWidth() const;

    // The bar on show.
    ui::ExplorerBarGroup *currentBar() const;
    void setCurrentBar(ui::ExplorerBarGroup *group);

Q_SIGNALS:
    void itemClicked(ui::ExplorerBarItem *item);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ExplorerBarGroup;
    void onListItemClicked(QListWidgetItem *listItem);
    ExplorerBarItem *itemOf(QListWidgetItem *listItem) const;
    void applyBackground(QListWidget *list) const;

    QToolBox *m_toolBox;
    QList<ExplorerBarGroup *> m_bars;
    QPointer<ImageList> m_imageList;
    QMetaObject::Connection m_imageListConnection;
    QColor m_gradientStart;
    QColor m_gradientEnd;
};

} // namespace ui
