// The job editor as a whole: opening, the transfer into the job and back, the input
// check, Cancel, the page frame and the editing flow of the converter.

#include "converter/dialogs/JobEditorFixture.h"

#include <QLabel>
#include <QStackedWidget>
#include <functional>

namespace {

TEST_F(JobEditorTest, OpensOnTheGeneralPageWithTheJobInItsControls)
{
    auto editor = open();
    // `currentPage()` counts from 0, while `showPage` takes positions from 1: later tests show
    // page 2 and read `currentPage()` as 1.
    EXPECT_EQ(editor->currentPage(), 0);
    EXPECT_EQ(control<QLabel>(*editor, "LabelHeaderSmall")->text(), QStringLiteral("Allgemeine Einstellungen"));
    EXPECT_EQ(control<QLabel>(*editor, "lblContextDetail")->text(), QStringLiteral("Auswahl"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Kunden kopieren"));
    EXPECT_EQ(edit(*editor, "EditLogFileName")->text(), job->LogFile);
    EXPECT_EQ(list(*editor, "cboImportDBObjects")->currentText(), QStringLiteral("Kunden"));
    EXPECT_EQ(list(*editor, "cboExportDBTables")->currentText(), QStringLiteral("Ziel"));
    // The third source column, Ort, has no target column, so the target grid shows an empty entry
    // in that row.
    EXPECT_EQ(column(grid(*editor, "GridFieldMergeTarget"), 1),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QString()}));
    EXPECT_EQ(column(grid(*editor, "GridSourceFields"), 2),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Ort")}));
    // The loading flag has to be off once opening is done; while it is set, the handlers write
    // nothing into the job.
    EXPECT_FALSE(editor->isLoading());
}

// A round trip: the job gets non-default values, is loaded into the editor and is confirmed
// untouched. Any field that the loading or the saving drops or rewrites then shows in the snapshot
// comparison.
TEST_F(JobEditorTest, ConfirmingWithoutChangesKeepsEveryStoredValue)
{
    addFilterTo(job->JobSource());
    job->JobSource()->Filtered = true;
    job->DestinationUpdate = true;
    job->JobSource()->KeyField = QStringLiteral("ID");
    job->JobDest()->KeyField = QStringLiteral("ID");
    job->MaxRecords = 7;
    job->TriggerType = ttOnEndJob;
    // The script contains a CR LF line break, so a change to its line endings on the way through
    // the controls would show in the comparison.
    job->JobDest()->DestinationFilterUserDefinedScript = QStringLiteral("Function drSQLSearchResult\r\nEnd Function");
    const QStringList before = snapshot(*job);
    auto editor = open();
    click(*editor, "ButtonOK");
    // Stops the test if the input check kept the dialog open, since the comparison would then say
    // nothing about the transfer.
    ASSERT_EQ(editor->resultFlag(), converter::ModalDialog::Confirmed);
    // `finish()` returns true for a confirmed dialog, and the snapshot taken afterwards shows what
    // it wrote into the job.
    EXPECT_TRUE(editor->finish());
    expectSame(before, snapshot(*job));
}

// Edits on every page, then the dialog is left without OK: the job is as before.
TEST_F(JobEditorTest, CancelEscAndTheCloseBoxLeaveTheJobUnchanged)
{
    // Runs twice, each time with a new editor and a new snapshot: once left by the Cancel button,
    // once by `reject()`, which Esc and the close box lead to.
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Abbrechen" : "Esc");
        const QStringList before = snapshot(*job);
        auto editor = open();
        edit(*editor, "EditJobCaption")->setText(QStringLiteral("anders"));
        check(*editor, "CheckActive")->setChecked(false);
        list(*editor, "cboTriggerType")->setCurrentIndex(0);
        edit(*editor, "EditRecordCount")->setText(QStringLiteral("99"));
        // Setting the text alone does not reach the job; the record count is taken when the field
        // loses focus, as in the handler test below.
        leave(edit(*editor, "EditRecordCount"));
        showPage(*editor, 2);
        control<QRadioButton>(*editor, "OptionFilterOn")->setChecked(true);
        list(*editor, "cboFilterColumns0")->setCurrentIndex(2);
        list(*editor, "cboFilterOperator0")->setCurrentIndex(0);
        edit(*editor, "EditFilterValue0")->setText(QStringLiteral("x"));
        list(*editor, "cboImportDBObjects")->setCurrentText(QStringLiteral("Leer"));
        showPage(*editor, 3);
        check(*editor, "CheckExportCreateTable")->setChecked(true);
        check(*editor, "CheckExportDeletBeforeInsert")->setChecked(true);
        showPage(*editor, 4);
        click(*editor, "cmdClearAllTargetColumn");
        showPage(*editor, 5);
        check(*editor, "CheckScriptUserDefined")->setChecked(true);
        text(*editor, "EditScript")->setPlainText(QStringLiteral("eigenes"));
        if (byButton) {
            click(*editor, "ButtonCancel");
        } else {
            // Only this path has an expected question. It is answered Yes, so the edits are
            // discarded and the dialog closes.
            prompts.expectMessage(ui::vbYes, QStringLiteral("verworfen"));
            editor->reject();
        }
        // The handlers wrote every edit into the editor's own job at once. The stored job stays
        // equal to its snapshot because `finish()` reports false and carries nothing over.
        EXPECT_FALSE(editor->finish());
        expectSame(before, snapshot(*job));
    }
}

// Which control's signal reaches which handler, and what the handler writes into the
// edited job at once. While the editor fills itself (the loading flag) none of them
// writes: the round trip above would see it.
TEST_F(JobEditorTest, SignalsReachTheirHandlers)
{
    // Each case names the control for the trace, changes it, and reads the job field back as text,
    // so numbers and flags are compared the same way. Combo box indexes and stored values differ:
    // `cboJobType` at index 1 must give `JobType` 2, and `cboTriggerType` at index 0 must give
    // `TriggerType` 1.
    const struct
    {
        const char *control;
        std::function<void(frmJob &)> change;
        std::function<QString(CJob &)> effect;
        QString expected;
    } cases[] = {
        {"cboJobType", [](frmJob &e) { list(e, "cboJobType")->setCurrentIndex(1); },
         [](CJob &j) { return QString::number(j.JobType); }, QStringLiteral("2")},
        {"cboTriggerType", [](frmJob &e) { list(e, "cboTriggerType")->setCurrentIndex(0); },
         [](CJob &j) { return QString::number(j.TriggerType); }, QStringLiteral("1")},
        {"cboScriptLanguage", [](frmJob &e) { list(e, "cboScriptLanguage")->setCurrentIndex(1); },
         [](CJob &j) { return QString::number(j.ScriptLanguage); }, QStringLiteral("2")},
        {"cboJobItemTypeDest", [](frmJob &e) { list(e, "cboJobItemTypeDest")->setCurrentIndex(1); },
         [](CJob &j) { return QString::number(j.JobDest()->JobType()); }, QStringLiteral("4")},
        {"CheckActive", [](frmJob &e) { check(e, "CheckActive")->setChecked(false); },
         [](CJob &j) { return QString::number(j.Enabled); }, QStringLiteral("0")},
        {"CheckExportDeletBeforeInsert", [](frmJob &e) { check(e, "CheckExportDeletBeforeInsert")->setChecked(true); },
         [](CJob &j) { return QString::number(j.JobDest()->DeleteBeforeInsert); }, QStringLiteral("1")},
        {"CheckScriptUserDefined", [](frmJob &e) { check(e, "CheckScriptUserDefined")->setChecked(true); },
         [](CJob &j) { return QString::number(j.ScriptUserDefined); }, QStringLiteral("1")},
        {"OptionFilterOn", [](frmJob &e) { control<QRadioButton>(e, "OptionFilterOn")->setChecked(true); },
         [](CJob &j) { return QString::number(j.JobSource()->Filtered); }, QStringLiteral("1")},
        {"EditRecordCount",
         [](frmJob &e) {
             edit(e, "EditRecordCount")->setText(QStringLiteral("42"));
             // As in the cancel test, the count is taken only when the field loses focus.
             leave(edit(e, "EditRecordCount"));
         },
         [](CJob &j) { return QString::number(j.MaxRecords); }, QStringLiteral("42")},
    };
    // Each case opens a fresh editor, so one change cannot carry over into the next case's
    // reading.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        auto editor = open();
        c.change(*editor);
        // Reads the editor's job, not the fixture's job, because the handlers write into the
        // edited copy straight away.
        EXPECT_EQ(c.effect(*editor->editedJob()), c.expected);
    }
}

