// The column mapping: the source columns switched on or off and renamed, the assignment
// of source to target columns, and the script generated from it.

#include "converter/dialogs/PlainText_p.h"
#include "converter/dialogs/frmJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "button/vkButton.h"
#include "common/StringHelpers.h"
#include "converter/dialogs/JobGrid_p.h"
#include "converter/dialogs/frmJob_p.h"
#include "converter/model/CConverter.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "platform/ui/PromptService.h"

using namespace converter;

namespace {

// The column numbers are 1-based. AssignmentColumn and TargetNameColumn index the target mapping
// grid, while NameColumn, ChoiceColumn and DisplayNameColumn index the source fields grid.
// TargetNameColumn and NameColumn are both 2, but they belong to different grids.
constexpr int AssignmentColumn = 1;
constexpr int TargetNameColumn = 2;
constexpr int NameColumn = 2;
constexpr int ChoiceColumn = 3;
constexpr int DisplayNameColumn = 4;

} // namespace

void frmJob::connectMapping()
{
    JobEditorUi &u = *m_ui;
    // Each button's Click runs its handler through guarded with a step name. The std::function is
    // copied into the connection, so the temporary lambdas passed below can go away.
    auto onClick = [this](vkButton *button, const QString &step, const std::function<void()> &handler) {
        connect(button, &vkButton::Click, this, [this, step, handler] { guarded(step, handler); });
    };
    onClick(u.cmdCopySourceColumn2TargetColumn, QStringLiteral("Spalte zuweisen"), [this] { assignSelectedSource(); });
    onClick(u.cmdCopyAllSourceColumn2AllTargetColumn, QStringLiteral("Alle Spalten zuweisen"),
            [this] { assignAllByPosition(); });
    onClick(u.cmdClearTargetColumn, QStringLiteral("Zuweisung löschen"), [this] { clearSelectedAssignment(true); });
    onClick(u.cmdClearAllTargetColumn, QStringLiteral("Alle Zuweisungen löschen"), [this] { clearAllAssignments(); });
    connect(u.GridFieldMergeSource, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded(QStringLiteral("Spalte zuweisen"), [this] { assignSelectedSource(); }); });
    connect(u.GridFieldMergeTarget, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded(QStringLiteral("Zuweisung löschen"), [this] { clearSelectedAssignment(false); }); });
    connect(u.GridSourceFields, &QTableWidget::cellPressed, this, [this] {
        // A press made with the right mouse button held does not toggle the choice cell.
        if (QGuiApplication::mouseButtons() & Qt::RightButton)
            return;
        guarded(QStringLiteral("Spaltenauswahl"), [this] { onSourceFieldsPressed(); });
    });
    connect(u.GridSourceFields, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        // Qt's 0-based row and column become the grid's 1-based numbers, so a double-click on the
        // fourth column starts an edit of column 4.
        guarded(QStringLiteral("Bezeichnung"), [&] { startDisplayNameEdit(row + 1, column + 1, QChar()); });
    });
    onListClick(u.cboScriptLanguage, QStringLiteral("Scriptsprache"), [this] { onScriptLanguageClick(); });
}

// Rebuilds the target grid with one row per target column, and resets m_rebuildTargetColumns,
// which startDisplayNameEdit sets.
void frmJob::InitTargetColumns()
{
    m_rebuildTargetColumns = false;
    JobGrid *grid = m_ui->GridFieldMergeTarget;
    grid->clearRows();
    const auto &columns = target()->Columns()->Columns();
    grid->setRows(int(columns.count()));
    int row = 0;
    for (const CJobItemColumn *column : columns) {
        ++row;
        const CJobItemColumn *sourceColumn = source()->ColumnByTargetName(column->SourceColumn);
        // An assignment is shown only if the source column is found by that name and is visible.
        // GenerateScript copies the grid back into the model, so a later run empties the
        // SourceColumn of a target column assigned to a hidden source column.
        if (sourceColumn && sourceColumn->Visible)
            grid->setCellText(row, AssignmentColumn, column->SourceColumn, true);
        grid->setCellText(row, TargetNameColumn, column->TargetColumn, true);
    }
}

