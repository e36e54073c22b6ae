#include "PanelFixture.h"

#include <QTableWidget>
#include <QTest>

#include "button/vkButton.h"
#include "converter/model/CDatabase.h"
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
    QString text(int row, int column) const
    {
        const QTableWidgetItem *item = grid()->item(row - 1, column - 1);
        return item ? item->text() : QStringLiteral("<leer>");
    }
    bool enabled(const char *name) const { return jobs->button(QString::fromLatin1(name))->isEnabled(); }
    void click(const char *name) { emit jobs->button(QString::fromLatin1(name))->Click(); }
    void select(int row)
    {
        grid()->setCurrentCell(row - 1, 1);
        grid()->selectRow(row - 1);
    }

    ucJobs *jobs = nullptr;
};

} // namespace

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

    ASSERT_EQ(grid()->columnCount(), 9);
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_TRUE(grid()->isColumnHidden(0));
    const QStringList headers {QString(), QStringLiteral("Index"), QStringLiteral("Aktiv"), QStringLiteral("Filter"),
                               QStringLiteral("Tabelle (Quelle)"), QStringLiteral("Beschreibung"),
                               QStringLiteral("Tabelle (Ziel)"), QStringLiteral("Ausführen"), QStringLiteral("Prüfergebnis")};
    for (int column = 0; column < 9; ++column)
        EXPECT_EQ(grid()->horizontalHeaderItem(column)->text(), headers[column]);

    EXPECT_EQ(text(1, ucJobs::ColKey), QStringLiteral("1"));
    EXPECT_EQ(text(2, ucJobs::ColIndex), QStringLiteral("2"));
    EXPECT_EQ(text(1, ucJobs::ColSource), QStringLiteral("Quelle1"));
    EXPECT_EQ(text(3, ucJobs::ColDest), QStringLiteral("Ziel3"));
    EXPECT_EQ(text(1, ucJobs::ColTrigger), QStringLiteral("OnConvert"));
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
    EXPECT_EQ(grid()->palette().color(QPalette::Base), even);
    EXPECT_EQ(jobs->BackColorStart, 15723495);
    EXPECT_EQ(jobs->BackColorEnd, 14270901);
    window.resize(760, 260);
    EXPECT_TRUE(support::saveScreenshot(&window, QStringLiteral("joblist")));
}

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
        converter.Jobs()->Clear();
        addJobs(c.jobs);
        if (!jobs)
            jobs = place<ucJobs>(QStringLiteral("frmJobs"));
        jobs->RefreshGrid();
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

TEST_F(JobListTest, EnableAllDisableAllAndTheCheckBoxChangeTheModel)
{
    addJobs(3, {1, 3});
    jobs = place<ucJobs>(QStringLiteral("frmJobs"));
    click("cmdSelectAll");
    EXPECT_EQ(converter.Jobs()->JobsEnabled(), 3);
    EXPECT_EQ(grid()->item(0, ucJobs::ColActive - 1)->toolTip(), QStringLiteral("Aktiv"));
    click("cmdDeselectAll");
    EXPECT_EQ(converter.Jobs()->JobsEnabled(), 0);
    EXPECT_EQ(relayed, (QStringList {QStringLiteral("drConverter.cmdSelectAll"), QStringLiteral("drConverter.cmdDeselectAll")}));

    // A click into "Aktiv" switches the job itself; the list shows what the model holds.
    emit grid()->cellClicked(1, ucJobs::ColActive - 1);
    EXPECT_TRUE(converter.Jobs()->Item(vb::Variant(2))->Enabled);
    EXPECT_EQ(converter.Jobs()->JobsEnabled(), 1);
    EXPECT_EQ(grid()->item(1, ucJobs::ColActive - 1)->toolTip(), QStringLiteral("Aktiv"));
    emit grid()->cellClicked(1, ucJobs::ColActive - 1);
    EXPECT_FALSE(converter.Jobs()->Item(vb::Variant(2))->Enabled);
    // Other cells change nothing.
    emit grid()->cellClicked(1, ucJobs::ColFilter - 1);
    EXPECT_EQ(converter.Jobs()->JobsEnabled(), 0);
}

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
    prompts.expectMessage(ui::vbOK);
    click("vkButtonEdit");
    EXPECT_EQ(converter.Jobs()->Count(), 2);
    prompts.expectMessage(ui::vbOK);
    click("vkButtonNew");
    EXPECT_EQ(converter.Jobs()->Count(), 2);
    EXPECT_EQ(relayed, (QStringList {QStringLiteral("drConverter.vkButtonEdit"), QStringLiteral("drConverter.vkButtonNew")}));
    EXPECT_EQ(prompts.pendingCount(), 0);
}

namespace {

// A project with a target store, whose job editor is confirmed at once; each job it was
// shown is named after the count of edits.
class NewJobTest : public JobListTest
{
protected:
    NewJobTest()
    {
        converter.DestDataBase()->setDatabaseType(dbtAccess);
        editor.job = [this](CJob &job) {
            job.Caption = QStringLiteral("Neu %1").arg(++edits);
            return true;
        };
    }

    ScriptedConverterWindows editor;
    int edits = 0;
};

} // namespace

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
