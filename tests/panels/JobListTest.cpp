/*
 * Exercises the ucJobs job list through PanelFixture: its grid, the buttons it enables, moving,
 * deleting, grouping, column widths, focus refreshes and its plug-in role. The fixture's converter
 * holds the jobs: addJobs fills it before place puts the panel on a form, and later model changes
 * show only after RefreshGrid or a matching focus event. JobListTest addresses the grid by 1-based
 * row and column, as the ucJobs Col constants are, and finds buttons by name. Actions the panel
 * passes on are collected in relayed as "name.button" strings, and prompts and the editor answer
 * dialogs without a user.
 */
#include "PanelFixture.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "button/vkButton.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/ConverterTypes.h"
#include "framework/OvelForm.h"
#include "panels/ucJobs.h"
#include "support/ScriptedConverterWindows.h"

using panels::ucJobs;

namespace {

class JobListTest : public PanelFixture
{
protected:
    QTableWidget *grid() const { return jobs->grid(); }
    // Converts the 1-based row and column to the grid's 0-based indices. A cell without an item
    // reads as "<leer>", so a missing item fails the text comparison instead of dereferencing
    // null.
    QString text(int row, int column) const
    {
        const QTableWidgetItem *item = grid()->item(row - 1, column - 1);
        return item ? item->text() : QStringLiteral("<leer>");
    }
    // Both helpers find the button by object name. click emits its Click signal directly, so the
    // handler runs without a mouse event and whether or not the button is enabled.
    bool enabled(const char *name) const { return jobs->button(QString::fromLatin1(name))->isEnabled(); }
    void click(const char *name) { emit jobs->button(QString::fromLatin1(name))->Click(); }
    // The key of the picture a cell shows; "" for none.
    QString picture(int row, int column) const
    {
        // Unlike text, this dereferences the item, so the cell must exist.
        return grid()->item(row - 1, column - 1)->data(ucJobs::PictureKeyRole).toString();
    }
    // Sets the current cell and the selection, using grid column 1, the visible Index column,
    // because column 0 is hidden.
    void select(int row)
    {
        grid()->setCurrentCell(row - 1, 1);
        grid()->selectRow(row - 1);
    }

    // Null until a test places the panel; ButtonsFollowTheCurrentRow places it once and reuses it
    // in every case.
    ucJobs *jobs = nullptr;
};

} // namespace

