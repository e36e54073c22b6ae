/*
 * Shows the converter's jobs in a grid under a strip of buttons. refreshAt rebuilds every row from
 * the model, keeps the current row within the new length and enables the buttons to match. The
 * Job* operations change the model through the converter and then rebuild. m_currentRow (from 1, 0
 * for none) is shared by the selection handler, the operations and SetButtons. Button work runs
 * inside guarded, so failures are shown in a message box. Some buttons are then relayed to the
 * extendable form.
 */
#include "panels/ucJobs.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyleOptionButton>
#include <QTableWidget>

#include "button/vkButton.h"
#include "common/ErrorText.h"
#include "common/SystemHelpers.h"
#include "common/WindowControls.h"
#include "converter/adapter/ConverterFlows.h"
#include "converter/model/CConverter.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobs.h"
#include "framework/EventArgs.h"
#include "framework/ExtendableForm.h"
#include "panels/LibraryIdentity.h"
#include "panels/WordEllipsisDelegate.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace panels {

using namespace OvelInterface;

namespace {

constexpr int ToolStripHeight = 41;   // 615 twips
constexpr int ButtonSize = 25;        // 375 twips
constexpr int ButtonTop = 8;          // 120 twips
constexpr int RowHeight = 18;
constexpr int Margin = 1;             // 20 twips
// Widths the columns of names and texts may grow to before their texts are cut.
constexpr int MaxNameWidth = 300;
constexpr int MaxCaptionWidth = 520;
constexpr int MaxCheckWidth = 600;

// Picture keys kept in PictureKeyRole; setPicture maps them to icons.
const QString CheckedKey = QStringLiteral("OKChecked");
const QString UncheckedKey = QStringLiteral("OKUnchecked");
const QString ErrorKey = QStringLiteral("Error");

// Pictures of the "Aktiv" column: a check box as the style draws it.
QPixmap checkPicture(bool checked)
{
    // A 16×16 transparent pixmap, with the style's check box drawn into a 14×14 rect inset by one
    // pixel.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QStyleOptionButton option;
    option.rect = QRect(1, 1, 14, 14);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    return picture;
}

const QIcon &checkedIcon()
{
    // Made once on first use and shared by every grid; a QApplication must exist by then.
    static const QIcon icon(checkPicture(true));
    return icon;
}

const QIcon &uncheckedIcon()
{
    static const QIcon icon(checkPicture(false));
    return icon;
}

const QIcon &errorIcon()
{
    static const QIcon icon(QStringLiteral(":/panels/error.png"));
    return icon;
}

// The picture list of the grid, by key.
void setPicture(QTableWidgetItem *item, const QString &key)
{
    // The key is stored before the icon is set; any key other than the two check keys shows the
    // error icon.
    item->setData(ucJobs::PictureKeyRole, key);
    if (key == CheckedKey)
        item->setIcon(checkedIcon());
    else if (key == UncheckedKey)
        item->setIcon(uncheckedIcon());
    else
        item->setIcon(errorIcon());
}

// The job editor's answer; a failure of the editor is answered with its report, as the
// converter answers its own failures.
QString askJobEditor(CConverter &converter, int index, int indexAfter)
{
    try {
        // Index -1 asks for a new job after indexAfter. An indexAfter of -1 edits the job at
        // index. The answer is "OK", "CANCEL" or a text to show.
        return converter::ConverterFlows::jobEdit(converter, index, indexAfter);
    } catch (const std::bad_alloc &) {
        // Running out of memory is passed on, not turned into a report.
        throw;
    } catch (...) {
        const QString report = common::CaughtErrorText(QStringLiteral("JobEdit"));
        // Cleared so the error reported here does not stay pending for later calls.
        vb::PendingError::clear();
        return report;
    }
}

QTableWidgetItem *cell(const QString &text = {}, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    // Without ItemIsEditable, cells cannot be changed in place; changes go through the job editor.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

ucJobs::ucJobs(QWidget *parent)
    : PanelControl(parent)
    , m_toolStrip(new QWidget(this))
    , m_grid(new QTableWidget(this))
{
    m_toolStrip->setObjectName(QStringLiteral("vkToolbar"));
    m_toolStrip->setAutoFillBackground(true);
    m_toolStrip->setFixedHeight(ToolStripHeight);
    // Tab order as the strip shows them, delete last after its gap.
    addButton(QStringLiteral("vkButtonNew"), 8, QStringLiteral("new"), QStringLiteral("Neue Aufgabe"));
    addButton(QStringLiteral("vkButtonEdit"), 32, QStringLiteral("edit"), QStringLiteral("Aufgabe bearbeiten"));
    // This call replaces the mask colour addButton set, for this button only.
    addButton(QStringLiteral("vkButtonMoveUp"), 56, QStringLiteral("up"),
              QStringLiteral("Aufgabe um eine Position nach oben verschieben"))->setMaskColor(0);
    addButton(QStringLiteral("vkButtonMoveDown"), 80, QStringLiteral("down"),
              QStringLiteral("Aufgabe um eine Position nach unten verschieben"));
    addButton(QStringLiteral("cmdSelectAll"), 104, QStringLiteral("selectall"), QStringLiteral("Alle Aufgaben aktivieren"));
    addButton(QStringLiteral("cmdDeselectAll"), 128, QStringLiteral("deselectall"), QStringLiteral("Alle Aufgaben deaktivieren"));
    addButton(QStringLiteral("vkButtonDelete"), 168, QStringLiteral("delete"), QStringLiteral("Aufgabe löschen"));

    // The relay runs after guarded returns, whether or not the work failed.
    connect(button(QStringLiteral("vkButtonNew")), &vkButton::Click, this, [this] { guarded([this] { JobNew(); }); relay(QStringLiteral("vkButtonNew")); });
    // JobEdit relays its own button after the editor answers, so this connection does not.
    connect(button(QStringLiteral("vkButtonEdit")), &vkButton::Click, this, [this] { guarded([this] { JobEdit(); }); });
    connect(button(QStringLiteral("vkButtonMoveUp")), &vkButton::Click, this, [this] { guarded([this] { JobMoveUp(); }); });
    connect(button(QStringLiteral("vkButtonMoveDown")), &vkButton::Click, this, [this] { guarded([this] { JobMoveDown(); }); });
    connect(button(QStringLiteral("vkButtonDelete")), &vkButton::Click, this, [this] { guarded([this] { JobDelete(); }); relay(QStringLiteral("vkButtonDelete")); });
    connect(button(QStringLiteral("cmdSelectAll")), &vkButton::Click, this, [this] {
        guarded([this] { converter()->Jobs()->SelectAll(); RefreshGrid(); });
        relay(QStringLiteral("cmdSelectAll"));
    });
    connect(button(QStringLiteral("cmdDeselectAll")), &vkButton::Click, this, [this] {
        guarded([this] { converter()->Jobs()->DeSelectAll(); RefreshGrid(); });
        relay(QStringLiteral("cmdDeselectAll"));
    });

    m_grid->setObjectName(QStringLiteral("grdJobs"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setWordWrap(false);
    m_grid->setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_grid->setItemDelegateForColumn(ColCaption - 1, new WordEllipsisDelegate(false, m_grid));
    m_grid->setItemDelegateForColumn(ColCheck - 1, new WordEllipsisDelegate(false, m_grid));
    m_grid->setAutoFillBackground(true);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] {
        // currentRow() is -1 when nothing is selected, which gives 0, the "none" value SetButtons
        // checks.
        m_currentRow = m_grid->currentRow() + 1;
        SetButtons();
    });
    // Wherever the double click lands, it edits the current job: on a cell, on a header
    // cell, or below the last row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { guarded([this] { JobEdit(); }); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { guarded([this] { JobEdit(); }); });
    // The viewport filter catches double clicks that land on no cell; see eventFilter.
    m_grid->viewport()->installEventFilter(this);
    // The grid's column is from 0, and toggleCheck compares against the Column values counted from
    // 1.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int, int column) { toggleCheck(column + 1); });
    // Columns exist before SetButtons reads the row count, which is 0 here.
    buildColumns();
    SetButtons();
}

vkButton *ucJobs::addButton(const QString &name, int left, const QString &picture, const QString &toolTip)
{
    auto *button = new vkButton(m_toolStrip);
    button->setObjectName(name);
    button->setButtonType(3);
    button->setColorScheme(1);
    button->setCaption(QString());
    button->setShowFocusRect(true);
    button->setBackColor(0xC8D0D4);
    button->setBackOver(0xC8D0D4);
    button->setForeColor(0);
    button->setForeOver(0);
    button->setMaskColor(0xC0C0C0);
    button->setUseMaskColor(true);
    button->setPicturePosition(0);
    button->setPictureNormal(QPixmap(QStringLiteral(":/panels/") + picture + QStringLiteral(".png")));
    button->setToolTip(toolTip);
    button->setGeometry(left, ButtonTop, ButtonSize, ButtonSize);
    // button() looks up by this name; a name not inserted here returns null.
    m_buttons.insert(name, button);
    return button;
}

void ucJobs::ApplicationStart(OvelInterface::Application *thisApp)
{
    // The IPlugin path: the panel attaches to the application instead of a window.
    attachToApplication(thisApp);
}

void ucJobs::ApplicationEnd(OvelInterface::Application *)
{
}

QString ucJobs::PlugInName()
{
    return libraryName();
}

QString ucJobs::PlugInVersion()
{
    return libraryVersion();
}

void ucJobs::initPanel()
{
    // Both colours come from the session before the first refresh paints the strip and rows.
    BackColorStart = sessionColor(QStringLiteral("BackColorStart"));
    BackColorEnd = sessionColor(QStringLiteral("BackColorEnd"));
}

void ucJobs::buildColumns()
{
    struct Header { const char16_t *text; int width; };
    // Nine headers, in the order of the Column enum. The first, of width 0, is the key column; it
    // keeps its default width and is hidden.
    static const Header headers[] = {{u"", 0}, {u"Index", 50}, {u"Aktiv", 40}, {u"Filter", 40},
                                     {u"Tabelle (Quelle)", 100}, {u"Beschreibung", 250}, {u"Tabelle (Ziel)", 100},
                                     {u"Ausführen", 80}, {u"Prüfergebnis", 300}};
    // clear() drops every item and header, and the headers are set again below. The rows are also
    // cleared, so each rebuild starts from an empty grid.
    m_grid->clear();
    m_grid->clearSpans();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(int(std::size(headers)));
    for (int column = 0; column < int(std::size(headers)); ++column) {
        auto *header = new QTableWidgetItem(QString::fromUtf16(headers[column].text));
        header->setTextAlignment(Qt::AlignCenter);
        m_grid->setHorizontalHeaderItem(column, header);
        if (headers[column].width > 0)
            m_grid->setColumnWidth(column, headers[column].width);
    }
    m_grid->setColumnHidden(ColKey - 1, true);
    // The key column is back at ColKey after every rebuild; currentJobNumber and fillRow read it
    // from here.
    m_keyColumn = ColKey;
}

void ucJobs::RefreshGrid()
{
    // Uses the grid's selection, not m_currentRow, and turns it into a row counted from 1.
    refreshAt(m_grid->currentRow() + 1);
}

void ucJobs::refreshAt(int row)
{
    // The row stays the current one across the rebuild, clamped to the new length.
    m_currentRow = row;
    // Row 0 or less starts at 1; the clamp to the row count comes after the rows are built.
    if (m_currentRow <= 0)
        m_currentRow = 1;
    QPalette strip = m_toolStrip->palette();
    strip.setColor(QPalette::Window, colorFromOle(BackColorStart));
    m_toolStrip->setPalette(strip);

    m_grid->setUpdatesEnabled(false);
    // Blocks itemSelectionChanged during the rebuild, which would otherwise overwrite m_currentRow
    // with the emptied grid's -1 + 1.
    const QSignalBlocker quiet(m_grid);
    buildColumns();
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, colorFromOle(BackColorStart));
    palette.setColor(QPalette::Window, colorFromOle(BackColorStart));
    m_grid->setPalette(palette);
    // Before Init there is no converter: the list stays empty.
    if (CConverter *c = converter()) {
        CJobs *jobs = c->Jobs();
        const int count = jobs->Count();
        m_grid->setRowCount(count);
        // Jobs are fetched by their position from 1, so grid row r - 1 holds the job at position
        // r.
        for (int row = 1; row <= count; ++row)
            fillRow(row, *jobs->Item(vb::Variant(qint32(row))));
    }
    // Widths are fitted after all rows exist, since fitColumns measures every cell.
    fitColumns();
    m_grid->setUpdatesEnabled(true);

    // For example, a current row of 5 after a delete that leaves 4 rows becomes 4. With no rows it
    // becomes 0, selectRow does nothing and SetButtons disables the row buttons.
    if (m_currentRow > m_grid->rowCount())
        m_currentRow = m_grid->rowCount();
    selectRow(m_currentRow);
    SetButtons();
}

void ucJobs::fillRow(int row, CJob &job)
{
    // Grid rows are from 0, job rows from 1.
    const int r = row - 1;
    m_grid->setItem(r, ColIndex - 1, cell(QString::number(job.Index), Qt::AlignRight | Qt::AlignVCenter));
    QTableWidgetItem *active = cell({}, Qt::AlignCenter);
    // Enabled or not, the "Aktiv" cell shows a picture; ItemValueRole is not set here.
    setPicture(active, job.Enabled ? CheckedKey : UncheckedKey);
    active->setToolTip(job.Enabled ? QStringLiteral("Aktiv") : QStringLiteral("Nicht aktiv"));
    m_grid->setItem(r, ColActive - 1, active);
    QTableWidgetItem *filter = cell({}, Qt::AlignCenter);
    // A filtered source shows the "Error" picture in the Filter cell; otherwise it stays empty.
    if (job.JobSource() && job.JobSource()->Filtered)
        setPicture(filter, ErrorKey);
    m_grid->setItem(r, ColFilter - 1, filter);
    m_grid->setItem(r, ColSource - 1, cell(job.JobSource() ? job.JobSource()->ItemObjectName() : QString()));
    QTableWidgetItem *caption = cell(job.Caption);
    QFont bold(QStringLiteral("Tahoma"), 8);
    bold.setBold(true);
    caption->setFont(bold);
    caption->setToolTip(job.Caption);
    m_grid->setItem(r, ColCaption - 1, caption);
    m_grid->setItem(r, ColDest - 1, cell(job.JobDest() ? job.JobDest()->ItemObjectName() : QString()));
    QTableWidgetItem *check = cell();
    // A failed check writes its message as text, picture and tooltip. A job that passes leaves the
    // cell empty, which fitColumns treats as an empty column.
    if (!job.Validate) {
        check->setText(job.ValidateError);
        setPicture(check, ErrorKey);
        check->setToolTip(job.ValidateError);
    }
    m_grid->setItem(r, ColCheck - 1, check);
    m_grid->setItem(r, ColTrigger - 1, cell(job.TriggerTypeToString()));
    // The job's key in the hidden column is what currentJobNumber later parses as the job's
    // position.
    m_grid->setItem(r, m_keyColumn - 1, cell(job.Key));
    colourRow(r, row);
}

void ucJobs::colourRow(int gridRow, int number)
{
    // Even numbers take BackColorStart and odd ones BackColorEnd: row 1 is End, row 2 Start. Cells
    // without an item stay uncoloured.
    const QColor background = colorFromOle(number % 2 == 0 ? BackColorStart : BackColorEnd);
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        if (QTableWidgetItem *item = m_grid->item(gridRow, column))
            item->setBackground(background);
    }
}