// One input check scenario for the OK button: the values put into the controls before clicking OK,
// and the message expected, if any.
struct ValidationCase
{
    const char *name;
    bool enabled;
    QString caption;
    bool clearMapping;
    int sourceType;
    bool updates;
    bool userSearch;
    QString searchText;
    const char *expected; // part of the message, nullptr when accepted
};

// More than one check can fail, and only the message of the last one is shown. With no caption and
// no mapping, the message about the missing source columns is shown, not the one about the
// caption. A disabled job skips the checks altogether, and a change query as source needs no
// mapping.
TEST_F(JobEditorTest, InputCheckShowsTheLastFailingCheck)
{
    const ValidationCase cases[] = {
        {"accepted", true, QStringLiteral("A"), false, jitTableView, false, false, {}, nullptr},
        {"no caption", true, QString(), false, jitTableView, false, false, {}, "Aufgabentitel"},
        {"disabled job is not checked", false, QString(), true, jitTableView, true, true, {}, nullptr},
        {"no caption and no mapping: the later message", true, QString(), true, jitTableView, false, false, {},
         "noch keine Quellspalten"},
        {"a change query needs no mapping", true, QStringLiteral("A"), true, jitSQLInsertUpdate, true, false, {},
         nullptr},
        {"updates without a search pattern", true, QStringLiteral("A"), false, jitTableView, true, true, QString(),
         "Suchmuster definieren"},
        {"updates with key columns on their blank entry", true, QStringLiteral("A"), false, jitTableView, true, false,
         {}, nullptr},
    };
    for (const ValidationCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The source type is set in the job before opening, so the editor builds its pages for
        // that type.
        job->JobSource()->setJobType(c.sourceType);
        job->JobDest()->DestinationFilterUserDefinedScript = QStringLiteral("x");
        auto editor = open();
        check(*editor, "CheckActive")->setChecked(c.enabled);
        edit(*editor, "EditJobCaption")->setText(c.caption);
        if (c.clearMapping)
            click(*editor, "cmdClearAllTargetColumn");
        check(*editor, "CheckTargetDBUpdates")->setChecked(c.updates);
        check(*editor, "CheckTargetFilterUserDefined")->setChecked(c.userSearch);
        text(*editor, "EditDestinationUserdefinedFilter")->setPlainText(c.searchText);
        // Both key column lists are set to entry 0. The case with updates and no user search shows
        // that this blank entry passes the check, unlike no selection at all (-1) in the next
        // test.
        list(*editor, "cboDBUpdateSourceTableField")->setCurrentIndex(0);
        list(*editor, "cboDBUpdateTargetTableField")->setCurrentIndex(0);
        if (c.expected)
            prompts.expectMessage(ui::vbOK, QString::fromUtf8(c.expected));
        click(*editor, "ButtonOK");
        // A failed check leaves the dialog open so the input can be corrected; a passed one
        // confirms it.
        EXPECT_EQ(editor->resultFlag(), c.expected ? converter::ModalDialog::Open : converter::ModalDialog::Confirmed);
        // No expected message may be left unshown, so every failing case really reached its
        // message.
        EXPECT_EQ(prompts.pendingCount(), 0);
    }
}