// addJobs' second argument lists the jobs to disable: with {2}, only job 2 is inactive. Job 1 gets
// a long caption, a filter, a failed validation and trigger type 4, so every special cell appears
// on row 1.
TEST_F(JobListTest, CellsPicturesAndRowColours)
{
    addJobs(3, {2});
    CJob *first = converter.Jobs()->Item(vb::Variant(1));
    first->Caption = QStringLiteral("Kunden übernehmen und dabei die Anschriften der Niederlassungen zusammenführen, "
                                    "Dubletten entfernen und alles prüfen");
    first->JobSource()->Filtered = true;
    first->Validate = false;
    first->ValidateError = QStringLiteral("Es ist keine Zielspalte zugeordnet.");
    first->TriggerType = 4;
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));

    // Nine columns, and the first one, holding the key, is hidden.
    ASSERT_EQ(grid()->columnCount(), 9);
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_TRUE(grid()->isColumnHidden(0));
    const QStringList headers {QString(), QStringLiteral("Index"), QStringLiteral("Aktiv"), QStringLiteral("Filter"),
                               QStringLiteral("Tabelle (Quelle)"), QStringLiteral("Beschreibung"),
                               QStringLiteral("Tabelle (Ziel)"), QStringLiteral("Ausführen"), QStringLiteral("Prüfergebnis")};
    for (int column = 0; column < 9; ++column)
        EXPECT_EQ(grid()->horizontalHeaderItem(column)->text(), headers[column]);

    // addJobs names sources "Quelle" and targets "Ziel", plus the job number; trigger type 4 shows
    // as OnConvert.
    EXPECT_EQ(text(1, ucJobs::ColKey), QStringLiteral("1"));
    EXPECT_EQ(text(2, ucJobs::ColIndex), QStringLiteral("2"));
    EXPECT_EQ(text(1, ucJobs::ColSource), QStringLiteral("Quelle1"));
    EXPECT_EQ(text(3, ucJobs::ColDest), QStringLiteral("Ziel3"));
    EXPECT_EQ(text(1, ucJobs::ColTrigger), QStringLiteral("OnConvert"));
    // A failed validation puts ValidateError and an icon in the check column, while a valid job
    // has neither. The filter icon likewise marks the filtered job, and job 1's caption is bold.
    EXPECT_EQ(text(1, ucJobs::ColCheck), QStringLiteral("Es ist keine Zielspalte zugeordnet."));
    EXPECT_EQ(text(2, ucJobs::ColCheck), QString());
    EXPECT_FALSE(grid()->item(0, ucJobs::ColCheck - 1)->icon().isNull());
    EXPECT_TRUE(grid()->item(1, ucJobs::ColCheck - 1)->icon().isNull());
    EXPECT_FALSE(grid()->item(0, ucJobs::ColFilter - 1)->icon().isNull());
    EXPECT_TRUE(grid()->item(1, ucJobs::ColFilter - 1)->icon().isNull());
    EXPECT_TRUE(grid()->item(0, ucJobs::ColCaption - 1)->font().bold());
    EXPECT_EQ(grid()->item(1, ucJobs::ColActive - 1)->toolTip(), QStringLiteral("Nicht aktiv"));
    EXPECT_EQ(grid()->item(2, ucJobs::ColActive - 1)->toolTip(), QStringLiteral("Aktiv"));

    // Odd rows BackColorEnd (&HD9C1B5), even rows and the empty area BackColorStart (&HEFEBE7).
    const QColor odd(0xB5, 0xC1, 0xD9);
    const QColor even(0xE7, 0xEB, 0xEF);
    for (int column = 0; column < 9; ++column) {
        EXPECT_EQ(grid()->item(0, column)->background().color(), odd);
        EXPECT_EQ(grid()->item(1, column)->background().color(), even);
        EXPECT_EQ(grid()->item(2, column)->background().color(), odd);
    }
    // The grid's base colour, which fills the area below the rows, is the even colour.
    EXPECT_EQ(grid()->palette().color(QPalette::Base), even);
    EXPECT_EQ(jobs->BackColorStart, 15723495);
    EXPECT_EQ(jobs->BackColorEnd, 14270901);
    window.resize(760, 260);
    EXPECT_TRUE(support::saveScreenshot(&window, QStringLiteral("joblist")));
}

// Each case gives the job count and the row to select, 0 meaning none. New is enabled in every
// case. Up needs a row above, down needs a row below, and edit, delete and the two select buttons
// need any job.
TEST_F(JobListTest, ButtonsFollowTheCurrentRow)
{
    struct Case { int jobs; int row; bool edit, up, down, remove, all; };
    const Case cases[] = {
        {0, 0, false, false, false, false, false},
        {1, 1, true, false, false, true, true},
        {3, 1, true, false, true, true, true},
        {3, 2, true, true, true, true, true},
        {3, 3, true, true, false, true, true},
    };
    for (const Case &c : cases) {
        // The model is cleared and refilled for every case, and RefreshGrid makes the panel that
        // is already placed show it.
        converter.Jobs()->Clear();
        addJobs(c.jobs);
        if (!jobs)
            jobs = place<ucJobs>(QStringLiteral("frmJobs"));
        jobs->RefreshGrid();
        // With no jobs nothing is selected, and currentRow is expected to report 0.
        if (c.row > 0)
            select(c.row);
        EXPECT_EQ(jobs->currentRow(), c.row) << c.jobs << "/" << c.row;
        EXPECT_TRUE(enabled("vkButtonNew"));
        EXPECT_EQ(enabled("vkButtonEdit"), c.edit) << c.jobs << "/" << c.row;
        EXPECT_EQ(enabled("vkButtonMoveUp"), c.up) << c.jobs << "/" << c.row;
        EXPECT_EQ(enabled("vkButtonMoveDown"), c.down) << c.jobs << "/" << c.row;
        EXPECT_EQ(enabled("vkButtonDelete"), c.remove) << c.jobs << "/" << c.row;
        EXPECT_EQ(enabled("cmdSelectAll"), c.all) << c.jobs << "/" << c.row;
        EXPECT_EQ(enabled("cmdDeselectAll"), c.all) << c.jobs << "/" << c.row;
    }
}

