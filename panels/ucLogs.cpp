/*
 * Shows the converter's event log as a two-column table of index and message, rebuilt from scratch
 * on every RefreshGrid. The constructor sets up the grid and fills it once, while both colours are
 * still 0. initPanel then reads the session colours and rebuilds, so the colours take effect.
 * resizeEvent keeps the grid filling the panel minus the margin.
 */
#include "panels/ucLogs.h"

#include <QHeaderView>
#include <QTableWidget>

#include "common/SystemHelpers.h"
#include "common/WindowControls.h"
#include "converter/model/CConverter.h"
#include "converter/model/CLog.h"
#include "converter/model/CLogs.h"
#include "framework/EventArgs.h"
#include "panels/WordEllipsisDelegate.h"

namespace panels {

using namespace OvelInterface;

namespace {

constexpr int RowHeight = 18;
constexpr int Margin = 1;   // 20 twips

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    // Cells can be selected as whole rows but never edited.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

ucLogs::ucLogs(QWidget *parent)
    : PanelControl(parent)
    , m_grid(new QTableWidget(this))
{
    m_grid->setObjectName(QStringLiteral("grdJobs"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_grid->setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_grid->setItemDelegateForColumn(1, new WordEllipsisDelegate(true, m_grid));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    RefreshGrid();
}

void ucLogs::initPanel()
{
    BackColorStart = sessionColor(QStringLiteral("BackColorStart"));
    BackColorEnd = sessionColor(QStringLiteral("BackColorEnd"));
    RefreshGrid();
}

void ucLogs::RefreshGrid()
{
    m_grid->setUpdatesEnabled(false);
    // clear() also deletes the header items, so both headers are created anew on every refresh.
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(2);
    m_grid->setHorizontalHeaderItem(0, cell(QStringLiteral("Index"), Qt::AlignRight | Qt::AlignVCenter));
    m_grid->setHorizontalHeaderItem(1, cell(QStringLiteral("Nachricht"), Qt::AlignCenter));
    m_grid->setColumnWidth(0, 40);
    m_grid->setColumnWidth(1, 800);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, colorFromOle(BackColorStart));
    m_grid->setPalette(palette);
    // Before Init there is no converter: the list shows its headers only.
    if (CConverter *c = converter()) {
        CLogs *logs = c->Logs();
        const int count = logs->Count();
        m_grid->setRowCount(count);
        // The log collection is indexed from 1, so entry 1 lands in grid row 0.
        for (int row = 1; row <= count; ++row) {
            const CLog *entry = logs->Item(vb::Variant(qint32(row)));
            m_grid->setItem(row - 1, 0, cell(QString::number(entry->Index), Qt::AlignRight | Qt::AlignVCenter));
            QTableWidgetItem *message = cell(entry->Message, Qt::AlignLeft | Qt::AlignVCenter);
            message->setToolTip(entry->Message);
            m_grid->setItem(row - 1, 1, message);
            // Odd entries get BackColorEnd and even entries get BackColorStart, the same colour as
            // the palette's base.
            const QColor background = colorFromOle(row % 2 == 0 ? BackColorStart : BackColorEnd);
            for (int column = 0; column < m_grid->columnCount(); ++column)
                m_grid->item(row - 1, column)->setBackground(background);
            // Rows as high as their wrapped message, within reason.
            const int lines = qBound(1, int(entry->Message.count(u'\n')) + 1, 4);
            m_grid->setRowHeight(row - 1, qMax(RowHeight, lines * m_grid->fontMetrics().lineSpacing() + 4));
        }
    }
    m_grid->setUpdatesEnabled(true);
}


void ucLogs::resizeEvent(QResizeEvent *event)
{
    PanelControl::resizeEvent(event);
    // qMax keeps the size from going negative when the panel is narrower than the margin.
    m_grid->setGeometry(0, 0, qMax(0, width() - Margin), qMax(0, height() - Margin));
}

} // namespace panels