void ucJobs::fitColumns()
{
    const QHeaderView *header = m_grid->horizontalHeader();
    // Room on both sides of the text, from the style's focus frame margin.
    const int padding = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1) + 2;
    const int iconWidth = m_grid->iconSize().isValid() ? m_grid->iconSize().width()
                                                       : m_grid->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_grid);
    const auto contentWidth = [&](int column) {
        int widest = 0;
        for (int row = 0; row < m_grid->rowCount(); ++row) {
            const QTableWidgetItem *item = m_grid->item(row, column - 1);
            if (!item)
                continue;
            // Cells with their own font, such as the bold caption, are measured in it; the rest in
            // the grid's font.
            const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : m_grid->font();
            int width = QFontMetrics(font).horizontalAdvance(item->text()) + padding;
            // A cell with a picture needs the icon's width and another padding.
            if (!item->icon().isNull())
                width += iconWidth + padding;
            widest = std::max(widest, width);
        }
        return widest;
    };
    const auto fit = [&](int column, int least, int most) {
        const int wanted = std::max(header->sectionSizeHint(column - 1), contentWidth(column));
        // std::max keeps the upper bound at least the lower one, as std::clamp requires. For
        // Caption, a wanted 600 becomes 520 and a wanted 100 becomes 250.
        m_grid->setColumnWidth(column - 1, std::clamp(wanted, least, std::max(least, most)));
    };
    // Equal bounds fix these columns at their header widths whatever they hold.
    fit(ColIndex, 50, 50);
    fit(ColActive, 40, 40);
    fit(ColFilter, 40, 40);
    fit(ColSource, 100, MaxNameWidth);
    fit(ColCaption, 250, MaxCaptionWidth);
    fit(ColDest, 100, MaxNameWidth);
    fit(ColTrigger, 80, MaxNameWidth);
    // Stops at the first check cell with text.
    bool anyCheck = false;
    for (int row = 0; row < m_grid->rowCount() && !anyCheck; ++row) {
        const QTableWidgetItem *item = m_grid->item(row, ColCheck - 1);
        anyCheck = item && !item->text().isEmpty();
    }
    if (anyCheck)
        fit(ColCheck, 300, MaxCheckWidth);
    else
        m_grid->setColumnWidth(ColCheck - 1, header->sectionSizeHint(ColCheck - 1));
}