// Job 1 moves down twice from row 1 to row 3, with the current row following it; at the last row
// MoveDown is disabled. Two moves up restore the order, and none of the moves is relayed.
TEST_F(JobListTest, MovesKeepTheJobSelectedAndRelayNothing)
{
    addJobs(3);
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    select(1);
    click("vkButtonMoveDown");
    EXPECT_EQ(captions(), (QStringList {QStringLiteral("Job 2"), QStringLiteral("Job 1"), QStringLiteral("Job 3")}));
    EXPECT_EQ(jobs->currentRow(), 2);
    EXPECT_EQ(text(2, ucJobs::ColCaption), QStringLiteral("Job 1"));
    click("vkButtonMoveDown");
    EXPECT_EQ(jobs->currentRow(), 3);
    EXPECT_FALSE(enabled("vkButtonMoveDown"));
    click("vkButtonMoveUp");
    click("vkButtonMoveUp");
    EXPECT_EQ(captions(), (QStringList {QStringLiteral("Job 1"), QStringLiteral("Job 2"), QStringLiteral("Job 3")}));
    EXPECT_EQ(jobs->currentRow(), 1);
    EXPECT_TRUE(relayed.isEmpty());
}

// The first delete is answered No and keeps all three jobs; both clicks are relayed, whatever the
// answer.
TEST_F(JobListTest, DeleteAsksAndRelaysEitherWay)
{
    addJobs(3);
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    select(3);
    prompts.expectMessage(ui::vbNo, QStringLiteral("Möchten Sie wirklich diese Aufgabe löschen !"));
    click("vkButtonDelete");
    EXPECT_EQ(converter.Jobs()->Count(), 3);
    prompts.expectMessage(ui::vbYes, QStringLiteral("Möchten Sie wirklich diese Aufgabe löschen !"));
    click("vkButtonDelete");
    EXPECT_EQ(captions(), (QStringList {QStringLiteral("Job 1"), QStringLiteral("Job 2")}));
    // The new last row is the current one.
    EXPECT_EQ(jobs->currentRow(), 2);
    EXPECT_EQ(relayed, (QStringList {QStringLiteral("drConverter.vkButtonDelete"), QStringLiteral("drConverter.vkButtonDelete")}));
}

// Jobs 1 and 3 start disabled. The Aktiv pictures follow the model: OKChecked for enabled and
// OKUnchecked for disabled.
TEST_F(JobListTest, EnableAllAndDisableAllChangeTheModel)
{
    addJobs(3, {1, 3});
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    click("cmdSelectAll");
    EXPECT_EQ(converter.Jobs()->JobsEnabled(), 3);
    EXPECT_EQ(picture(1, ucJobs::ColActive), QStringLiteral("OKChecked"));
    click("cmdDeselectAll");
    EXPECT_EQ(converter.Jobs()->JobsEnabled(), 0);
    EXPECT_EQ(picture(3, ucJobs::ColActive), QStringLiteral("OKUnchecked"));
    EXPECT_EQ(relayed, (QStringList {QStringLiteral("drConverter.cmdSelectAll"), QStringLiteral("drConverter.cmdDeselectAll")}));
}