QString frmJob::GenerateScript(QString &error)
{
    JobEditorUi &u = *m_ui;
    // Any check state other than unchecked, including partly checked, leaves the user's script
    // untouched and returns an empty string.
    if (u.CheckScriptUserDefined->checkState() != Qt::Unchecked)
        return QString();
    if (!CheckTargetFields()) {
        setBoxText(u.EditScript, QStringLiteral("Fehler in Script:\r\n\tEs wurden keine Zielfelder definiert !\r\n\r\n"));
        return QString();
    }
    // Every row is checked before the model is touched: a row whose target column is
    // missing is reported, and the mapping stays as it was.
    const JobGrid *grid = u.GridFieldMergeTarget;
    // targets holds the target columns in row order, so row r uses targets.at(r - 1).
    QList<CJobItemColumn *> targets;
    for (int row = 1; row <= grid->rows(); ++row) {
        const QString targetName = grid->cellText(row, TargetNameColumn);
        CJobItemColumn *column = target()->ColumnByTargetName(targetName);
        if (!column) {
            ui::prompts().msgBox(QStringLiteral("Die Zielspalte [") + targetName
                                     + QStringLiteral("] konnte nicht ermittelt werden."),
                                 ui::vbOKOnly | ui::vbCritical, QStringLiteral("Script generieren"), this);
            return QString();
        }
        targets.append(column);
    }
    for (int row = 1; row <= grid->rows(); ++row) {
        CJobItemColumn *column = targets.at(row - 1);
        column->SourceColumn = grid->cellText(row, AssignmentColumn);
        column->TargetColumn = grid->cellText(row, TargetNameColumn);
        // The display name of each target column is set to its target name.
        column->DisplayName = column->TargetColumn;
    }
    const QString script = m_job->GenerateScript(error);
    setBoxText(u.EditScript, script);
    return script;
}

void frmJob::assignSelectedSource()
{
    JobEditorUi &u = *m_ui;
    JobGrid *offered = u.GridFieldMergeSource;
    if (offered->rows() == 0 || offered->columnCount() == 0)
        return;
    // A missing row or column is clamped to 1. For example, selected row 0 and column 3 becomes
    // cell (1, 3).
    if (offered->selectedRow() < 1 || offered->selectedColumn() < 1)
        offered->selectCell(qMax(offered->selectedRow(), 1), qMax(offered->selectedColumn(), 1));
    const QString text = offered->cellText(offered->selectedRow(), offered->selectedColumn());
    // The source column text goes into the selected row of the target grid. Without a selected
    // target row, the user gets a message and nothing changes.
    const int row = u.GridFieldMergeTarget->selectedRow();
    if (row < 1) {
        ui::prompts().msgBox(QStringLiteral("Um Spalten von der Quelltabelle in die Zieltabelle zu kopieren, \r\n"
                                            "markieren Sie bitte zuerst eine Spalte in der Liste der Zielfelder"),
                             ui::vbOKOnly, QString(), this);
        return;
    }
    u.GridFieldMergeTarget->setCellText(row, AssignmentColumn, text, true);
    QString error;
    GenerateScript(error);
}

void frmJob::assignAllByPosition()
{
    JobEditorUi &u = *m_ui;
    // Pairs the rows by position up to the shorter grid. With 5 source rows and 3 target rows,
    // target rows 1 to 3 get source rows 1 to 3.
    const int rows = qMin(u.GridFieldMergeSource->rows(), u.GridFieldMergeTarget->rows());
    for (int row = 1; row <= rows; ++row)
        u.GridFieldMergeTarget->setCellText(row, AssignmentColumn, u.GridFieldMergeSource->cellText(row, 1), true);
    QString error;
    GenerateScript(error);
}