void ucJobs::selectRow(int row)
{
    // Rows out of range, including 0 for none, leave the selection as it is.
    if (row < 1 || row > m_grid->rowCount())
        return;
    // Blocked so that setting the selection here does not feed back into m_currentRow; callers set
    // that themselves.
    const QSignalBlocker quiet(m_grid);
    m_grid->setCurrentCell(row - 1, ColIndex - 1);
    m_grid->selectRow(row - 1);
}

void ucJobs::SetButtons()
{
    const int rows = m_grid->rowCount();
    const bool hasConverter = converter() != nullptr;
    // The model's job count, not the grid's rows, decides the select and deselect buttons.
    const int jobs = hasConverter ? converter()->Jobs()->Count() : 0;
    const bool current = hasConverter && m_currentRow > 0 && m_currentRow <= rows;
    button(QStringLiteral("vkButtonNew"))->setEnabled(hasConverter);
    button(QStringLiteral("vkButtonEdit"))->setEnabled(current);
    // Moving up needs a row above, and moving down a row below; a single row enables neither.
    button(QStringLiteral("vkButtonMoveUp"))->setEnabled(current && m_currentRow > 1);
    button(QStringLiteral("vkButtonMoveDown"))->setEnabled(current && m_currentRow < rows);
    button(QStringLiteral("vkButtonDelete"))->setEnabled(current);
    button(QStringLiteral("cmdSelectAll"))->setEnabled(jobs > 0);
    button(QStringLiteral("cmdDeselectAll"))->setEnabled(jobs > 0);
}

