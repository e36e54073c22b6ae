// The pages of the job editor: source and target objects, the mapping, the filter rows,
// the settings, the large text editor and the data preview.

#include "converter/dialogs/JobEditorFixture.h"

#include <QLabel>

#include "converter/model/CDatabaseObjects.h"

namespace {

// ---- Source and target objects.

TEST_F(JobEditorTest, MissingSourceObjectBecomesTheFirstObjectOfTheStore)
{
    // The source names an object the store does not have; the expectation is that it falls back to
    // the first object, "Kunden".
    job->JobSource()->setItemObjectName(QStringLiteral("Gibt es nicht"));
    auto editor = open();
    // Choosing the item type empties the object list, which is then filled again.
    QComboBox *types = list(*editor, "cboJobItemTypeSource");
    // Emitting the signal with the current index reruns the type handler without changing the
    // choice.
    emit types->currentIndexChanged(types->currentIndex());
    EXPECT_EQ(editor->editedJob()->JobSource()->ItemObjectName(), QStringLiteral("Kunden"));
    // The merge grid is filled from Kunden's columns, which shows the fallback object was read.
    EXPECT_EQ(column(grid(*editor, "GridFieldMergeSource"), 1),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort")}));
}

TEST_F(JobEditorTest, SourceObjectChoiceRereadsColumnsAndClearsTheMapping)
{
    auto editor = open();
    showPage(*editor, 2);
    // Choosing "Leer" must both read Leer's columns and blank every target row's source.
    list(*editor, "cboImportDBObjects")->setCurrentText(QStringLiteral("Leer"));
    CJobItem *source = editor->editedJob()->JobSource();
    EXPECT_EQ(source->ItemObjectName(), QStringLiteral("Leer"));
    // Leer has two columns; all three target rows of the mapping become empty.
    EXPECT_EQ(column(grid(*editor, "GridSourceFields"), 2), (QStringList{QStringLiteral("Nummer"), QStringLiteral("Text")}));
    EXPECT_EQ(column(grid(*editor, "GridFieldMergeTarget"), 1), (QStringList{QString(), QString(), QString()}));
}

TEST_F(JobEditorTest, TypedTargetNameIsMadeSafeAndGetsTheSourceColumns)
{
    auto editor = open();
    showPage(*editor, 3);
    QComboBox *tables = list(*editor, "cboExportDBTables");
    // Each case pairs the typed name with the stored name; e.g. the space in "Neue Kunden" becomes
    // an underscore, and "Größe[1]" becomes "Groesse_1".
    const struct
    {
        QString typed;
        QString stored;
    } cases[] = {
        {QStringLiteral("Neue Kunden"), QStringLiteral("Neue_Kunden")},
        {QStringLiteral("x'; DROP TABLE Ziel; --"), QStringLiteral("x___DROP_TABLE_Ziel___")},
        {QStringLiteral("Größe[1]"), QStringLiteral("Groesse_1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        tables->setEditText(c.typed);
        // The Shift press marks the text as typed without changing it; leaving the box then takes
        // the name over.
        QTest::keyClick(tables, Qt::Key_Shift); // the user typed
        leave(tables);
        CJobItem *target = editor->editedJob()->JobDest();
        EXPECT_EQ(target->ItemObjectName(), c.stored);
        // A typed name means a new table: CreateTable is switched on and its box is locked so it
        // cannot be switched off.
        EXPECT_TRUE(check(*editor, "CheckExportCreateTable")->isChecked());
        EXPECT_FALSE(check(*editor, "CheckExportCreateTable")->isEnabled());
        EXPECT_TRUE(target->CreateTable);
        // The new table gets copies of the three source columns.
        EXPECT_EQ(target->Columns()->Count(), 3) << "copies of the source columns";
    }
}

// For a text-file target only the file name is kept: folder parts are dropped with either slash,
// and ".." alone leaves no name.
TEST_F(JobEditorTest, TypedNameOfAFileBasedTargetStaysInItsFolder)
{
    auto editor = open();
    project.DestDataBase()->setDatabaseType(dbtText);
    QComboBox *tables = list(*editor, "cboExportDBTables");
    prompts.setFailureHandler({}); // the text store itself is not built here
    const struct
    {
        QString typed;
        QString stored;
    } cases[] = {
        {QStringLiteral("Kunden Liste.txt"), QStringLiteral("Kunden Liste.txt")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("..\\..\\boot.ini"), QStringLiteral("boot.ini")},
        {QStringLiteral(".."), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        tables->setEditText(c.typed);
        QTest::keyClick(tables, Qt::Key_Shift);
        leave(tables);
        EXPECT_EQ(editor->editedJob()->JobDest()->ItemObjectName(), c.stored);
    }
}

TEST_F(JobEditorTest, ChoosingTheSameTargetAgainKeepsTheMapping)
{
    auto editor = open();
    showPage(*editor, 3);
    QComboBox *tables = list(*editor, "cboExportDBTables");
    // Emitting the signal again with the current index is choosing the same table once more.
    emit tables->currentIndexChanged(tables->currentIndex());
    // The mapping survives: ID and Name stay assigned, the third row stays empty, and CreateTable
    // stays off.
    EXPECT_EQ(column(grid(*editor, "GridFieldMergeTarget"), 1),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QString()}));
    EXPECT_FALSE(editor->editedJob()->JobDest()->CreateTable);
}

TEST_F(JobEditorTest, TargetNameMissingFromTheListIsAddedWithoutRunningTheTargetHandler)
{
    // The stored target name is not among the store's tables.
    job->JobDest()->setItemObjectName(QStringLiteral("Noch_nicht_da"));
    auto editor = open();
    QComboBox *tables = list(*editor, "cboExportDBTables");
    // The name is appended as the last entry and selected.
    EXPECT_EQ(tables->itemText(tables->count() - 1), QStringLiteral("Noch_nicht_da"));
    EXPECT_EQ(tables->currentIndex(), tables->count() - 1);
    // Three columns remain, so selecting the appended entry did not run the target handler that
    // re-reads them.
    EXPECT_EQ(editor->editedJob()->JobDest()->Columns()->Count(), 3) << "the target's columns were not re-read";
}

TEST_F(JobEditorTest, ChangeQuerySourceLeavesTheSourceGridsEmpty)
{
    // With this job type the source is a query, so neither source grid gets rows.
    job->JobSource()->setJobType(jitSQLInsertUpdate);
    auto editor = open();
    EXPECT_EQ(grid(*editor, "GridSourceFields")->rowCount(), 0);
    EXPECT_EQ(grid(*editor, "GridFieldMergeSource")->rowCount(), 0);
    // Starts true, so the expectation shows the call does not clear it.
    bool reload = true;
    editor->ReloadSourceDB(reload);
    EXPECT_TRUE(reload) << "the list is filled already; only an emptied list sets it";
}

// ---- Mapping and script.

TEST_F(JobEditorTest, SwitchedOffSourceColumnIsOfferedNoMoreAndLosesItsAssignments)
{
    auto editor = open();
    showPage(*editor, 2);
    QTableWidget *fields = grid(*editor, "GridSourceFields");
    fields->setCurrentCell(1, 2); // Name, "Auswahl"
    // The toggle runs on cellPressed, so the signal is emitted by hand after making the cell
    // current.
    emit fields->cellPressed(1, 2);
    CJob *edited = editor->editedJob();
    EXPECT_FALSE(edited->JobSource()->ColumnByName(QStringLiteral("Name"))->Visible);
    // The target row that took Name is emptied, in the grid and in the job's target columns.
    EXPECT_EQ(column(grid(*editor, "GridFieldMergeTarget"), 1), (QStringList{QStringLiteral("ID"), QString(), QString()}));
    EXPECT_EQ(edited->JobDest()->ColumnByTargetName(QStringLiteral("Name"))->SourceColumn, QString());
    showPage(*editor, 4);
    // On the mapping page the offered source columns now skip Name.
    EXPECT_EQ(column(grid(*editor, "GridFieldMergeSource"), 1), (QStringList{QStringLiteral("ID"), QStringLiteral("Ort")}));
}

TEST_F(JobEditorTest, AssignAllGoesByPosition)
{
    // 3 offered source columns onto 3 target columns, then 2 onto 3 (Name switched off):
    // the third target row keeps its assignment.
    auto editor = open();
    showPage(*editor, 4);
    QTableWidget *targets = grid(*editor, "GridFieldMergeTarget");
    click(*editor, "cmdCopyAllSourceColumn2AllTargetColumn");
    EXPECT_EQ(column(targets, 1), (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort")}));
    // The third target row, Stadt, takes Ort, the third source column.
    EXPECT_EQ(editor->editedJob()->JobDest()->ColumnByTargetName(QStringLiteral("Stadt"))->SourceColumn,
              QStringLiteral("Ort"));
    showPage(*editor, 2);
    QTableWidget *fields = grid(*editor, "GridSourceFields");
    fields->setCurrentCell(0, 2);
    // Switching off ID, row 0, leaves only Name and Ort offered.
    emit fields->cellPressed(0, 2); // ID off
    showPage(*editor, 4);
    click(*editor, "cmdCopyAllSourceColumn2AllTargetColumn");
    // Trace: the two offered columns Name and Ort fill target rows 1 and 2, while row 3 has no
    // counterpart and keeps Ort from the first pass.
    EXPECT_EQ(column(targets, 1), (QStringList{QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Ort")}));
}

TEST_F(JobEditorTest, AssignAndClearSingleColumns)
{
    auto editor = open();
    showPage(*editor, 4);
    QTableWidget *targets = grid(*editor, "GridFieldMergeTarget");
    QTableWidget *offered = grid(*editor, "GridFieldMergeSource");
    // No target row chosen: a message, nothing changes.
    targets->setCurrentCell(-1, -1);
    // With no target row current, the copy command only shows this message.
    prompts.expectMessage(ui::vbOK, QStringLiteral("markieren Sie bitte zuerst eine Spalte"));
    click(*editor, "cmdCopySourceColumn2TargetColumn");
    // Row 2 of each grid: the Stadt target and the offered Ort.
    targets->setCurrentCell(2, 0);
    offered->setCurrentCell(2, 0);
    click(*editor, "cmdCopySourceColumn2TargetColumn");
    EXPECT_EQ(cell(targets, 3, 1), QStringLiteral("Ort"));
    click(*editor, "cmdClearTargetColumn");
    EXPECT_EQ(cell(targets, 3, 1), QString());
    EXPECT_EQ(editor->editedJob()->JobDest()->ColumnByTargetName(QStringLiteral("Stadt"))->SourceColumn, QString());
    click(*editor, "cmdClearAllTargetColumn");
    EXPECT_EQ(column(targets, 1), (QStringList{QString(), QString(), QString()}));
    // With no assignment left the generated script is an error text, and the target check fails
    // until the script is marked user-defined.
    EXPECT_TRUE(text(*editor, "EditScript")->toPlainText().startsWith(QStringLiteral("Fehler in Script:")));
    EXPECT_FALSE(editor->CheckTargetFields());
    check(*editor, "CheckScriptUserDefined")->setChecked(true);
    EXPECT_TRUE(editor->CheckTargetFields());
}

TEST_F(JobEditorTest, MissingTargetColumnIsReportedAndTheMappingKept)
{
    auto editor = open();
    CJobItem *target = editor->editedJob()->JobDest();
    // Renames a target column behind the editor's back, so GenerateScript cannot find the target
    // column of Name.
    target->ColumnByTargetName(QStringLiteral("Name"))->TargetColumn = QStringLiteral("Umbenannt");
    prompts.expectMessage(ui::vbOK, QStringLiteral("Die Zielspalte [Name] konnte nicht ermittelt werden."));
    QString error;
    // The generation reports the column, returns an empty script, and leaves the three columns and
    // their assignments as they were.
    EXPECT_EQ(editor->GenerateScript(error), QString());
    EXPECT_EQ(target->Columns()->Count(), 3);
    EXPECT_EQ(target->ColumnByTargetName(QStringLiteral("ID"))->SourceColumn, QStringLiteral("ID"));
}

TEST_F(JobEditorTest, UserScriptIsNeverOverwrittenByMappingCommands)
{
    auto editor = open();
    showPage(*editor, 5);
    check(*editor, "CheckScriptUserDefined")->setChecked(true);
    text(*editor, "EditScript")->setPlainText(QStringLiteral("mein Script"));
    showPage(*editor, 4);
    // With a user-defined script, clearing all assignments leaves both the script text and the
    // mapping unchanged.
    click(*editor, "cmdClearAllTargetColumn");
    EXPECT_EQ(text(*editor, "EditScript")->toPlainText(), QStringLiteral("mein Script"));
    EXPECT_EQ(editor->editedJob()->JobDest()->ColumnByTargetName(QStringLiteral("ID"))->SourceColumn, QStringLiteral("ID"));
}

TEST_F(JobEditorTest, ScriptLanguageRegeneratesTheScript)
{
    auto editor = open();
    // Each language choice rewrites the script at once; the two languages differ in the case of
    // the main function keyword.
    list(*editor, "cboScriptLanguage")->setCurrentIndex(1);
    EXPECT_TRUE(text(*editor, "EditScript")->toPlainText().contains(QStringLiteral("function drConvertMain()")));
    list(*editor, "cboScriptLanguage")->setCurrentIndex(0);
    EXPECT_TRUE(text(*editor, "EditScript")->toPlainText().contains(QStringLiteral("Function drConvertMain()")));
}

TEST_F(JobEditorTest, DisplayNameEditor)
{
    auto editor = open();
    editor->show();
    showPage(*editor, 2);
    control<QTabWidget>(*editor, "vkTab")->setCurrentIndex(1);
    QTableWidget *fields = grid(*editor, "GridSourceFields");
    QLineEdit *nameEdit = edit(*editor, "EditGridSourceColumns");
    // Only the display name can be edited; a typed letter starts the editor in front of
    // the old text, which is selected.
    fields->setCurrentCell(1, 1);
    // Column 1 is not editable, so the letter opens no editor.
    QTest::keyClick(fields, Qt::Key_K);
    EXPECT_FALSE(nameEdit->isVisible());
    fields->setCurrentCell(1, 3);
    QTest::keyClick(fields, Qt::Key_K);
    ASSERT_TRUE(nameEdit->isVisible());
    EXPECT_EQ(nameEdit->text(), QStringLiteral("kName"));
    EXPECT_EQ(nameEdit->selectedText(), QStringLiteral("Name"));
    // Esc drops the text.
    QTest::keyClick(nameEdit, Qt::Key_Escape);
    // Esc leaves the display name as it was; cell() counts from 1, so row 2, column 4 is the cell
    // edited above.
    EXPECT_EQ(cell(fields, 2, 4), QStringLiteral("Name"));
    // Enter commits: the source column is renamed and its assignment kept.
    emit fields->cellDoubleClicked(1, 3);
    nameEdit->setText(QStringLiteral("Kundenname"));
    QTest::keyClick(nameEdit, Qt::Key_Return);
    CJob *edited = editor->editedJob();
    EXPECT_EQ(edited->JobSource()->ColumnByName(QStringLiteral("Name"))->DisplayName, QStringLiteral("Kundenname"));
    // The new display name replaces the old one in the mapping grid, in the source column's
    // TargetColumn, in the target column's SourceColumn and in the generated script.
    EXPECT_EQ(column(grid(*editor, "GridFieldMergeTarget"), 1),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Kundenname"), QString()}));
    EXPECT_EQ(edited->JobSource()->ColumnByName(QStringLiteral("Name"))->TargetColumn, QStringLiteral("Kundenname"));
    EXPECT_EQ(edited->JobDest()->ColumnByTargetName(QStringLiteral("Name"))->SourceColumn, QStringLiteral("Kundenname"));
    EXPECT_TRUE(text(*editor, "EditScript")->toPlainText().contains(QStringLiteral("Source.Fields(\"Kundenname\")")));
    // Down commits and moves on.
    emit fields->cellDoubleClicked(0, 3);
    nameEdit->setText(QStringLiteral("Nummer"));
    // Down on row 0 commits "Nummer" and makes row 1 current.
    QTest::keyClick(nameEdit, Qt::Key_Down);
    EXPECT_EQ(fields->currentRow(), 1);
    EXPECT_EQ(cell(fields, 1, 4), QStringLiteral("Nummer"));
}

// ---- Filter rows.

TEST_F(JobEditorTest, FilterRowsRoundTripAndDropIncompleteRows)
{
    // The first filter is left as it is; the second is an OR on Ort, a like filter with a quote in
    // its value, which later becomes '%O''Brien%' with the quote doubled.
    CJobItem *source = job->JobSource();
    addFilterTo(source);
    CJobItemFilter *second = addFilterTo(source);
    second->AndOr = QStringLiteral("OR");
    second->Column = QStringLiteral("Ort");
    second->FilterType = jftLike;
    second->Value = QStringLiteral("O'Brien");
    source->Filtered = true;
    auto editor = open();
    // Editor row 1 shows the job's second filter, and the like type shows as "enthält".
    EXPECT_EQ(list(*editor, "cboFilterAndOr1")->currentText(), QStringLiteral("OR"));
    EXPECT_EQ(list(*editor, "cboFilterColumns1")->currentText(), QStringLiteral("Ort"));
    EXPECT_EQ(list(*editor, "cboFilterOperator1")->currentText(), QStringLiteral("enthält"));
    EXPECT_EQ(edit(*editor, "EditFilterValue1")->text(), QStringLiteral("O'Brien"));
    // Row 2 without a value is dropped; a blank is a value.
    list(*editor, "cboFilterAndOr2")->setCurrentIndex(0);
    list(*editor, "cboFilterColumns2")->setCurrentIndex(1);
    list(*editor, "cboFilterOperator2")->setCurrentIndex(2);
    // Row 2 has AND/OR, column and operator but no value, so saving keeps only the two stored
    // filters.
    editor->SaveFilter();
    CJobItem *edited = editor->editedJob()->JobSource();
    EXPECT_EQ(edited->Filters()->Count(), 2);
    // A single blank counts as a value, so the third filter is kept.
    edit(*editor, "EditFilterValue2")->setText(QStringLiteral(" "));
    editor->SaveFilter();
    ASSERT_EQ(edited->Filters()->Count(), 3);
    // The value reaches the statement as an escaped literal.
    EXPECT_TRUE(edited->GetSourceSQL().contains(QStringLiteral("'%O''Brien%'"))) << qPrintable(edited->GetSourceSQL());
}

TEST_F(JobEditorTest, EmptyAndOrJoinsWithAnd)
{
    auto editor = open();
    control<QRadioButton>(*editor, "OptionFilterOn")->setChecked(true);
    list(*editor, "cboFilterColumns0")->setCurrentIndex(2);
    list(*editor, "cboFilterOperator0")->setCurrentIndex(2);
    edit(*editor, "EditFilterValue0")->setText(QStringLiteral("a"));
    // Row 1 is filled after its AND/OR was set to the blank entry.
    list(*editor, "cboFilterAndOr1")->setCurrentIndex(2);
    list(*editor, "cboFilterColumns1")->setCurrentIndex(3);
    list(*editor, "cboFilterOperator1")->setCurrentIndex(2);
    edit(*editor, "EditFilterValue1")->setText(QStringLiteral("b"));
    editor->SaveFilter();
    CJobItemFilters *filters = editor->editedJob()->JobSource()->Filters();
    ASSERT_EQ(filters->Count(), 2);
    // Item 2 is the second filter; the blank AND/OR is saved as AND, and the statement joins with
    // AND.
    EXPECT_EQ(filters->Item(vb::Variant(2))->AndOr, QStringLiteral("AND"));
    const QString sql = editor->editedJob()->JobSource()->GetSourceSQL();
    EXPECT_TRUE(sql.contains(QStringLiteral(" AND "))) << qPrintable(sql);
}

TEST_F(JobEditorTest, ClearingARowsColumnClearsTheRowAndRowZeroShowsAnd)
{
    auto editor = open();
    list(*editor, "cboFilterAndOr2")->setCurrentIndex(1);
    list(*editor, "cboFilterColumns2")->setCurrentIndex(1);
    list(*editor, "cboFilterOperator2")->setCurrentIndex(1);
    edit(*editor, "EditFilterValue2")->setText(QStringLiteral("x"));
    list(*editor, "cboFilterAndOr0")->setCurrentIndex(1);
    // Setting the column back to the blank entry must empty the rest of row 2.
    list(*editor, "cboFilterColumns2")->setCurrentIndex(0); // the blank entry
    // AND/OR and operator lose their choice (-1) and the value is cleared.
    EXPECT_EQ(list(*editor, "cboFilterAndOr2")->currentIndex(), -1);
    EXPECT_EQ(list(*editor, "cboFilterOperator2")->currentIndex(), -1);
    EXPECT_EQ(edit(*editor, "EditFilterValue2")->text(), QString());
    // Row 0's AND/OR shows AND after being set to index 1.
    EXPECT_EQ(list(*editor, "cboFilterAndOr0")->currentText(), QStringLiteral("AND"));
}

TEST_F(JobEditorTest, OutlookSourceOffersSixOperatorsAndClearFilterSwitchesOff)
{
    job->JobSource()->Filtered = true;
    addFilterTo(job->JobSource())->FilterType = jftLike;
    auto editor = open();
    // The job type is changed after opening, so InitFilter is called to rebuild the operator lists
    // for it.
    editor->editedJob()->JobSource()->setJobType(jitOutlook);
    editor->InitFilter();
    QComboBox *operators = list(*editor, "cboFilterOperator0");
    EXPECT_EQ(operators->count(), 6);
    EXPECT_EQ(operators->itemText(0), QStringLiteral("ist gleich"));
    // The stored like filter has no matching Outlook operator, so no operator is chosen.
    EXPECT_EQ(operators->currentIndex(), -1) << "a like filter has no operator on Outlook";
    editor->SaveFilter();
    // Saving drops that row, since it has no operator.
    EXPECT_EQ(editor->editedJob()->JobSource()->Filters()->Count(), 0);
    // Clearing the filter switches filtering off in the job and the radio buttons, disables the
    // filter panel and resets row 0 to AND.
    click(*editor, "cmdClearFilter");
    EXPECT_FALSE(editor->editedJob()->JobSource()->Filtered);
    EXPECT_TRUE(control<QRadioButton>(*editor, "OptionFilterOff")->isChecked());
    EXPECT_FALSE(control<QRadioButton>(*editor, "OptionFilterOn")->isChecked());
    EXPECT_FALSE(control<QWidget>(*editor, "panelFilter")->isEnabled());
    EXPECT_EQ(list(*editor, "cboFilterAndOr0")->currentText(), QStringLiteral("AND"));
}

// ---- Settings.

TEST_F(JobEditorTest, RecordCountTakesTheLeadingNumber)
{
    const struct
    {
        const char *typed;
        int stored;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {"2.5", 2}, {"3.5", 4}, {" 1 2", 12}, {"99999999999", 2147483647}};
    auto editor = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        edit(*editor, "EditRecordCount")->setText(QString::fromLatin1(c.typed));
        leave(edit(*editor, "EditRecordCount"));
        EXPECT_EQ(editor->editedJob()->MaxRecords, c.stored);
    }
}

TEST_F(JobEditorTest, LogFileChooserAndField)
{
    auto editor = open();
    QLineEdit *field = edit(*editor, "EditLogFileName");
    CJob *edited = editor->editedJob();
    const QString before = edited->LogFile;
    // A cancelled chooser keeps the log file.
    prompts.expectSaveFile(QString());
    click(*editor, "cmdOpenFile");
    EXPECT_EQ(field->text(), before);
    EXPECT_EQ(edited->LogFile, before);
    // An existing file is taken only when overwriting is confirmed.
    const QString existing = dir.filePath(QStringLiteral("da.log"));
    // Opening for writing creates the empty file, so the chooser returns a file that already
    // exists.
    QFile(existing).open(QIODevice::WriteOnly);
    // Answering No to the overwrite question keeps the old log file.
    prompts.expectSaveFile(existing).expectMessage(ui::vbNo, QStringLiteral("existiert bereits"));
    click(*editor, "cmdOpenFile");
    EXPECT_EQ(edited->LogFile, before);
    const QString fresh = dir.filePath(QStringLiteral("neu.log"));
    prompts.expectSaveFile(fresh);
    click(*editor, "cmdOpenFile");
    EXPECT_EQ(edited->LogFile, fresh);
    // Leaving the field unchanged asks nothing; a new name of no file asks whether to keep it.
    leave(field);
    field->setText(dir.filePath(QStringLiteral("anders.log")));
    prompts.expectMessage(ui::vbNo, QStringLiteral("Die Logdatei existiert nicht"));
    leave(field);
    // Answering No for a name with no file behind it empties the field.
    EXPECT_EQ(field->text(), QString());
    field->setText(QStringLiteral("*.log"));
    // A wildcard name is refused with an OK message and the field is emptied.
    prompts.expectMessage(ui::vbOK, QStringLiteral("keine gültige Logdatei"));
    leave(field);
    EXPECT_EQ(field->text(), QString());
    leave(field); // empty: no log file, no question
    // Every queued answer was used, so each question came exactly where the test expected it.
    EXPECT_EQ(prompts.pendingCount(), 0);
}

TEST_F(JobEditorTest, OptionBoxesActAtOnceButNotWhileLoading)
{
    job->JobDest()->CreateTable = true;
    auto editor = open();
    CJob *edited = editor->editedJob();
    EXPECT_TRUE(edited->JobDest()->CreateTable) << "filling the box did not write it back";
    check(*editor, "CheckExportCreateTable")->setChecked(false);
    // Unchecking the box writes to the job at once, without a save step.
    EXPECT_FALSE(edited->JobDest()->CreateTable);
    check(*editor, "CheckActive")->setChecked(false);
    EXPECT_FALSE(edited->Enabled);
    // The update panel follows its box.
    editor->show();
    showPage(*editor, 3);
    check(*editor, "CheckTargetDBUpdates")->setChecked(true);
    EXPECT_TRUE(control<QWidget>(*editor, "panelTargetDBUpdates")->isVisible());
    check(*editor, "CheckTargetDBUpdates")->setChecked(false);
    EXPECT_FALSE(control<QWidget>(*editor, "panelTargetDBUpdates")->isVisible());
}

TEST_F(JobEditorTest, UserSearchGetsTheDefaultTemplateOnce)
{
    auto editor = open();
    QPlainTextEdit *search = text(*editor, "EditDestinationUserdefinedFilter");
    // Switching to a user-defined search fills in a generated template and opens tab 1 of the
    // target filter tabs.
    check(*editor, "CheckTargetFilterUserDefined")->setChecked(true);
    const QString generated = search->toPlainText();
    EXPECT_FALSE(generated.isEmpty());
    EXPECT_EQ(control<QTabWidget>(*editor, "TabTargetFilter")->currentIndex(), 1);
    search->setPlainText(QStringLiteral("eigene Suche"));
    // The job field is set as well, since switching back on must keep the user's search rather
    // than write the template again.
    editor->editedJob()->JobDest()->DestinationFilterUserDefinedScript = QStringLiteral("eigene Suche");
    check(*editor, "CheckTargetFilterUserDefined")->setChecked(false);
    check(*editor, "CheckTargetFilterUserDefined")->setChecked(true);
    EXPECT_EQ(search->toPlainText(), QStringLiteral("eigene Suche"));
}

// ---- Large editor and "Script Neu erzeugen".

TEST_F(JobEditorTest, LargeEditorTakesOverOrDropsTheExactText)
{
    job->ScriptUserDefined = true;
    job->Script = QStringLiteral("Zeile 1\r\nZeile 2");
    auto editor = open();
    editor->show();
    showPage(*editor, 5);
    QPlainTextEdit *script = text(*editor, "EditScript");
    QPlainTextEdit *big = text(*editor, "EditorBig");
    const QString original = script->toPlainText();
    click(*editor, "cmdShowEditorUserScript");
    ASSERT_TRUE(control<QWidget>(*editor, "panelEditorBig")->isVisible());
    EXPECT_TRUE(support::saveScreenshot(editor.get(), QStringLiteral("JobEditor-GrosserEditor")));
    // The big editor opens with exactly the script's text, line breaks included.
    EXPECT_EQ(big->toPlainText(), original);
    big->setPlainText(QStringLiteral("neu\n\tzweite Zeile\n"));
    // Cancel drops the big editor's text.
    click(*editor, "cmdCancelEditor");
    EXPECT_EQ(script->toPlainText(), original);
    click(*editor, "cmdShowEditorUserScript");
    big->setPlainText(QStringLiteral("neu\n\tzweite Zeile\n"));
    // A page switch takes the text over.
    showPage(*editor, 1);
    EXPECT_FALSE(control<QWidget>(*editor, "panelEditorBig")->isVisible());
    EXPECT_EQ(script->toPlainText(), QStringLiteral("neu\n\tzweite Zeile\n"));
}

TEST_F(JobEditorTest, CreateScriptAsksFirst)
{
    auto editor = open();
    QPlainTextEdit *script = text(*editor, "EditScript");
    script->setPlainText(QStringLiteral("alt"));
    // No keeps the old script; only Yes writes a new one with drConvertMain.
    prompts.expectMessage(ui::vbNo, QStringLiteral("Script Neu geschrieben"));
    click(*editor, "cmdCreateScript");
    EXPECT_EQ(script->toPlainText(), QStringLiteral("alt"));
    prompts.expectMessage(ui::vbYes, QStringLiteral("Script Neu geschrieben"));
    click(*editor, "cmdCreateScript");
    EXPECT_TRUE(script->toPlainText().contains(QStringLiteral("drConvertMain")));
}

// ---- Data preview.

TEST_F(JobEditorTest, PreviewShowsMaxDemoDataRowsUnderTheirOwnColumns)
{
    // The preview should show 20 rows.
    project.setMaxDemoData(20);
    // The item's columns in another order than the table's: Name, then ID as "Nummer".
    CJobItem *source = job->JobSource();
    const CJobItemColumn *id = source->ColumnByName(QStringLiteral("ID"));
    const QString idTarget = id->TargetColumn;
    const int idType = id->FieldType;
    // Removing ID and adding it again at the end gives the column order Name, Ort, ID; with Ort
    // hidden, the preview shows Name, then ID under its display name Nummer.
    source->Columns()->Remove(vb::Variant(1));
    CJobItemColumn *moved = source->Columns()->Add();
    moved->Name = QStringLiteral("ID");
    moved->SourceColumn = QStringLiteral("ID");
    moved->TargetColumn = idTarget;
    moved->DisplayName = QStringLiteral("Nummer");
    moved->FieldType = idType;
    source->ColumnByName(QStringLiteral("Ort"))->Visible = false;
    // A stored filter that the preview must leave in place.
    addFilterTo(job->JobSource());
    auto editor = open();
    editor->show();
    // Height before the preview, to check that switching it off restores the dialog's size.
    const int height = editor->height();
    check(*editor, "CheckDemoData")->setChecked(true);
    QTableWidget *preview = grid(*editor, "GridDemoData");
    EXPECT_EQ(preview->rowCount(), 20);
    ASSERT_EQ(preview->columnCount(), 2);
    EXPECT_EQ(preview->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    EXPECT_EQ(preview->horizontalHeaderItem(1)->text(), QStringLiteral("Nummer"));
    // cell() counts from 1: row 1 shows the trimmed name and the ID under Nummer.
    EXPECT_EQ(cell(preview, 1, 1), QStringLiteral("Kunde 1")) << "trimmed, under its own column";
    EXPECT_EQ(cell(preview, 1, 2), QStringLiteral("1"));
    EXPECT_EQ(editor->editedJob()->JobSource()->Filters()->Count(), 1) << "the stored filter stays";
    EXPECT_TRUE(support::saveScreenshot(editor.get(), QStringLiteral("JobEditor-Demodaten")));
    check(*editor, "CheckDemoData")->setChecked(false);
    EXPECT_EQ(editor->height(), height);
}

TEST_F(JobEditorTest, PreviewOfAnEmptyObjectShowsTheErrorSign)
{
    job->JobSource()->setItemObjectName(QStringLiteral("Leer"));
    // Reads the columns of the empty object before the editor opens.
    job->JobSource()->ReloadColumns(true, 1, nullptr);
    auto editor = open();
    editor->show();
    check(*editor, "CheckDemoData")->setChecked(true);
    EXPECT_EQ(grid(*editor, "GridDemoData")->columnCount(), 0);
    // The error sign is shown exactly when the editor has an error text.
    EXPECT_EQ(control<QWidget>(*editor, "ImageError")->isVisible(), !editor->lastError().isEmpty());
}

} // namespace

#include "converter/dialogs/frmDataSource.h"

namespace {

TEST_F(JobEditorTest, SourceStoreOfTheJobsOwn)
{
    const QStringList before = snapshot(*job);
    auto editor = open();
    CJobItem *source = editor->editedJob()->JobSource();
    {
        // A cancelled store dialog changes nothing.
        dialogtest::ModalDriver driver([](QDialog *dialog) { dialog->reject(); });
        click(*editor, "cmdChangeSourceDB");
    }
    EXPECT_FALSE(source->DifferentDataBase());
    EXPECT_EQ(source->ItemObjectName(), QStringLiteral("Kunden"));

    // A second Access store with a single table, Artikel, is built for the store dialog to choose.
    CDatabase other;
    other.setConverter(&project);
    ASSERT_EQ(livetest::configure(other, livetest::Kind::Access, dir, QStringLiteral("andere.mdb")), QString());
    ado::Catalog::create(other.ConnectionString());
    run(other, {QStringLiteral("CREATE TABLE Artikel (Nummer INTEGER, Bezeichnung VARCHAR(40))")});
    {
        // The dialog driver picks Access, enters the new file and confirms.
        dialogtest::ModalDriver driver([file = other.DatabaseFileName](QDialog *dialog) {
            auto *d = qobject_cast<frmDataSource *>(dialog);
            ASSERT_NE(d, nullptr);
            d->clickKind(dbtAccess);
            d->EditAccessFileName->setText(file);
            QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
        });
        click(*editor, "cmdChangeSourceDB");
    }
    // The source now uses its own store, and Artikel, its first object, becomes the source with
    // its two columns.
    EXPECT_TRUE(source->DifferentDataBase());
    EXPECT_EQ(list(*editor, "cboImportDBObjects")->itemText(0), QStringLiteral("Artikel"));
    EXPECT_EQ(source->ItemObjectName(), QStringLiteral("Artikel"));
    EXPECT_EQ(column(grid(*editor, "GridSourceFields"), 2),
              (QStringList{QStringLiteral("Nummer"), QStringLiteral("Bezeichnung")}));
    // The job itself is untouched until the editor is confirmed.
    click(*editor, "ButtonCancel");
    EXPECT_FALSE(editor->finish());
    expectSame(before, snapshot(*job));
}

} // namespace
