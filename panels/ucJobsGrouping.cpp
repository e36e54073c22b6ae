// DoGroup of the job list: its rows sorted by up to three columns, under header rows.

#include "panels/ucJobs.h"

#include <QTableWidget>
#include <algorithm>

#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace panels {

namespace {

// What a cell groups by: its text, or for a picture cell the picture's key.
QString groupValue(const QTableWidgetItem *item)
{
    if (!item)
        return {};
    return item->text().isEmpty() ? item->data(ucJobs::PictureKeyRole).toString() : item->text();
}

// Numbers as numbers, texts as the user's language orders them.
int compareValues(const QString &left, const QString &right)
{
    bool leftIsNumber = false;
    bool rightIsNumber = false;
    const double l = left.toDouble(&leftIsNumber);
    const double r = right.toDouble(&rightIsNumber);
    if (leftIsNumber && rightIsNumber)
        return l < r ? -1 : (l > r ? 1 : 0);
    return QString::localeAwareCompare(left, right);
}

} // namespace

void ucJobs::DoGroup(int iItems, const QStringList &sGroupColumns, const QList<vb::Variant> &eOrder)
{
    // More than three levels shows a message and leaves the grid untouched.
    if (iItems > 3) {
        ui::prompts().msgBox(QStringLiteral("Can't do it - max grouping is restricted to 3 columns for this demo."),
                             ui::vbOKOnly | ui::vbInformation, QString(), this);
        return;
    }
    struct Level { int column; int order; };
    QList<Level> levels;
    for (int i = 0; i < iItems; ++i) {
        bool isNumber = false;
        // Group columns arrive as 1-based numbers in text, so " 2 " selects grid column index 1. A
        // non-number or an out-of-range column throws before anything in the grid changes.
        const int column = sGroupColumns.value(i).trimmed().toInt(&isNumber);
        if (!isNumber || column < 1 || column > m_grid->columnCount())
            throw vb::Error(vb::SubscriptOutOfRange);
        // A level without an order entry sorts ascending.
        levels.append({column, i < eOrder.size() ? int(vb::CLng(eOrder.at(i))) : int(OrderAscending)});
    }

    m_grid->setUpdatesEnabled(false);
    const QSignalBlocker quiet(m_grid);
    // Ungrouping first leaves only job rows, in job-number order. The stable sort below then keeps
    // that order among rows with equal group values.
    ungroup();
    if (!levels.isEmpty()) {
        // The job rows leave the grid, sorted, and come back under their group headers.
        QList<QList<QTableWidgetItem *>> rows = takeRows();
        std::stable_sort(rows.begin(), rows.end(), [&](const auto &left, const auto &right) {
            for (const Level &level : levels) {
                // A level whose order is neither ascending nor descending does not affect the
                // sort, but it still gets header rows below.
                if (level.order != OrderAscending && level.order != OrderDescending)
                    continue;
                const int compared = compareValues(groupValue(left.at(level.column - 1)), groupValue(right.at(level.column - 1)));
                if (compared != 0)
                    return level.order == OrderAscending ? compared < 0 : compared > 0;
            }
            // Rows that are equal on every level compare as not less, so stable_sort keeps their
            // job-number order.
            return false;
        });
        QStringList previous;
        for (const auto &items : rows) {
            QStringList values;
            for (const Level &level : levels)
                values.append(groupValue(items.at(level.column - 1)));
            // changed is the length of the prefix shared with the previous row's values. For
            // example, previous {"A","x"} and current {"A","y"} give changed = 1, so only a
            // depth-1 header is added. The first row has an empty previous list and gets a header
            // at every depth.
            int changed = 0;
            while (changed < values.size() && changed < previous.size() && values.at(changed) == previous.at(changed))
                ++changed;
            for (int depth = changed; depth < levels.size(); ++depth)
                addGroupRow(depth, levels.at(depth).column, items.at(levels.at(depth).column - 1));
            appendRow(items);
            previous = values;
        }
    }
    // The job rows keep the list's alternating colours in their new order.
    int shown = 0;
    // Header rows are recognised by GroupKey in the key column. Job rows are numbered 1, 2, 3… for
    // colourRow, skipping the headers, so the alternation runs over jobs only.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        if (groupValue(m_grid->item(row, m_keyColumn - 1)) != GroupKey)
            colourRow(row, ++shown);
    }
    m_grid->setUpdatesEnabled(true);
    // m_currentRow is 1-based, and QTableWidget's -1 for "no current row" becomes 0.
    m_currentRow = m_grid->currentRow() + 1;
    SetButtons();
}

void ucJobs::addGroupRow(int depth, int column, const QTableWidgetItem *sample)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    // The key cell marks the row as a header, which lets ungroup and the recolouring find it. With
    // only ItemIsEnabled set, it is neither selectable nor editable.
    auto *key = new QTableWidgetItem(GroupKey);
    key->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, m_keyColumn - 1, key);
    const QString header = m_grid->horizontalHeaderItem(column - 1)->text();
    const QString value = sample && !sample->text().isEmpty() ? sample->text() : QString();
    // Each depth indents by four spaces. Depth 2, header "Status" and value "Done" give eight
    // spaces followed by "Status: Done".
    auto *title = new QTableWidgetItem(QString(depth * 4, u' ') + header + QStringLiteral(": ") + value);
    title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFlags(Qt::ItemIsEnabled);
    QFont bold = m_grid->font();
    bold.setBold(true);
    title->setFont(bold);
    // A picture cell has no text. Its icon stands in for the value after the colon.
    if (sample && sample->text().isEmpty() && !sample->icon().isNull())
        title->setIcon(sample->icon());
    title->setBackground(colorFromOle(BackColorEnd).darker(110));
    m_grid->setItem(row, ColIndex - 1, title);
    // The title spans from ColIndex to the last column, so it reads as one band.
    m_grid->setSpan(row, ColIndex - 1, 1, m_grid->columnCount() - (ColIndex - 1));
}

void ucJobs::ungroup()
{
    // Walks backwards so that removing a row does not shift rows not yet visited.
    for (int row = m_grid->rowCount() - 1; row >= 0; --row) {
        if (groupValue(m_grid->item(row, m_keyColumn - 1)) == GroupKey)
            m_grid->removeRow(row);
    }
    m_grid->clearSpans();
    // Back into the list's own order, by the jobs' numbers.
    QList<QList<QTableWidgetItem *>> rows = takeRows();
    std::stable_sort(rows.begin(), rows.end(), [](const auto &left, const auto &right) {
        // The list's own order is the numeric order of the ColIndex texts, so "10" sorts after
        // "9".
        return compareValues(left.at(ColIndex - 1)->text(), right.at(ColIndex - 1)->text()) < 0;
    });
    for (const auto &items : rows)
        appendRow(items);
}

QList<QList<QTableWidgetItem *>> ucJobs::takeRows()
{
    QList<QList<QTableWidgetItem *>> rows;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QList<QTableWidgetItem *> items;
        for (int column = 0; column < m_grid->columnCount(); ++column)
            items.append(m_grid->takeItem(row, column));
        rows.append(items);
    }
    m_grid->setRowCount(0);
    return rows;
}

void ucJobs::appendRow(const QList<QTableWidgetItem *> &items)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    // setItem hands ownership of each item back to the grid.
    for (int column = 0; column < items.size(); ++column)
        m_grid->setItem(row, column, items.at(column));
}

} // namespace panels