// Only the "Filter" cell of the selected row toggles, and only what the list shows; a click
// into "Aktiv" changes nothing, and a double click there edits the job like any cell.
TEST_F(JobListTest, TheCheckToggleChangesTheFilterCellOnly)
{
    addJobs(3, {2});
    converter.Jobs()->Item(vb::Variant(1))->JobSource()->Filtered = true;
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    select(1);
    // The first filter click sets the cell to OKChecked, clicks into Aktiv and Beschreibung leave
    // it, and the last two filter clicks switch it off and on again. ItemValueRole holds 1 or 0 to
    // match the picture.
    struct Case { int column; const char *picture; int value; };
    const Case cases[] = {
        {ucJobs::ColFilter, "OKChecked", 1},
        {ucJobs::ColActive, "OKChecked", 1},
        {ucJobs::ColCaption, "OKChecked", 1},
        {ucJobs::ColFilter, "OKUnchecked", 0},
        {ucJobs::ColFilter, "OKChecked", 1},
    };
    for (const Case &c : cases) {
        // The reported row is not the one that toggles: the selected row is.
        emit grid()->cellClicked(2, c.column - 1);
        EXPECT_EQ(picture(1, ucJobs::ColFilter), QLatin1String(c.picture)) << c.column;
        EXPECT_EQ(grid()->item(0, ucJobs::ColFilter - 1)->data(ucJobs::ItemValueRole).toInt(), c.value);
        // Only the shown cell changes: row 3 gets no filter picture, and the model's enabled count
        // and Filtered flag stay as they were.
        EXPECT_EQ(picture(3, ucJobs::ColFilter), QString());
        EXPECT_EQ(converter.Jobs()->JobsEnabled(), 2);
        EXPECT_TRUE(converter.Jobs()->Item(vb::Variant(1))->JobSource()->Filtered);
    }
    // Refreshing rebuilds the cells from the model, so the toggled state is lost: the filter cell
    // of row 1 shows Error, and row 2's inactive job shows OKUnchecked.
    jobs->RefreshGrid();
    EXPECT_EQ(picture(1, ucJobs::ColFilter), QStringLiteral("Error"));
    EXPECT_EQ(picture(2, ucJobs::ColActive), QStringLiteral("OKUnchecked"));

    // Without a target store the editor answers with its message: it was asked.
    prompts.expectMessage(ui::vbOK, QStringLiteral("Zieldatenbank"));
    emit grid()->cellDoubleClicked(1, ucJobs::ColActive - 1);
    // A pending count of 0 shows that the scripted message was used, so the editor really ran for
    // the double click on row 2.
    EXPECT_EQ(prompts.pendingCount(), 0);
    EXPECT_EQ(relayed, QStringList {QStringLiteral("drConverter.vkButtonEdit")});
}

