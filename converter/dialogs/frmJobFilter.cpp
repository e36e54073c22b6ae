// The three filter rows of the source page: the job's stored filters into the rows and
// back, the rules that keep a row consistent, and filtering on and off.

#include "converter/dialogs/frmJob.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "button/vkButton.h"
#include "common/WindowControls.h"
#include "converter/dialogs/frmJob_p.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"

using namespace converter;

namespace {

// One entry of the operator list: the German text shown in a row's operator box, and the filter
// type stored as that item's data. SaveFilter writes the data back to the job, and InitFilter
// looks the item up by that data.
struct Operator
{
    const char *text;
    int type;
};

// The order of this table is the order of each operator box. For Outlook jobs InitFilter leaves
// out the first two entries, jftLike and jftNotLike, so the same type can sit at a different
// position depending on the job type.
const Operator operators[] = {
    {"enthält", jftLike},           {"enthält nicht", jftNotLike},  {"ist gleich", jftEqual},
    {"ist nicht gleich", jftNotEqual}, {"ist kleiner als", jftLess}, {"ist kleiner oder gleich", jftLessEqual},
    {"ist größer", jftGreater},     {"ist größer oder gleich", jftGreaterEqual},
};

} // namespace

// The index is captured by value, so each row's and/or box and column box run the row rules for
// their own row only.
void frmJob::connectFilter()
{
    JobEditorUi &u = *m_ui;
    for (int i = 0; i < 3; ++i) {
        onListClick(u.filterRows[i].andOr, QStringLiteral("Filter"), [this, i] { onFilterAndOrChanged(i); });
        onListClick(u.filterRows[i].column, QStringLiteral("Filter"), [this, i] { onFilterColumnChanged(i); });
    }
    connect(u.OptionFilterOn, &QRadioButton::toggled, this, [this](bool on) {
        // Only the switch to checked acts. setFilterOn unchecks the other button by hand, and the
        // toggled(false) signal that this raises must not start a second change.
        if (on)
            guarded(QStringLiteral("Filter"), [this] { setFilterOn(true); });
    });
    connect(u.OptionFilterOff, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded(QStringLiteral("Filter"), [this] { setFilterOn(false); });
    });
    connect(u.cmdClearFilter, &vkButton::Click, this,
            [this] { guarded(QStringLiteral("Filter leeren"), [this] { onClearFilter(); }); });
}

// Rebuilds all three rows from the source job item. Each column box gets an empty first entry and
// then every column name. Choosing that empty entry is what makes onFilterColumnChanged clear the
// row.
void frmJob::InitFilter()
{
    JobEditorUi &u = *m_ui;
    for (FilterRowControls &row : u.filterRows) {
        row.column->clear();
        row.column->addItem(QString());
        row.value->clear();
    }
    // Outlook sources get no "contains" and "contains not" operators; every other job type gets
    // all eight.
    const bool outlook = source()->JobType() == jitOutlook;
    for (FilterRowControls &row : u.filterRows) {
        row.op->clear();
        for (const Operator &op : operators) {
            if (outlook && (op.type == jftLike || op.type == jftNotLike))
                continue;
            row.op->addItem(QString::fromUtf8(op.text), op.type);
        }
        // No operator is preselected, and SaveFilter drops a row whose operator index is below
        // zero.
        row.op->setCurrentIndex(-1);
    }
    for (const CJobItemColumn *column : source()->Columns()->Columns()) {
        for (FilterRowControls &row : u.filterRows)
            row.column->addItem(column->Name);
    }
    for (FilterRowControls &row : u.filterRows)
        row.column->setCurrentIndex(-1);
    // The editor has three rows; further filters of a project written elsewhere are kept
    // in the job as long as the rows are not saved.
    int index = 0;
    // Stored filters fill the rows in their stored order: the first goes to row 0, the second to
    // row 1, and so on.
    for (const CJobItemFilter *filter : source()->Filters()->Filters()) {
        if (index >= 3)
            break;
        FilterRowControls &row = u.filterRows[index++];
        row.andOr->setCurrentIndex(common::FindListItemByText(filter->AndOr, row.andOr));
        row.column->setCurrentIndex(common::FindListItemByText(filter->Column, row.column));
        // The operator is found by its type in the item data rather than by its text, because the
        // text's position in the list depends on whether the Outlook entries were left out.
        row.op->setCurrentIndex(common::FindListItemByData(filter->FilterType, row.op));
        row.value->setText(filter->Value);
    }
}