int ucJobs::currentJobNumber() const
{
    // Out-of-range rows, and a key that is missing or does not parse as a number (such as
    // GroupKey), give 0.
    if (m_currentRow < 1 || m_currentRow > m_grid->rowCount())
        return 0;
    const QTableWidgetItem *key = m_grid->item(m_currentRow - 1, m_keyColumn - 1);
    return key ? key->text().toInt() : 0;
}

void ucJobs::JobNew()
{
    // The error is caught by guarded and shown like any other failure.
    if (!converter())
        throw vb::Error(vb::ObjectVariableNotSet);
    // 0 when nothing is current.
    const int after = currentJobNumber();
    const QString answer = askJobEditor(*converter(), -1, after);
    if (answer == QLatin1String("OK")) {
        // The converter has put the new job right after the current one (first in an empty
        // list or without a current row); the list shows it selected.
        refreshAt(after + 1);
    } else if (answer != QLatin1String("CANCEL")) {
        // Any answer besides "OK" and "CANCEL" is an error report from the editor.
        ui::prompts().msgBox(answer, ui::vbOKOnly, QString(), this);
    }
}

void ucJobs::JobEdit()
{
    // A group header row stands for no job.
    if (m_currentRow == 0 || !converter() || currentJobNumber() == 0)
        return;
    // The job is looked up again by its key, not by the grid row.
    const QString answer = askJobEditor(*converter(), currentJobNumber(), -1);
    if (answer == QLatin1String("OK"))
        RefreshGrid();
    else if (answer != QLatin1String("CANCEL"))
        ui::prompts().msgBox(answer, ui::vbOKOnly, QString(), this);
    // Relayed after any answer, so the form sees edits and cancels alike.
    relay(QStringLiteral("vkButtonEdit"));
}