// DoGroup sorts by up to three columns and puts a "GROUP" row before every group.
TEST_F(JobListTest, GroupingAddsHeaderRowsAndTakesThemAway)
{
    addJobs(4);
    // Trigger types alternate 4 and 1, so jobs 1 and 3 fall into one group and jobs 2 and 4 into
    // the other.
    const int triggers[] = {4, 1, 4, 1};
    for (int i = 1; i <= 4; ++i)
        converter.Jobs()->Item(vb::Variant(i))->TriggerType = triggers[i - 1];
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    const auto keys = [this] {
        QStringList found;
        for (int row = 1; row <= grid()->rowCount(); ++row)
            found << text(row, ucJobs::ColKey);
        return found;
    };

    // Four columns exceed the limit: the message is shown and the grid keeps its plain key order.
    prompts.expectMessage(ui::vbOK, QStringLiteral("max grouping is restricted to 3 columns"));
    // Columns are named by their 1-based number as text, "8" being the Ausführen column, with one
    // order Variant for each column.
    jobs->DoGroup(4, {"8", "7", "5", "2"}, {vb::Variant(1), vb::Variant(1), vb::Variant(1), vb::Variant(1)});
    EXPECT_EQ(keys(), (QStringList {"1", "2", "3", "4"}));

    jobs->DoGroup(1, {"8"}, {vb::Variant(qint32(ucJobs::OrderDescending))});
    // Descending puts jobs 2 and 4 first. Each group gets a GROUP row whose Index cell holds the
    // group's trigger text and spans the eight visible columns.
    EXPECT_EQ(keys(), (QStringList {"GROUP", "2", "4", "GROUP", "1", "3"}));
    EXPECT_TRUE(text(1, ucJobs::ColIndex).contains(text(2, ucJobs::ColTrigger))) << qPrintable(text(1, ucJobs::ColIndex));
    EXPECT_EQ(grid()->columnSpan(0, ucJobs::ColIndex - 1), 8);

    // Two levels: each change of the outer value repeats the inner header.
    jobs->DoGroup(2, {"8", "7"}, {vb::Variant(1), vb::Variant(2)});
    // With order 1 the outer groups come the other way round from the descending run, jobs 1 and 3
    // first. Order 2 on column 7 puts 3 before 1 and 4 before 2, and the target names differ, so
    // every job gets its own inner header.
    EXPECT_EQ(keys(), (QStringList {"GROUP", "GROUP", "3", "GROUP", "1", "GROUP", "GROUP", "4", "GROUP", "2"}));
    support::saveScreenshot(&window, QStringLiteral("joblist-groups"));

    // The job rows alternate their colours in the order they are shown, as the list does:
    // the first odd (BackColorEnd), the next even (BackColorStart).
    const auto colours = [this] {
        QStringList found;
        for (int row = 0; row < grid()->rowCount(); ++row) {
            // Header rows are skipped, so only job rows take part in the alternation. Each job row
            // must have one colour in all its cells, which removeDuplicates reduces to a single
            // name.
            if (grid()->item(row, ucJobs::ColKey - 1)->text() == ucJobs::GroupKey)
                continue;
            QStringList cells;
            for (int column = 0; column < grid()->columnCount(); ++column)
                cells << grid()->item(row, column)->background().color().name();
            cells.removeDuplicates();
            found << cells.join(u'+');
        }
        return found;
    };
    const QString odd = QColor(0xB5, 0xC1, 0xD9).name(), even = QColor(0xE7, 0xEB, 0xEF).name();
    EXPECT_EQ(colours(), (QStringList {odd, even, odd, even}));

    // Grouping by no columns removes the header rows, restores the key order and undoes the span.
    jobs->DoGroup(0, {}, {});
    EXPECT_EQ(keys(), (QStringList {"1", "2", "3", "4"}));
    EXPECT_EQ(colours(), (QStringList {odd, even, odd, even}));
    EXPECT_EQ(grid()->columnSpan(0, ucJobs::ColIndex - 1), 1);
    // A column given by its header text rather than its number throws vb::Error.
    EXPECT_THROW(jobs->DoGroup(1, {"Beschreibung"}, {vb::Variant(1)}), vb::Error);
}

// Names and captions that fit are shown whole; an empty "Prüfergebnis" takes no more room
// than its header, one with a message gets room for it.
TEST_F(JobListTest, ColumnsFitWhatTheyShow)
{
    addJobs(2);
    CJob *first = converter.Jobs()->Item(vb::Variant(1));
    first->Caption = QStringLiteral("Übernahme der Kundenstammdaten aus der Warenwirtschaft (Filiale Süd)");
    first->JobSource()->setItemObjectName(QStringLiteral("dbo.Kundenstammdaten_Filiale_Sued"));
    converter.Jobs()->Item(vb::Variant(2))->Caption = QStringLiteral("Übernahme ") + QString(80, u'x') + QStringLiteral(" Ende");
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));

    QFont bold = grid()->font();
    bold.setBold(true);
    // Captions are drawn bold, so the width is compared with the bold font's advance.
    EXPECT_GT(grid()->columnWidth(ucJobs::ColCaption - 1), QFontMetrics(bold).horizontalAdvance(first->Caption));
    EXPECT_GT(grid()->columnWidth(ucJobs::ColSource - 1),
              grid()->fontMetrics().horizontalAdvance(first->JobSource()->ItemObjectName()));
    const int header = grid()->horizontalHeader()->sectionSizeHint(ucJobs::ColSource - 1);
    EXPECT_GE(grid()->columnWidth(ucJobs::ColDest - 1), grid()->horizontalHeader()->sectionSizeHint(ucJobs::ColDest - 1));
    EXPECT_GE(grid()->columnWidth(ucJobs::ColSource - 1), header);
    // A caption too long for any sensible column is still cut.
    EXPECT_LT(grid()->columnWidth(ucJobs::ColCaption - 1), 600);
    const int emptyCheck = grid()->columnWidth(ucJobs::ColCheck - 1);
    // An empty check column stays narrow; after a validation message and a refresh it widens to at
    // least 300.
    EXPECT_LT(emptyCheck, 150);

    first->Validate = false;
    first->ValidateError = QStringLiteral("Die Spalte „Kundennummer“ ist in der Zieltabelle nicht vorhanden.");
    jobs->RefreshGrid();
    EXPECT_GE(grid()->columnWidth(ucJobs::ColCheck - 1), 300);

    // The list as a user sees it, with the job texts of a typical project.
    converter.Jobs()->Item(vb::Variant(2))->Caption = QStringLiteral("Artikel mit Preisen und Lagerbeständen");
    converter.Jobs()->Item(vb::Variant(2))->JobSource()->setItemObjectName(QStringLiteral("Artikel"));
    converter.Jobs()->Item(vb::Variant(2))->JobDest()->setItemObjectName(QStringLiteral("artikel_neu"));
    // A third job added after placing appears only through the RefreshGrid below.
    addJobs(1);
    converter.Jobs()->Item(vb::Variant(3))->Caption = QStringLiteral("Offene Aufträge 2012 (ohne Storno)");
    window.resize(1180, 200);
    jobs->RefreshGrid();
    EXPECT_TRUE(support::saveScreenshot(&window, QStringLiteral("joblist-typical")));
}

