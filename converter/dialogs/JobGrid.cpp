/*
 * Wraps a QTableWidget so the job editor can address cells counting from 1, and shifts every row
 * and column by one before it reaches Qt. The writing accessors go through the non-const cell(),
 * which grows the table and creates the item when it is needed. The reading accessors use the
 * const cell(), which never grows the table and gives an empty text, 0 or an empty key for a
 * missing cell. Each item keeps its value and its picture key in two user roles. The icon is
 * looked up in the image list given by setImageList.
 */
#include "converter/dialogs/JobGrid_p.h"

#include <QHeaderView>

#include "platform/ui/ImageList.h"

namespace converter {

namespace {
// Both roles are at or above Qt::UserRole, so they never clash with the item's text, alignment or
// icon.
constexpr int ValueRole = Qt::UserRole;
constexpr int PictureRole = Qt::UserRole + 1;
} // namespace

JobGrid::JobGrid(const QString &name, QWidget *parent) : QTableWidget(parent)
{
    setObjectName(name);
    setProperty("Tag", QStringLiteral("NoFlat"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(18);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
}

void JobGrid::addColumn(const QString &header, int width, bool hidden)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    setHorizontalHeaderItem(column, new QTableWidgetItem(header));
    setColumnWidth(column, width);
    setColumnHidden(column, hidden);
}

void JobGrid::setColumnHeader(int column, const QString &header, bool centred)
{
    // A header item is made when needed, so a header can be set on a column that setColumnCount
    // created without one; column 1 is Qt's section 0.
    QTableWidgetItem *item = horizontalHeaderItem(column - 1);
    if (!item) {
        item = new QTableWidgetItem;
        setHorizontalHeaderItem(column - 1, item);
    }
    item->setText(header);
    item->setTextAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

QString JobGrid::columnHeader(int column) const
{
    const QTableWidgetItem *item = horizontalHeaderItem(column - 1);
    return item ? item->text() : QString();
}

void JobGrid::clearColumns()
{
    // Rows go first, then columns; a column count of 0 also drops the header items.
    setRowCount(0);
    setColumnCount(0);
}

QTableWidgetItem *JobGrid::cell(int row, int column)
{
    if (row < 1 || column < 1)
        return nullptr;
    // Writing outside the table grows it: setting row 5, column 2 of a 3-row grid makes 5 rows,
    // with row 4 empty and only the new item in row 5.
    if (row > rowCount())
        setRowCount(row);
    if (column > columnCount())
        setColumnCount(column);
    QTableWidgetItem *item = this->item(row - 1, column - 1);
    if (!item) {
        item = new QTableWidgetItem;
        setItem(row - 1, column - 1, item);
    }
    return item;
}

const QTableWidgetItem *JobGrid::cell(int row, int column) const
{
    // The reading side never grows the table; for a cell outside it, Qt's item() gives null, which
    // the callers turn into an empty result.
    if (row < 1 || column < 1)
        return nullptr;
    return item(row - 1, column - 1);
}

QString JobGrid::cellText(int row, int column) const
{
    const QTableWidgetItem *item = cell(row, column);
    return item ? item->text() : QString();
}

void JobGrid::setCellText(int row, int column, const QString &text, bool centred)
{
    if (QTableWidgetItem *item = cell(row, column)) {
        item->setText(text);
        if (centred)
            item->setTextAlignment(Qt::AlignCenter);
    }
}

int JobGrid::cellValue(int row, int column) const
{
    const QTableWidgetItem *item = cell(row, column);
    return item ? item->data(ValueRole).toInt() : 0;
}

void JobGrid::setCellValue(int row, int column, int value)
{
    if (QTableWidgetItem *item = cell(row, column))
        item->setData(ValueRole, value);
}

void JobGrid::setCellPicture(int row, int column, const QString &key)
{
    QTableWidgetItem *item = cell(row, column);
    if (!item)
        return;
    item->setData(PictureRole, key);
    // The key is stored even when the image list lacks it; the icon is set only when an image list
    // is present and indexOf gives more than 0, and is cleared otherwise.
    item->setIcon(m_images && m_images->indexOf(key) > 0 ? QIcon(m_images->picture(m_images->indexOf(key))) : QIcon());
}

QString JobGrid::cellPicture(int row, int column) const
{
    const QTableWidgetItem *item = cell(row, column);
    return item ? item->data(PictureRole).toString() : QString();
}

int JobGrid::selectedRow() const
{
    const QModelIndex index = currentIndex();
    // Qt's current index counts from 0, so Qt row 0 becomes 1 here; an invalid index, meaning no
    // current cell, gives 0.
    return index.isValid() ? index.row() + 1 : 0;
}

int JobGrid::selectedColumn() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() + 1 : 0;
}

void JobGrid::selectCell(int row, int column)
{
    // Unlike the writers, selecting never grows the table: a cell outside it is ignored.
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount())
        return;
    setCurrentCell(row - 1, column - 1);
}

QRect JobGrid::cellBounds(int row, int column, QWidget *parent) const
{
    // visualRect is in viewport coordinates, so only its top left corner is mapped from the
    // viewport to parent; the size stays as it is.
    const QRect rect = visualRect(model()->index(row - 1, column - 1));
    return QRect(viewport()->mapTo(parent, rect.topLeft()), rect.size());
}

} // namespace converter