// The double-click path passes false and does not regenerate the script. The button path passes
// true.
void frmJob::clearSelectedAssignment(bool regenerate)
{
    JobGrid *grid = m_ui->GridFieldMergeTarget;
    if (grid->rows() == 0)
        return;
    // With no row selected, the first row is selected and its assignment is cleared.
    if (grid->selectedRow() < 1)
        grid->selectCell(1, 1);
    grid->setCellText(grid->selectedRow(), AssignmentColumn, QString());
    if (regenerate) {
        QString error;
        GenerateScript(error);
    }
}

void frmJob::clearAllAssignments()
{
    JobGrid *grid = m_ui->GridFieldMergeTarget;
    for (int row = 1; row <= grid->rows(); ++row)
        grid->setCellText(row, AssignmentColumn, QString());
    QString error;
    GenerateScript(error);
}

// Every target row assigned to the given name, as compared by StrEqual, loses its assignment, and
// the script is then regenerated.
void frmJob::RemoveSourceColumnMapping(const QString &column)
{
    JobGrid *grid = m_ui->GridFieldMergeTarget;
    for (int row = 1; row <= grid->rows(); ++row) {
        if (common::StrEqual(grid->cellText(row, AssignmentColumn), column))
            grid->setCellText(row, AssignmentColumn, QString());
    }
    QString error;
    GenerateScript(error);
}

// A press on the choice cell flips it: 0 becomes 1 and the check picture, any other value becomes
// 0 and the empty box. Every press, even outside that cell, then regenerates the script and
// rebuilds the target grid.
void frmJob::onSourceFieldsPressed()
{
    JobGrid *grid = m_ui->GridSourceFields;
    const int row = grid->selectedRow();
    if (grid->selectedColumn() == ChoiceColumn && row >= 1) {
        CJobItemColumn *column = source()->ColumnByName(grid->cellText(row, NameColumn));
        if (grid->cellValue(row, ChoiceColumn) != 0) {
            grid->setCellPicture(row, ChoiceColumn, QStringLiteral("OKUnChecked"));
            grid->setCellValue(row, ChoiceColumn, 0);
            if (column)
                column->Visible = false;
            // Assignments hold display names, which commitDisplayName keeps equal to the target
            // name, so they are removed by the display name column rather than by the column name.
            RemoveSourceColumnMapping(grid->cellText(row, DisplayNameColumn));
        } else {
            grid->setCellPicture(row, ChoiceColumn, QStringLiteral("OKChecked"));
            grid->setCellValue(row, ChoiceColumn, 1);
            if (column)
                column->Visible = true;
        }
        grid->viewport()->update();
    }
    QString error;
    GenerateScript(error);
    InitTargetColumns();
}

// Opens the in-place editor only over a display-name cell inside the grid's rows.
void frmJob::startDisplayNameEdit(int row, int column, QChar typed)
{
    JobEditorUi &u = *m_ui;
    JobGrid *grid = u.GridSourceFields;
    if (column != DisplayNameColumn || row < 1 || row > grid->rows())
        return;
    grid->selectCell(row, column);
    m_editedRow = row;
    QLineEdit *editor = u.EditGridSourceColumns;
    const QString old = grid->cellText(row, column);
    // A key that starts the edit goes in front of the old text, and the old text is selected so
    // the next key replaces it. For example, typing 'x' on "Kunde" gives "xKunde" with "Kunde"
    // selected.
    if (!typed.isNull()) {
        editor->setText(typed + old);
        editor->setSelection(1, old.size());
    } else {
        editor->setText(old);
        editor->selectAll();
    }
    editor->setFont(grid->font());
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, grid->palette().color(QPalette::Base));
    editor->setPalette(palette);
    // The model is 0-based, so cell (row, column) is model index (row - 1, column - 1).
    editor->setGeometry(grid->visualRect(grid->model()->index(row - 1, column - 1)));
    m_editingDisplayName = true;
    editor->show();
    editor->raise();
    editor->setFocus();
    m_rebuildTargetColumns = true;
}

// Returns true when the key is taken by the name editor, false when it should be handled normally.
bool frmJob::handleDisplayNameKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Tab: case Qt::Key_Up: case Qt::Key_Down:
        commitDisplayName(event->key());
        return true;
    case Qt::Key_Escape:
        endDisplayNameEdit();
        return true;
    default:
        return false;
    }
}

