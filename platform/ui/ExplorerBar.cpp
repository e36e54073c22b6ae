/*
 * Builds a navigator on a QToolBox whose pages are QListWidgets. Each ExplorerBarGroup wraps one
 * page and each ExplorerBarItem wraps one row. Text, tool tip, enabled state and font live in the
 * widgets; key, tag, number and icon index live in the wrappers. Items are QObject children of
 * their group, and groups are children of the bar, which is how bar() and explorerBar() find their
 * owners. Each row holds a pointer to its wrapper under ItemRole, so a click, or Enter, Return or
 * Space on a list, reaches itemClicked through onListItemClicked.
 */
#include "platform/ui/ExplorerBar.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolBox>
#include <QVBoxLayout>

#include "platform/ui/ImageList.h"
#include "platform/vb/Error.h"

namespace ui {

namespace {

// The data role under which each row keeps its wrapper, so that itemOf can turn a clicked
// QListWidgetItem back into an ExplorerBarItem.
constexpr int ItemRole = Qt::UserRole + 1;

// Linear search that ignores case, so "Home" finds an entry keyed "HOME". An empty key never
// matches, which lets several entries share the empty key; none of them can be found by key.
template<typename T>
T *findByKey(const QList<T *> &list, const QString &key)
{
    if (key.isEmpty())
        return nullptr;
    for (T *entry : list) {
        if (entry->key().compare(key, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// ExplorerBarItem

ExplorerBarItem::ExplorerBarItem(const QString &key, QListWidgetItem *listItem, ExplorerBarGroup *bar)
    : QObject(bar)
    , m_key(key)
    , m_listItem(listItem)
{
    // Stored as QObject* so that itemOf can check the value with qobject_cast and get nullptr for
    // a row that holds no wrapper.
    m_listItem->setData(ItemRole, QVariant::fromValue(static_cast<QObject *>(this)));
}

QString ExplorerBarItem::text() const
{
    return m_listItem->text();
}

void ExplorerBarItem::setText(const QString &text)
{
    m_listItem->setText(text);
}

void ExplorerBarItem::setIconIndex(int index)
{
    m_iconIndex = index;
    refreshIcon();
}

void ExplorerBarItem::refreshIcon()
{
    const ImageList *images = bar()->explorerBar()->imageList();
    // No image list (including one since destroyed, which the QPointer turns into null) or an
    // index of 0 or less gives a null pixmap. For example, index 0 means no picture.
    const QPixmap picture = images && m_iconIndex > 0 ? images->picture(m_iconIndex) : QPixmap();
    // A null pixmap is mapped to an empty QIcon, which clears any earlier picture.
    m_listItem->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
}

QString ExplorerBarItem::toolTipText() const
{
    return m_listItem->toolTip();
}

void ExplorerBarItem::setToolTipText(const QString &text)
{
    m_listItem->setToolTip(text);
}

bool ExplorerBarItem::isEnabled() const
{
    return m_listItem->flags().testFlag(Qt::ItemIsEnabled);
}

void ExplorerBarItem::setEnabled(bool enabled)
{
    // setFlag changes only ItemIsEnabled and keeps the row's other flags. onListItemClicked
    // ignores rows without this flag.
    m_listItem->setFlags(m_listItem->flags().setFlag(Qt::ItemIsEnabled, enabled));
}

QFont ExplorerBarItem::font() const
{
    return m_listItem->font();
}

void ExplorerBarItem::setFont(const QFont &font)
{
    m_listItem->setFont(font);
}

int ExplorerBarItem::index() const
{
    // indexOf gives -1 for a wrapper not in the list, which becomes 0. The third entry gives 2 + 1
    // = 3.
    return int(bar()->m_items.indexOf(const_cast<ExplorerBarItem *>(this))) + 1;
}

ExplorerBarGroup *ExplorerBarItem::bar() const
{
    // The parent is always the group: the constructor is private and ExplorerBarGroup::addItem
    // passes itself.
    return static_cast<ExplorerBarGroup *>(parent());
}

// ---------------------------------------------------------------------------------------
// ExplorerBarGroup

ExplorerBarGroup::ExplorerBarGroup(const QString &key, QListWidget *list, ExplorerBar *owner)
    : QObject(owner)
    , m_key(key)
    , m_list(list)
{
}

ExplorerBar *ExplorerBarGroup::explorerBar() const
{
    return static_cast<ExplorerBar *>(parent());
}

QString ExplorerBarGroup::title() const
{
    // The title lives on the tool box page, found through this group's list.
    const QToolBox *box = explorerBar()->m_toolBox;
    return box->itemText(box->indexOf(m_list));
}

void ExplorerBarGroup::setTitle(const QString &title)
{
    QToolBox *box = explorerBar()->m_toolBox;
    box->setItemText(box->indexOf(m_list), title);
}

int ExplorerBarGroup::index() const
{
    return int(explorerBar()->m_bars.indexOf(const_cast<ExplorerBarGroup *>(this))) + 1;
}

ExplorerBarItem *ExplorerBarGroup::addItem(const QString &key, const QString &text)
{
    // Checked before anything is created, so error 457 leaves the bar unchanged.
    if (findByKey(m_items, key))
        throw vb::Error(vb::KeyAlreadyInUse);
    // Creating the row with m_list as its parent appends it there; the list owns it.
    auto *listItem = new QListWidgetItem(text, m_list);
    auto *entry = new ExplorerBarItem(key, listItem, this);
    m_items.append(entry);
    return entry;
}

ExplorerBarItem *ExplorerBarGroup::item(int index) const
{
    // With three entries, item(3) is m_items[2], while item(0) and item(4) give nullptr.
    return index >= 1 && index <= m_items.size() ? m_items.at(index - 1) : nullptr;
}

ExplorerBarItem *ExplorerBarGroup::item(const QString &key) const
{
    return findByKey(m_items, key);
}

void ExplorerBarGroup::clearItems()
{
    // A click handler may clear the bar that reported the click: the entries go once it
    // has returned.
    for (ExplorerBarItem *entry : std::exchange(m_items, {}))
        entry->deleteLater();
    // The rows themselves are removed and deleted now; only the wrappers are deferred.
    m_list->clear();
}

void ExplorerBarGroup::setTextColor(const QColor &color)
{
    QPalette palette = m_list->palette();
    // An invalid colour falls back to the explorer bar's own text colour.
    palette.setColor(QPalette::Text, color.isValid() ? color : explorerBar()->palette().color(QPalette::Text));
    m_list->setPalette(palette);
}

void ExplorerBarGroup::setPicture(const QPixmap &picture)
{
    QToolBox *box = explorerBar()->m_toolBox;
    box->setItemIcon(box->indexOf(m_list), picture.isNull() ? QIcon() : QIcon(picture));
}

void ExplorerBarGroup::refreshIcons()
{
    for (ExplorerBarItem *entry : std::as_const(m_items))
        entry->refreshIcon();
}

// ---------------------------------------------------------------------------------------
// ExplorerBar

ExplorerBar::ExplorerBar(QWidget *parent)
    : QWidget(parent)
    , m_toolBox(new QToolBox(this))
{
    // Zero margins let the tool box fill the whole widget.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBox);
}

ExplorerBar::~ExplorerBar() = default;

ExplorerBarGroup *ExplorerBar::addBar(const QString &key, const QString &title)
{
    if (findByKey(m_bars, key))
        throw vb::Error(vb::KeyAlreadyInUse);
    // Created without a parent; adding it to the tool box below gives it one.
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("explorerBarList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setIconSize(QSize(16, 16));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMouseTracking(true);
    // Lets eventFilter turn Enter, Return and Space on this list into a click.
    list->installEventFilter(this);
    // A bar added after setGradient matches the existing ones.
    applyBackground(list);
    connect(list, &QListWidget::itemClicked, this, &ExplorerBar::onListItemClicked);
    m_toolBox->addItem(list, title);
    auto *group = new ExplorerBarGroup(key, list, this);
    m_bars.append(group);
    return group;
}

int ExplorerBar::contentWidth() const
{
    int widest = 0;
    for (int page = 0; page < m_toolBox->count(); ++page) {
        // A title beside its picture, within the tab's bevel.
        const int iconWidth = m_toolBox->itemIcon(page).isNull() ? 0 : 16 + 4;
        // A tab needs its text advance, plus 16 + 4 for a picture, plus 32. A 100-pixel title with
        // a picture needs 152.
        widest = std::max(widest, m_toolBox->fontMetrics().horizontalAdvance(m_toolBox->itemText(page)) + iconWidth + 32);
    }
    for (const ExplorerBarGroup *group : m_bars) {
        const QListWidget *list = group->list();
        QStyleOptionViewItem option;
        // The option is set up like the view's own, so the delegate's size hint matches what the
        // list draws.
        option.initFrom(list);
        option.decorationSize = list->iconSize();
        option.showDecorationSelected = true;
        // Both frame sides and both spacings, plus a scroll bar's width whether or not one is
        // shown. With frame 0, spacing 0 and extent 16 that adds 16 to each row's width.
        const int frame = 2 * list->frameWidth() + 2 * list->spacing()
                          + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        for (int row = 0; row < list->count(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            widest = std::max(widest, list->itemDelegateForIndex(index)->sizeHint(option, index).width() + frame);
        }
    }
    // 0 when there are no bars.
    return widest;
}

ExplorerBarGroup *ExplorerBar::bar(int index) const
{
    return index >= 1 && index <= m_bars.size() ? m_bars.at(index - 1) : nullptr;
}

ExplorerBarGroup *ExplorerBar::bar(const QString &key) const
{
    return findByKey(m_bars, key);
}

void ExplorerBar::clearBars()
{
    // Taken out first, so barCount is 0 while the old bars are still being dismantled.
    const QList<ExplorerBarGroup *> bars = std::exchange(m_bars, {});
    for (ExplorerBarGroup *group : bars) {
        QListWidget *list = group->list();
        // removeItem only takes the page out of the tool box; the list still exists until
        // deleteLater runs.
        m_toolBox->removeItem(m_toolBox->indexOf(list));
        // A click handler may rebuild the bars while the list that reported the click is
        // still on the stack.
        group->deleteLater();
        // Hidden so that the list, still alive until deletion, is not shown anywhere meanwhile.
        list->hide();
        list->deleteLater();
    }
}

void ExplorerBar::setImageList(ImageList *imageList)
{
    // Drops the link to any previous image list, so its changes stop refreshing this bar.
    disconnect(m_imageListConnection);
    m_imageList = imageList;
    if (imageList) {
        // The lambda's context is this bar, so the connection ends when the bar is destroyed.
        m_imageListConnection = connect(imageList, &ImageList::changed, this, [this] {
            for (ExplorerBarGroup *group : std::as_const(m_bars))
                group->refreshIcons();
        });
    }
    // Refreshes at once; with a null list every picture is cleared.
    for (ExplorerBarGroup *group : std::as_const(m_bars))
        group->refreshIcons();
}

void ExplorerBar::setGradient(const QColor &start, const QColor &end)
{
    m_gradientStart = start;
    m_gradientEnd = end;
    for (ExplorerBarGroup *group : std::as_const(m_bars))
        applyBackground(group->list());
    update();
}

ExplorerBarGroup *ExplorerBar::currentBar() const
{
    for (ExplorerBarGroup *group : m_bars) {
        if (group->list() == m_toolBox->currentWidget())
            return group;
    }
    return nullptr;
}

void ExplorerBar::setCurrentBar(ExplorerBarGroup *group)
{
    // Null, or a group that is not among this bar's current groups (for example one from before
    // clearBars), is ignored.
    if (group && m_bars.contains(group))
        m_toolBox->setCurrentWidget(group->list());
}

void ExplorerBar::applyBackground(QListWidget *list) const
{
    // With a gradient the lists are transparent, so that the bar's own background shows.
    const bool gradient = m_gradientStart.isValid() && m_gradientEnd.isValid();
    list->viewport()->setAutoFillBackground(!gradient);
    list->setAutoFillBackground(!gradient);
    list->setStyleSheet(gradient ? QStringLiteral("QListWidget { background: transparent; }") : QString());
}

void ExplorerBar::paintEvent(QPaintEvent *event)
{
    if (!m_gradientStart.isValid() || !m_gradientEnd.isValid()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Vertical, from the top edge down to the widget's current height.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, m_gradientStart);
    gradient.setColorAt(1, m_gradientEnd);
    painter.fillRect(rect(), gradient);
}

bool ExplorerBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *list = qobject_cast<QListWidget *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is consumed even when the list has no current row; itemOf then gives nullptr and
        // nothing is reported.
        if (list && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            onListItemClicked(list->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ExplorerBarItem *ExplorerBar::itemOf(QListWidgetItem *listItem) const
{
    // Nullptr for no row, or a row without a wrapper.
    return listItem ? qobject_cast<ExplorerBarItem *>(listItem->data(ItemRole).value<QObject *>()) : nullptr;
}

void ExplorerBar::onListItemClicked(QListWidgetItem *listItem)
{
    ExplorerBarItem *entry = itemOf(listItem);
    // Disabled entries report nothing, whether clicked or chosen by key.
    if (entry && entry->isEnabled())
        Q_EMIT itemClicked(entry);
}

} // namespace ui