TEST_F(JobEditorTest, UpdatesNeedBothKeyColumnsChosen)
{
    auto editor = open();
    check(*editor, "CheckTargetDBUpdates")->setChecked(true);
    // Index -1 means no entry is selected at all.
    list(*editor, "cboDBUpdateSourceTableField")->setCurrentIndex(-1);
    prompts.expectMessage(ui::vbOK, QStringLiteral("Verbindungsfelder beider Tabellen"));
    click(*editor, "ButtonOK");
    EXPECT_EQ(editor->resultFlag(), converter::ModalDialog::Open);
}

// Filtering switched on with no usable filter row does not block confirming. The message is only a
// notice, and the job is saved with filtering off and no filter rows.
TEST_F(JobEditorTest, FilteringWithoutAValidRowIsSwitchedOffOnConfirm)
{
    auto editor = open();
    control<QRadioButton>(*editor, "OptionFilterOn")->setChecked(true);
    prompts.expectMessage(ui::vbOK, QStringLiteral("keine gültigen Filter"));
    click(*editor, "ButtonOK");
    ASSERT_TRUE(editor->finish());
    EXPECT_FALSE(job->JobSource()->Filtered);
    EXPECT_EQ(job->JobSource()->Filters()->Count(), 0);
}

TEST_F(JobEditorTest, SourcePageNeedsATargetStoreAndFallsBackWithoutEndlessRecursion)
{
    auto editor = open();
    showPage(*editor, 2);
    // Page position 2 is index 1.
    ASSERT_EQ(editor->currentPage(), 1);
    // The target store becomes undefined while the source page is on show: clicking the
    // source page again goes back to the general page.
    project.DestDataBase()->setDatabaseType(dbtUndefined);
    prompts.expectMessage(ui::vbOK, QStringLiteral("zuerst eine Zieldatenbank"));
    // The check runs again on the second click and falls back to the general page. That fallback
    // must not run the page check once more and recurse, and it must leave the loading flag off.
    showPage(*editor, 2);
    EXPECT_EQ(editor->currentPage(), 0);
    EXPECT_FALSE(editor->isLoading());
}