// Writes the typed name to the cell, then to the source column, and renames every assignment of
// its former target name. The EndEdit destructor calls endDisplayNameEdit on each of the three
// ways out of this method.
void frmJob::commitDisplayName(int key)
{
    JobEditorUi &u = *m_ui;
    JobGrid *grid = u.GridSourceFields;
    const int row = m_editedRow;
    const QString text = u.EditGridSourceColumns->text();
    grid->setCellText(row, DisplayNameColumn, text);
    // The edit ends before the messages, so that the refresh runs once whatever follows.
    struct EndEdit
    {
        frmJob *dialog;
        ~EndEdit() { dialog->endDisplayNameEdit(); }
    } end{this};
    const QString name = grid->cellText(row, NameColumn);
    CJobItemColumn *column = source()->ColumnByName(name);
    const QString title = m_converter ? m_converter->ProductName() : QString();
    if (!column) {
        ui::prompts().msgBox(QStringLiteral("Die Quellspalte ") + name + QStringLiteral(" konnte nicht ermittelt werden."),
                             ui::vbOKOnly | ui::vbCritical, title, this);
        return;
    }
    // The display name is the name under which the column is read and assigned: the
    // column's target name and every assignment of it follow, so that none is lost.
    const QString former = column->TargetColumn;
    column->DisplayName = text;
    column->TargetColumn = text;
    for (CJobItemColumn *targetColumn : target()->Columns()->Columns()) {
        if (!former.isEmpty() && common::StrEqual(targetColumn->SourceColumn, former))
            targetColumn->SourceColumn = text;
    }
    JobGrid *assignments = u.GridFieldMergeTarget;
    for (int r = 1; r <= assignments->rows(); ++r) {
        if (!former.isEmpty() && common::StrEqual(assignments->cellText(r, AssignmentColumn), former))
            assignments->setCellText(r, AssignmentColumn, text, true);
    }
    // The target column is looked up by the source column's name, and if it is not found only a
    // message results.
    if (!target()->ColumnByName(name)) {
        ui::prompts().msgBox(QStringLiteral("Die Zielspalte ") + name + QStringLiteral(" konnte nicht ermittelt werden."),
                             ui::vbOKOnly | ui::vbCritical, title, this);
        return;
    }
    // Up and Down then move to the neighbouring row's name cell; Return, Enter and Tab leave the
    // selection on the edited row.
    if (key == Qt::Key_Up)
        grid->selectCell(row - 1, DisplayNameColumn);
    else if (key == Qt::Key_Down)
        grid->selectCell(row + 1, DisplayNameColumn);
}

void frmJob::onDisplayNameLeft()
{
    // Leaving the box without Enter, Tab, Up or Down drops the text.
    endDisplayNameEdit();
}

// The m_editingDisplayName check makes a second call, such as a commit followed by losing focus,
// return at once, so the refresh runs once per edit.
void frmJob::endDisplayNameEdit()
{
    if (!m_editingDisplayName)
        return;
    m_editingDisplayName = false;
    JobEditorUi &u = *m_ui;
    // Hiding the focused editor lets the grid move its current cell; it stays where it was.
    JobGrid *grid = u.GridSourceFields;
    const int row = grid->selectedRow();
    const int column = grid->selectedColumn();
    grid->setFocus();
    u.EditGridSourceColumns->hide();
    grid->selectCell(row, column);
    bool reload = false;
    // The source is reloaded before the target grid is rebuilt, and the grid is rebuilt before
    // GenerateScript reads it back into the model.
    ReloadSourceDB(reload);
    InitTargetColumns();
    QString error;
    GenerateScript(error);
}

void frmJob::onScriptLanguageClick()
{
    if (m_loading)
        return;
    // Stores the item data: 1 for VB-Script or 2 for Java-Script, as filled in by buildPages.
    // Changes made while the dialog loads are ignored.
    m_job->ScriptLanguage = m_ui->cboScriptLanguage->currentData().toInt();
    QString error;
    GenerateScript(error);
}
