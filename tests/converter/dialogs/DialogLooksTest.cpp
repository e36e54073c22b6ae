// What every converter dialog looks like as its forms store it: the buttons' look, the
// pictures and which controls carry the flat frame.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

#include "button/vkButton.h"
#include "converter/dialogs/DialogTestSupport.h"
#include "converter/dialogs/FlatLook.h"
#include "converter/dialogs/frmDataSource.h"
#include "converter/dialogs/frmEngine.h"
#include "converter/dialogs/frmProjekt.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "platform/ui/ExplorerBar.h"

namespace {

// Builds the three converter dialogs once per test so each check can walk over all of them.
class DialogLooks : public ::testing::Test
{
protected:
    // The store is a text store on the existing temporary folder, so the data-store dialog
    // prepares without any prompt. The run dialog is prepared on a project file name inside the
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        dialogtest::failOnUnexpectedPrompts(prompts);
        converter.setProjectDirectory(folder.path());
        converter.EditMode = edEdit;
        store.setDatabaseType(dbtText);
        store.DatabaseFileName = folder.path();

        dataSource.setConverter(&converter);
        dataSource.setStore(&store);
        ASSERT_TRUE(dataSource.prepare());
        project.setConverter(&converter);
        ASSERT_TRUE(project.prepare());
        run.setConverter(&converter);
        run.prepare(folder.filePath(QStringLiteral("Lager.CPF")));
    }

    QList<QDialog *> dialogs() { return {&dataSource, &project, &run}; }

    QTemporaryDir folder;
    ui::ScriptedPromptService prompts;
    CConverter converter;
    CDatabase store;
    // Declared after the converter and the store they refer to, so they are destroyed before them.
    frmDataSource dataSource;
    frmProjekt project;
    frmEngine run;
};

TEST_F(DialogLooks, EveryButtonHasTheWindowsXpLookInTheWindowsSchemeWithoutTheHand)
{
    for (QDialog *dialog : dialogs()) {
        const QList<vkButton *> buttons = dialog->findChildren<vkButton *>();
        // Each dialog must have at least two buttons, so an empty search cannot pass unnoticed.
        EXPECT_GE(buttons.size(), 2) << dialog->objectName().toStdString();
        for (const vkButton *button : buttons) {
            SCOPED_TRACE((dialog->objectName() + u'.' + button->objectName()).toStdString());
            // Every button must carry these exact settings, so one differing button fails its own
            // trace.
            EXPECT_EQ(button->ButtonType(), 3);
            EXPECT_EQ(button->ColorScheme(), 1);
            EXPECT_FALSE(button->HandPointer());
            EXPECT_EQ(button->MousePointer(), 1);
        }
    }
}

TEST_F(DialogLooks, TheDataStoreDialogShowsItsPicturesOnEveryKindAndPage)
{
    ui::ExplorerBarGroup *bar = dataSource.vbaExplorer->bar(1);
    // The kinds bar is expected to hold exactly ten items.
    ASSERT_EQ(bar->itemCount(), 10);
    // Bar items are counted from 1, while list rows are counted from 0, hence i - 1.
    for (int i = 1; i <= bar->itemCount(); ++i) {
        SCOPED_TRACE(bar->item(i)->text().toStdString());
        EXPECT_GT(bar->item(i)->iconIndex(), 0);
        EXPECT_FALSE(bar->list()->item(i - 1)->icon().isNull());
    }
    for (const char *name : {"ImageAccess", "ImageSQLServer", "ImageInterbase", "ImageOracle", "ImageParadox",
                             "ImageMySQL", "ImageExcel", "ImageODBC", "ImageOutlook", "ImageTextFiles"}) {
        const QLabel *image = dataSource.findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(image, nullptr) << name;
        // Each kind's picture must be exactly 32 by 32 pixels.
        EXPECT_EQ(image->pixmap().size(), QSize(32, 32)) << name;
    }
    for (QDialog *dialog : {static_cast<QDialog *>(&project), static_cast<QDialog *>(&run)}) {
        const QLabel *image = dialog->findChild<QLabel *>(QStringLiteral("Image1"));
        ASSERT_NE(image, nullptr) << dialog->objectName().toStdString();
        EXPECT_FALSE(image->pixmap().isNull()) << dialog->objectName().toStdString();
    }
}

TEST_F(DialogLooks, TheFlatFrameCoversTheControlsExceptTheExemptOnes)
{
    struct Case
    {
        QDialog *dialog;
        const char *control;
        bool flat;
    };
    // Each entry pairs a control, found by object name, with whether it should carry the flat
    // frame. The false rows are the exempt controls: pictures, labels and the status box.
    const Case cases[] = {
        {&run, "EditFileName", true},
        {&run, "cmdStart", true},
        {&run, "ProgressBar", true},
        {&run, "ProgressBarTotal", true},
        {&run, "EditInfo", false},
        {&run, "picHeader", false},
        {&run, "LabelResult", false},
        {&dataSource, "vbaExplorer", true},
        {&dataSource, "picContent", true},
        {&dataSource, "cboDSNList", true},
        {&dataSource, "EditMySQLPassword", true},
        {&dataSource, "cmdOpenFileText", true},
        {&dataSource, "ButtonOK", true},
        {&dataSource, "lblContextDetail", false},
        {&dataSource, "ImageAccess", false},
        {&project, "EditFileName", true},
        {&project, "cboScriptLanguage", true},
        {&project, "ButtonCancel", true},
        {&project, "Image1", false},
    };
    for (const Case &c : cases) {
        const QWidget *control = c.dialog->findChild<QWidget *>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        // A control missing by name fails the ASSERT above instead of passing here.
        EXPECT_EQ(converter::IsFlat(control), c.flat) << c.dialog->objectName().toStdString() << "." << c.control;
    }
    // The run dialog's status box keeps out of the frame and has no sunken border either.
    EXPECT_EQ(run.findChild<QPlainTextEdit *>(QStringLiteral("EditInfo"))->frameShape(), QFrame::NoFrame);
}

} // namespace