// Visits the pages out of order and ends on the first. The context label names the source store
// type on pages 1 and 2, and the target store type on pages 3, 4 and 5.
TEST_F(JobEditorTest, PageHeadersAndTheStoreTypeOfEachSide)
{
    auto editor = open();
    QLabel *context = control<QLabel>(*editor, "lblContextDetail");
    QLabel *title = control<QLabel>(*editor, "LabelHeaderSmall");
    const struct
    {
        int position;
        const char *title;
        QString context;
    } pages[] = {
        {3, "Ziel wählen", QStringLiteral("Ziel [") + project.DestDataBase()->DatabaseTypeString() + u']'},
        {2, "Datenherkunft", QStringLiteral("Quelle [") + project.SourceDataBase()->DatabaseTypeString() + u']'},
        {4, "Spaltenzuordnung", QStringLiteral("Feldzuweisungen [") + project.DestDataBase()->DatabaseTypeString() + u']'},
        {5, "Daten Konvertieren", QStringLiteral("Konvertieren [") + project.DestDataBase()->DatabaseTypeString() + u']'},
        {1, "Allgemeine Einstellungen", QStringLiteral("Allgemein [") + project.SourceDataBase()->DatabaseTypeString() + u']'},
    };
    // The explorer bar stands at the same place on every page, whatever the length of the
    // page's explanation.
    QWidget *explorer = control<QWidget>(*editor, "vbaExplorer");
    // Starts as a null rectangle, so the first page visited sets the reference place for all the
    // others.
    QRect explorerPlace;
    for (const auto &page : pages) {
        showPage(*editor, page.position);
        EXPECT_EQ(title->text(), QString::fromUtf8(page.title));
        EXPECT_EQ(context->text(), page.context);
        // The stacked widget counts from 0, so position 3 shows index 2.
        EXPECT_EQ(control<QStackedWidget>(*editor, "panelPages")->currentIndex(), page.position - 1);
        EXPECT_TRUE(support::saveScreenshot(editor.get(), QStringLiteral("JobEditor-Seite%1").arg(page.position)));
        // Mapped into the editor's coordinates, so a move of any parent widget between pages is
        // caught, not only a move within the explorer's own parent.
        const QRect place(explorer->mapTo(editor.get(), QPoint(0, 0)), explorer->size());
        if (explorerPlace.isNull())
            explorerPlace = place;
        EXPECT_EQ(place, explorerPlace) << page.title;
    }
}

// For each source item type: whether the source panel shows, which of the three tabs are enabled,
// and which entry the object list selects. For XML the panel is hidden and no entry is checked.
TEST_F(JobEditorTest, SourcePanelFollowsTheSourceItemType)
{
    const struct
    {
        int type;
        bool panel;
        bool tabs[3];
        const char *entry;
    } cases[] = {
        {jitTableView, true, {false, true, true}, "Kunden"},
        {jitUDFView, true, {true, true, false}, "Abfrage über mehrere Tabellen"},
        {jitSQLInsertUpdate, true, {true, false, false}, "Änderungsabfrage"},
        {jitXML, false, {false, false, false}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        job->JobSource()->setJobType(c.type);
        auto editor = open();
        // `isVisible()` is true only when the whole window is shown, so the editor is shown for
        // the panel check and hidden again after each case.
        editor->show();
        showPage(*editor, 2);
        EXPECT_EQ(control<QWidget>(*editor, "panelDBSource")->isVisible(), c.panel);
        auto *tabs = control<QTabWidget>(*editor, "vkTab");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tabs->isTabEnabled(i), c.tabs[i]) << i;
        if (c.entry) {
            EXPECT_EQ(list(*editor, "cboImportDBObjects")->currentText(), QString::fromUtf8(c.entry));
        }
        editor->hide();
    }
}