// Replaces the job's whole filter list with the complete rows. A row lacking a joiner, column or
// operator, or with an empty value, is skipped without a message. Choosing the blank third joiner
// entry still counts as a selection (index 2), which is why an empty joiner text is turned into
// AND below.
void frmJob::SaveFilter()
{
    JobEditorUi &u = *m_ui;
    CJobItemFilters *filters = source()->Filters();
    filters->Clear();
    for (const FilterRowControls &row : u.filterRows) {
        if (row.andOr->currentIndex() < 0 || row.column->currentIndex() < 0 || row.op->currentIndex() < 0
            || row.value->text().isEmpty()) {
            continue;
        }
        CJobItemFilter *filter = filters->Add();
        // Two conditions are never joined by nothing.
        filter->AndOr = row.andOr->currentText().isEmpty() ? QStringLiteral("AND") : row.andOr->currentText();
        filter->Column = row.column->currentText();
        filter->FilterType = row.op->currentData().toInt();
        filter->Value = row.value->text();
        // The field type is looked up from the chosen column's name each time the filters are
        // saved.
        filter->FieldType = source()->GetColumnFieldType(filter->Column);
    }
}

void frmJob::clearFilterRow(int index, bool withAndOr)
{
    // The changes made here would run the row rules again; they are all made here.
    if (m_clearingFilterRow)
        return;
    // m_clearingFilterRow is held through FlagGuard for the rest of this method.
    FlagGuard clearing(m_clearingFilterRow);
    FilterRowControls &row = m_ui->filterRows[index];
    if (withAndOr)
        row.andOr->setCurrentIndex(-1);
    row.column->setCurrentIndex(-1);
    row.op->setCurrentIndex(-1);
    row.value->clear();
    // Whichever row was cleared, the first row's joiner goes back to AND, index 0. This also holds
    // when row 0 itself was cleared with its joiner: it still ends on AND.
    m_ui->filterRows[0].andOr->setCurrentIndex(0);
}

// Choosing the blank joiner empties the row's column, operator and value, but leaves the blank
// joiner selected.
void frmJob::onFilterAndOrChanged(int row)
{
    if (m_ui->filterRows[row].andOr->currentText().isEmpty())
        clearFilterRow(row, false);
}

// Choosing the blank column empties the whole row, joiner included.
void frmJob::onFilterColumnChanged(int row)
{
    if (m_ui->filterRows[row].column->currentText().isEmpty())
        clearFilterRow(row, true);
}

// The m_loading check makes this a no-op while the dialog loads. The setChecked calls below raise
// toggled again and come back into this method.
void frmJob::setFilterOn(bool on)
{
    if (m_loading)
        return;
    FlagGuard loading(m_loading);
    JobEditorUi &u = *m_ui;
    u.panelFilter->setEnabled(on);
    source()->Filtered = on;
    (on ? u.OptionFilterOff : u.OptionFilterOn)->setChecked(false);
    (on ? u.OptionFilterOn : u.OptionFilterOff)->setChecked(true);
}

// Clears the three rows with their joiners, then turns filtering off.
void frmJob::onClearFilter()
{
    for (int i = 0; i < 3; ++i)
        clearFilterRow(i, true);
    setFilterOn(false);
    JobEditorUi &u = *m_ui;
    // Also while the dialog is loading: the net result is always filtering off.
    u.panelFilter->setEnabled(false);
    source()->Filtered = false;
    u.OptionFilterOn->setChecked(false);
    u.OptionFilterOff->setChecked(true);
}