void ucJobs::JobMoveDown()
{
    const int job = currentJobNumber();
    // A last row or no job number stops the move.
    if (!converter() || job < 1 || m_currentRow >= m_grid->rowCount())
        return;
    // Positions are from 1; the selection follows the job down to its new row.
    converter()->Jobs()->MoveJob(job, job + 1);
    refreshAt(m_currentRow + 1);
}

void ucJobs::JobMoveUp()
{
    const int job = currentJobNumber();
    // The first job cannot move up.
    if (!converter() || job < 2 || m_currentRow <= 1)
        return;
    converter()->Jobs()->MoveJob(job, job - 1);
    refreshAt(m_currentRow - 1);
}

void ucJobs::JobDelete()
{
    const int job = currentJobNumber();
    if (!converter() || job < 1)
        return;
    // Anything but Yes leaves the list unchanged.
    if (ui::prompts().msgBox(QStringLiteral("Möchten Sie wirklich diese Aufgabe löschen !"),
                             ui::vbYesNo | ui::vbQuestion, QString(), this) != ui::vbYes)
        return;
    converter()->Jobs()->Remove(vb::Variant(qint32(job)));
    // The current row is kept and clamped, so the job that moves into the deleted row's place is
    // selected, or the new last one.
    RefreshGrid();
}