// Return in the one-line caption moves the focus on, but in the script it adds a line. The record
// count keeps only digits, so typing "1a2b" leaves "12".
TEST_F(JobEditorTest, EnterMovesOnExceptInTheScriptAndLettersAreDroppedFromTheRecordCount)
{
    auto editor = open();
    editor->show();
    QLineEdit *caption = edit(*editor, "EditJobCaption");
    caption->setFocus();
    QTest::keyClick(caption, Qt::Key_Return);
    EXPECT_FALSE(caption->hasFocus());
    QLineEdit *count = edit(*editor, "EditRecordCount");
    // Cleared first, so that only the typed keys make up the text.
    count->clear();
    QTest::keyClicks(count, QStringLiteral("1a2b"));
    EXPECT_EQ(count->text(), QStringLiteral("12"));
    showPage(*editor, 5);
    check(*editor, "CheckScriptUserDefined")->setChecked(true);
    QPlainTextEdit *script = text(*editor, "EditScript");
    script->setPlainText(QStringLiteral("a"));
    // The cursor is put at the end, so the new line comes after "a".
    script->moveCursor(QTextCursor::End);
    QTest::keyClick(script->viewport(), Qt::Key_Return);
    // Return is sent both to the viewport and to the editor itself. The text may end with one or
    // two line breaks, so only its start is checked.
    QTest::keyClick(script, Qt::Key_Return);
    EXPECT_TRUE(script->toPlainText().startsWith(QStringLiteral("a\n")));
}

TEST_F(JobEditorTest, ErrorSignAndStatusLabel)
{
    auto editor = open();
    editor->show();
    auto *sign = control<QWidget>(*editor, "ImageError");
    editor->SetLastError(QStringLiteral("kaputt"));
    EXPECT_TRUE(sign->isVisible());
    prompts.expectMessage(ui::vbOK, QStringLiteral("kaputt"));
    // Showing the error brings up its message and hides the sign again.
    editor->ShowLastError();
    EXPECT_FALSE(sign->isVisible());
    editor->ShowLastError(); // nothing stored: no message
    editor->SetInfo(QStringLiteral("bitte warten"));
    EXPECT_TRUE(control<QLabel>(*editor, "LabelInfo")->isVisible());
    // An empty info text hides the status label rather than showing it blank.
    editor->SetInfo(QString());
    EXPECT_FALSE(control<QLabel>(*editor, "LabelInfo")->isVisible());
}

// Every button as the forms store it; the flat frame on every control but the exempt ones.
TEST_F(JobEditorTest, ButtonLooksAndTheControlsOfTheFlatFrame)
{
    auto editor = open();
    // Every `vkButton` in the editor must have `ButtonType` 3, `ColorScheme` 1 and no hand
    // pointer.
    for (const vkButton *button : editor->findChildren<vkButton *>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->ButtonType(), 3);
        EXPECT_EQ(button->ColorScheme(), 1);
        EXPECT_FALSE(button->HandPointer());
    }
    // Pairs of control name and the expected result of `IsFlat`. They cover editors, lists, option
    // buttons, tabs, buttons and panels, on both sides of the rule.
    const std::pair<const char *, bool> controls[] = {
        {"EditScript", true},         {"EditJobCaption", true},       {"cboFilterColumns0", true},
        {"OptionFilterOn", true},     {"TabTargetFilter", true},      {"cmdCloseEditor", true},
        {"ButtonOK", true},           {"ProgressBar", true},          {"panelDemoData", true},
        {"EditSQL", false},           {"EditorBig", false},           {"CheckActive", false},
        {"vkTab", false},             {"vbaExplorer", false},         {"GridFieldMergeTarget", false},
        {"panelDBSource", false},     {"ImageError", false},          {"lblContextDetail", false},
    };
    for (const auto &[name, flat] : controls)
        EXPECT_EQ(converter::IsFlat(control<QWidget>(*editor, name)), flat) << name;
}

// ---- The converter's flow around the editor, through the modal loop.