// Started as a snap-in, the list works on the application's converter and listens to the
// application's own events.
TEST_F(JobListTest, AsAPlugInItServesTheApplication)
{
    addJobs(2);
    ucJobs control;
    // The control is reached through the IPlugin interface by qobject_cast, with no form or
    // PanelFixture placement.
    auto *plugIn = qobject_cast<OvelInterface::IPlugin *>(&control);
    ASSERT_NE(plugIn, nullptr);
    plugIn->ApplicationStart(&application);
    EXPECT_EQ(plugIn->Application(), &application);
    EXPECT_EQ(plugIn->PlugInName(), QStringLiteral("drConverterCTL"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(plugIn->PlugInVersion()).hasMatch());
    plugIn->ApplicationEnd(&application);
    // After ApplicationEnd the grid is empty. A resize event from the application's event source
    // fills it again with both jobs.
    EXPECT_EQ(control.grid()->rowCount(), 0);
    application.EventSource()->RaiseControlEvent(OvelInterface::wceOnResize, nullptr);
    EXPECT_EQ(control.grid()->rowCount(), 2);
}

// The job added after placing shows only when focus is reported for this form. The name must match
// regardless of case, and the snap-in name and the MDI child type must also match; each of the
// first three cases breaks one of these.
TEST_F(JobListTest, RefreshesOnItsOwnFocusOnly)
{
    addJobs(1);
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    addJobs(1);
    struct Case { const char *descriptor; const char *snapIn; OvelInterface::WindowTypes type; int rows; };
    const Case cases[] = {
        {"drConverterCTL.frmLogs", "drConverterCTL", OvelInterface::wiMDIchild, 1},
        {"DRCONVERTERCTL.FRMJOBS", "drConverter", OvelInterface::wiMDIchild, 1},
        {"DRCONVERTERCTL.FRMJOBS", "drConverterCTL", OvelInterface::wiMDIParent, 1},
        {"DRCONVERTERCTL.FRMJOBS", "drConverterCTL", OvelInterface::wiMDIchild, 2},
    };
    for (const Case &c : cases) {
        OvelInterface::OvelForm descriptor;
        descriptor.Name = QString::fromLatin1(c.descriptor);
        OvelInterface::OvelForm *active = &descriptor;
        OvelInterface::ExtendableForm *none = nullptr;
        qint32 message = 0;
        bool cancel = false;
        form.EventSource()->RaiseWindowEvent(OvelInterface::weOnFocus, c.type, active, none,
                                             QString::fromLatin1(c.snapIn), message, cancel);
        EXPECT_EQ(grid()->rowCount(), c.rows) << c.descriptor << " " << c.snapIn;
    }
}

TEST_F(JobListTest, WithoutAConverterTheListIsEmptyAndOffersNothing)
{
    // With the Converter global gone, every button is disabled, and the direct calls and the
    // double click must return without a converter. The test passes if nothing throws.
    application.RemoveGlobalObject(QStringLiteral("Converter"));
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    EXPECT_EQ(grid()->rowCount(), 0);
    for (const char *name : {"vkButtonNew", "vkButtonEdit", "vkButtonMoveUp", "vkButtonMoveDown", "vkButtonDelete",
                             "cmdSelectAll", "cmdDeselectAll"})
        EXPECT_FALSE(enabled(name)) << name;
    jobs->JobEdit();
    jobs->JobMoveDown();
    jobs->JobDelete();
    emit grid()->cellDoubleClicked(0, 0);
}

TEST_F(JobListTest, ABadSessionColourFailsInit)
{
    application.Session()->PutVariable(QStringLiteral("BackColorEnd"), vb::Variant(QStringLiteral("hellblau")));
    // The control is built and laid out by hand, and Init is called directly so that its vb::Error
    // reaches the test: "hellblau" is no colour number.
    auto *control = new ucJobs;
    container->layout()->addWidget(control);
    EXPECT_THROW(control->Init(&snapIn, &form), vb::Error);
}

TEST_F(JobListTest, EditorAnswersThatAreNoOkOrCancelAreShown)
{
    // Without a target store the converter's job editor refuses with its message: the list
    // shows it and stays as it was.
    addJobs(2);
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    select(1);
    // Each click uses one OK answer, and a pending count of 0 at the end shows that both prompts
    // were shown.
    prompts.expectMessage(ui::vbOK);
    click("vkButtonEdit");
    EXPECT_EQ(converter.Jobs()->Count(), 2);
    prompts.expectMessage(ui::vbOK);
    click("vkButtonNew");
    EXPECT_EQ(converter.Jobs()->Count(), 2);
    // Both clicks are relayed even though the editor refused.
    EXPECT_EQ(relayed, (QStringList {QStringLiteral("drConverter.vkButtonEdit"), QStringLiteral("drConverter.vkButtonNew")}));
    EXPECT_EQ(prompts.pendingCount(), 0);
}

namespace {

// A project with a target store, whose job editor is confirmed at once; each job it was
// shown is named after the count of edits.
class NewJobTest : public JobListTest
{
protected:
    // Setting the target database type gives the project a target store, so the editor callback
    // runs: it renames the job after the edit count and confirms it.
    NewJobTest()
    {
        converter.DestDataBase()->setDatabaseType(dbtAccess);
        editor.job = [this](CJob &job) {
            job.Caption = QStringLiteral("Neu %1").arg(++edits);
            return true;
        };
    }

    ScriptedConverterWindows editor;
    // Counts the editor's calls; it starts at 0, so the first job is "Neu 1".
    int edits = 0;
};

} // namespace

// A double click edits the current job wherever it lands: on a cell, on a header cell or
// below the last row.
TEST_F(NewJobTest, ADoubleClickOnTheHeaderOrBelowTheRowsEditsTheCurrentJob)
{
    addJobs(3);
    QString edited;
    // Returning false cancels, so the model stays as it was and only the caption of the job that
    // was shown is recorded.
    editor.job = [&](CJob &job) {
        edited = job.Caption;
        return false;
    };
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    window.resize(900, 400);
    QHeaderView *header = grid()->horizontalHeader();
    // The third row's rectangle, so a point 40 pixels below its bottom lies under every row.
    const QRect lastRow = grid()->visualRect(grid()->model()->index(2, ucJobs::ColCaption - 1));
    const struct
    {
        const char *where;
        QWidget *widget;
        QPoint point;
        const char *job;
    } cases[] = {
        // A cell's row becomes the current one as the click lands.
        {"cell", grid()->viewport(), grid()->visualRect(grid()->model()->index(0, ucJobs::ColCaption - 1)).center(),
         "Job 1"},
        {"header", header->viewport(),
         QPoint(header->sectionViewportPosition(ucJobs::ColCaption - 1) + header->sectionSize(ucJobs::ColCaption - 1) / 2,
                header->height() / 2),
         "Job 2"},
        {"below the last row", grid()->viewport(), QPoint(lastRow.center().x(), lastRow.bottom() + 40), "Job 2"},
    };
    for (const auto &c : cases) {
        // Row 2 is selected again before each case because the cell case moves the current row to
        // 1. The header and empty-area cases expect row 2's job.
        select(2);
        edited.clear();
        // As a user's double click comes: a click, then the double click.
        QTest::mouseClick(c.widget, Qt::LeftButton, Qt::NoModifier, c.point);
        QTest::mouseDClick(c.widget, Qt::LeftButton, Qt::NoModifier, c.point);
        EXPECT_EQ(edited, QLatin1String(c.job)) << c.where;
    }
}

// With no jobs, the new one comes first. With three jobs (Neu 1, Job 1, Job 2) and row 2 selected,
// it is inserted after the current row, at row 3, and becomes current.
TEST_F(NewJobTest, ANewJobFollowsTheCurrentRowOrComesFirst)
{
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    click("vkButtonNew");
    EXPECT_EQ(captions(), QStringList {QStringLiteral("Neu 1")});
    EXPECT_EQ(jobs->currentRow(), 1);

    addJobs(2);
    jobs->RefreshGrid();
    select(2);
    click("vkButtonNew");
    EXPECT_EQ(captions(), (QStringList {QStringLiteral("Neu 1"), QStringLiteral("Job 1"), QStringLiteral("Neu 2"),
                                        QStringLiteral("Job 2")}));
    EXPECT_EQ(jobs->currentRow(), 3);
    EXPECT_EQ(text(3, ucJobs::ColCaption), QStringLiteral("Neu 2"));
    EXPECT_EQ(relayed, (QStringList {QStringLiteral("drConverter.vkButtonNew"), QStringLiteral("drConverter.vkButtonNew")}));
}

// A new job speaks its project's language; one that the editor sets to the other language
// is named in "Prüfergebnis" with both languages.
TEST_F(NewJobTest, AJobNotInTheProjectsLanguageIsNamedByItsCheck)
{
    // The project uses JavaScript; the first edit keeps the job's language, and the second
    // switches it to VBScript.
    converter.ScriptLanguage = sclJavaScript;
    editor.job = [this](CJob &job) {
        ++edits;
        job.Caption = edits == 1 ? QStringLiteral("Kunden übernehmen") : QStringLiteral("Artikel übernehmen (VBScript)");
        job.ObjectName = edits == 1 ? QStringLiteral("Kunden") : QStringLiteral("Artikel");
        // Source and target each get the object name and one column, so the first job passes its
        // check.
        for (CJobItem *item : {job.JobSource(), job.JobDest()}) {
            item->setItemObjectName(job.ObjectName);
            item->Columns()->Add()->Name = QStringLiteral("Nr");
        }
        if (edits == 2)
            job.ScriptLanguage = sclVBScript;
        job.Script = job.ScriptLanguage == sclVBScript ? QStringLiteral("Function drConvertMain()\r\nEnd Function\r\n")
                                                       : QStringLiteral("function drConvertMain()\r\n{\r\n}\r\n");
        return true;
    };
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    click("vkButtonNew");
    click("vkButtonNew");
    ASSERT_EQ(converter.Jobs()->Count(), 2);
    // The new job took its language from the project.
    EXPECT_EQ(converter.Jobs()->Item(vb::Variant(1))->ScriptLanguage, int(sclJavaScript));
    EXPECT_EQ(text(1, ucJobs::ColCheck), QString());
    // The mismatch appears in the check column with an icon, naming the job's language before the
    // project's.
    EXPECT_EQ(text(2, ucJobs::ColCheck), QStringLiteral("Script: VB-Script passt nicht zur Projektsprache Java-Script"));
    EXPECT_FALSE(grid()->item(1, ucJobs::ColCheck - 1)->icon().isNull());
    window.resize(1100, 200);
    EXPECT_TRUE(support::saveScreenshot(&window, QStringLiteral("joblist-script-language")));
}