void ucJobs::toggleCheck(int column)
{
    // Only the "Filter" cell of the selected row toggles, and only what it shows: the job
    // itself changes in the job editor, and the next refresh shows its Filter picture again.
    if (column != ColFilter)
        return;
    QTableWidgetItem *item = m_grid->item(m_grid->currentRow(), ColFilter - 1);
    const QTableWidgetItem *key = m_grid->item(m_grid->currentRow(), m_keyColumn - 1);
    if (!item || !key || key->text() == GroupKey)
        return;
    // A cell with no stored value reads as 0, so the first click shows it checked.
    const bool checked = item->data(ItemValueRole).toInt() == 0;
    setPicture(item, checked ? CheckedKey : UncheckedKey);
    item->setData(ItemValueRole, checked ? 1 : 0);
}

void ucJobs::relay(const QString &buttonName)
{
    if (ExtendableForm *form = extendableForm()) {
        // The strip's own button is passed along, for the form to tell which one was clicked.
        try {
            form->ToolbarClicked(QStringLiteral("drConverter"), button(buttonName));
        } catch (...) {
            // Relay failures are only logged, not shown, so a form's failure does not interrupt
            // the panel.
            qWarning().noquote() << common::CaughtErrorText(QStringLiteral("Relay ") + buttonName);
            vb::PendingError::clear();
        }
    }
}

void ucJobs::guarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        const QString report = common::CaughtErrorText(QString());
        vb::PendingError::clear();
        ui::prompts().msgBox(report, ui::vbOKOnly | ui::vbCritical, QString(), this);
    }
}


bool ucJobs::eventFilter(QObject *watched, QEvent *event)
{
    // Only clicks on no cell are handled here; double clicks on cells come through
    // cellDoubleClicked, so a job is not edited twice.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick
        && !m_grid->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid())
        guarded([this] { JobEdit(); });
    // The event always goes on to the base filter and the viewport.
    return PanelControl::eventFilter(watched, event);
}

void ucJobs::resizeEvent(QResizeEvent *event)
{
    PanelControl::resizeEvent(event);
    m_toolStrip->setGeometry(0, 0, width(), ToolStripHeight);
    // The grid is sized only when the control has an area, and is kept below the strip inset by
    // Margin on the right and bottom.
    if (width() > 0 && height() > 0)
        m_grid->setGeometry(0, ToolStripHeight, qMax(0, width() - Margin), qMax(0, height() - ToolStripHeight - Margin));
}

} // namespace panels