class JobEditFlowTest : public JobEditorTest
{
protected:
    // Confirms the editor after giving the job a caption; the job is switched off, so
    // that a new job without a target needs no mapping.
    static void confirmWith(QDialog *dialog, const QString &caption)
    {
        // `qobject_cast` gives null if the modal loop opened some other dialog. The fatal
        // assertion then leaves only this helper, not the test.
        auto *editor = qobject_cast<frmJob *>(dialog);
        ASSERT_NE(editor, nullptr);
        editor->findChild<QLineEdit *>(QStringLiteral("EditJobCaption"))->setText(caption);
        editor->findChild<QCheckBox *>(QStringLiteral("CheckActive"))->setChecked(false);
        // Emits the button's `Click` signal directly, the same path that a click on OK takes to
        // the input check.
        emit editor->findChild<vkButton *>(QStringLiteral("ButtonOK"))->Click();
    }
    // Collects the job captions in list order. The jobs are counted from 1 and looked up by a
    // `vb::Variant` index.
    QStringList captions()
    {
        QStringList texts;
        for (int i = 1; i <= project.Jobs()->Count(); ++i)
            texts << project.Jobs()->Item(vb::Variant(i))->Caption;
        return texts;
    }
};

// The list holds two jobs. `JobEdit(-1, 1)`, when confirmed, makes [Kunden kopieren, Zweite] into
// [Kunden kopieren, Neu, Zweite]. The cancelled `JobEdit(-1, 0)` adds nothing, so the count stays
// 3.
TEST_F(JobEditFlowTest, NewJobIsInsertedWhereTheListAskedOnlyWhenConfirmed)
{
    CJob *second = project.Jobs()->Add();
    second->Caption = QStringLiteral("Zweite");
    {
        // The driver exists only within this block, so its callback handles just the dialog opened
        // by this `JobEdit` call.
        dialogtest::ModalDriver driver([](QDialog *dialog) { confirmWith(dialog, QStringLiteral("Neu")); });
        EXPECT_EQ(vb::CStr(project.JobEdit(-1, 1)), QStringLiteral("OK"));
    }
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("Kunden kopieren"), QStringLiteral("Neu"), QStringLiteral("Zweite")}));
    {
        dialogtest::ModalDriver driver([](QDialog *dialog) { dialog->reject(); });
        EXPECT_EQ(vb::CStr(project.JobEdit(-1, 0)), QStringLiteral("CANCEL"));
    }
    EXPECT_EQ(project.Jobs()->Count(), 3);
}

// In an empty project, a cancelled first job must not leave a blank entry behind. A confirmed one
// becomes the only job, whether it is asked for as `JobEdit(1, -1)` or as `JobEdit(-1, 0)`.
TEST_F(JobEditFlowTest, FirstJobOfAnEmptyProject)
{
    project.Jobs()->Clear();
    {
        dialogtest::ModalDriver driver([](QDialog *dialog) { dialog->reject(); });
        EXPECT_EQ(vb::CStr(project.JobEdit(1, -1)), QStringLiteral("CANCEL"));
    }
    EXPECT_EQ(project.Jobs()->Count(), 0) << "a cancelled first job leaves no blank job behind";
    for (const int indexAfter : {-1, 0}) {
        // Cleared at the start of each round, so each call is tested on an empty project.
        project.Jobs()->Clear();
        dialogtest::ModalDriver driver([](QDialog *dialog) { confirmWith(dialog, QStringLiteral("Erste")); });
        EXPECT_EQ(vb::CStr(project.JobEdit(indexAfter == -1 ? 1 : -1, indexAfter)), QStringLiteral("OK"));
        EXPECT_EQ(captions(), QStringList{QStringLiteral("Erste")});
    }
}

TEST_F(JobEditFlowTest, EditedJobKeepsItsPlaceAndMessagesForWhatCannotBeEdited)
{
    {
        dialogtest::ModalDriver driver([](QDialog *dialog) { confirmWith(dialog, QStringLiteral("Geändert")); });
        // Editing job 1 replaces its caption in place, and the list keeps its single entry.
        EXPECT_EQ(vb::CStr(project.JobEdit(1, -1)), QStringLiteral("OK"));
    }
    EXPECT_EQ(captions(), QStringList{QStringLiteral("Geändert")});
    // These calls run without a driver, as they return a message instead of opening the editor:
    // first for a job number that does not exist, then for an undefined target store.
    EXPECT_EQ(vb::CStr(project.JobEdit(7, -1)), QStringLiteral("Die Aufgabe (7) konnte nicht ermittelt werden !"));
    project.DestDataBase()->setDatabaseType(dbtUndefined);
    EXPECT_EQ(vb::CStr(project.JobEdit(1, -1)),
              QStringLiteral("Bevor Sie eine Aufgabe bearbeiten können, müssen Sie eine Zieldatenbank wählen !"));
}

} // namespace
