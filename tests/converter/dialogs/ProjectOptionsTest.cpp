/*
 * Tests the project options dialog against a converter model. The fixture fills a converter whose
 * project lives in a temporary folder and binds the dialog to it. Each test calls prepare() to
 * load the fields, drives the widgets, then clicks OK or Cancel; finish() writes the fields back
 * only after a confirmation. A scripted prompt service answers each message box and file dialog
 * that a test queues, and any prompt it did not queue fails the test.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "button/vkButton.h"
#include "converter/dialogs/frmProjekt.h"
#include "converter/model/CConverter.h"
#include "converter/dialogs/DialogTestSupport.h"

namespace {

// recordCountOf gives the count, or -1 for anything but plain ASCII decimal digits in
// 0..2147483647. Empty or blank text reads as 0, and surrounding blanks are trimmed. A sign, an
// exponent, an inner blank, letters and non-ASCII digits all give -1. For example, "2147483648" is
// one past the 32-bit maximum, so it gives -1.
TEST(ProjectOptionsTest, RecordCountsAreWholeNumbersWithinThirtyTwoBits)
{
    const std::pair<const char *, qint64> cases[] = {
        {"", 0}, {"   ", 0}, {" 12 ", 12}, {"0", 0}, {"2147483647", 2147483647},
        {"2147483648", -1}, {"99999999999999999999", -1}, {"-1", -1}, {"12a", -1}, {"1e3", -1}, {"1 2", -1},
        {"+5", -1}, {"٣", -1},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(frmProjekt::recordCountOf(QString::fromUtf8(text)), expected) << text;
}

class ProjectDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Done before anything else, so a prompt raised while the fixture or a test is set up is
        // caught as well.
        dialogtest::failOnUnexpectedPrompts(prompts);
        converter.setProjectDirectory(folder.path());
        converter.ProjectName = QStringLiteral("Lager");
        converter.FileName = folder.filePath(QStringLiteral("Lager.CPF"));
        converter.LogfileName = QStringLiteral("Lager.LOG");
        converter.ErrorFileName = QStringLiteral("Fehler.txt");
        converter.MaxRecords = 5;
        // A stored 0 reads back as 20, which the record count field for sample data shows after
        // prepare().
        converter.setMaxDemoData(0);
        converter.ScriptLanguage = sclJavaScript;
        converter.EditMode = edEdit;
        dialog.setConverter(&converter);
    }

    QTemporaryDir folder;
    ui::ScriptedPromptService prompts;
    CConverter converter;
    frmProjekt dialog;
};

TEST_F(ProjectDialog, FillsFromTheProjectAndCancelLeavesItUntouched)
{
    ASSERT_TRUE(dialog.prepare());
    EXPECT_EQ(dialog.EditProjektname->text(), QStringLiteral("Lager"));
    EXPECT_EQ(dialog.EditFileName->text(), converter.FileName);
    EXPECT_EQ(dialog.EditFileName->toolTip(), converter.FileName);
    EXPECT_EQ(dialog.EditRecordCount->text(), QStringLiteral("5"));
    EXPECT_EQ(dialog.EditRecordCountDeomodata->text(), QStringLiteral("20"));
    EXPECT_EQ(dialog.cboScriptLanguage->currentText(), QStringLiteral("Java-Script"));
    // In edit mode the file cannot be chosen again, so its button stays hidden; the edNew tests
    // below expect it shown.
    EXPECT_TRUE(dialog.cmdOpenFile->isHidden());

    dialog.EditProjektname->setText(QStringLiteral("Anders"));
    dialog.EditRecordCount->setText(QStringLiteral("7"));
    dialog.cboScriptLanguage->setCurrentIndex(0);
    // Cancel marks the result only; finish() then returns false and copies none of the edited
    // fields.
    dialog.clickCancel();
    EXPECT_EQ(dialog.resultFlag(), converter::ModalDialog::Cancelled);
    EXPECT_FALSE(dialog.finish());
    EXPECT_EQ(converter.ProjectName, QStringLiteral("Lager"));
    EXPECT_EQ(converter.MaxRecords, 5);
    EXPECT_EQ(converter.ScriptLanguage, int(sclJavaScript));
}

// A blank record count is accepted as 0 rather than rejected. Index 0 of the combo box is
// VBScript. The log and error file names have no field here and come back unchanged.
TEST_F(ProjectDialog, ConfirmedOptionsAreWrittenAndLogAndErrorFilePassThrough)
{
    ASSERT_TRUE(dialog.prepare());
    dialog.EditProjektname->setText(QStringLiteral("Neu"));
    dialog.EditRecordCount->setText(QStringLiteral("  "));
    dialog.EditRecordCountDeomodata->setText(QStringLiteral("0"));
    dialog.cboScriptLanguage->setCurrentIndex(0);
    dialog.clickOK();
    EXPECT_EQ(dialog.resultFlag(), converter::ModalDialog::Confirmed);
    EXPECT_TRUE(dialog.finish());
    EXPECT_EQ(converter.ProjectName, QStringLiteral("Neu"));
    EXPECT_EQ(converter.MaxRecords, 0);
    EXPECT_EQ(converter.MaxDemoData(), 20); // a stored 0 reads as 20
    EXPECT_EQ(converter.ScriptLanguage, int(sclVBScript));
    EXPECT_EQ(converter.LogfileName, QStringLiteral("Lager.LOG"));
    EXPECT_EQ(converter.ErrorFileName, QStringLiteral("Fehler.txt"));
}

// A language value outside the combo box leaves no entry selected (index -1), and confirming must
// not turn that -1 into a stored language.
TEST_F(ProjectDialog, AnUnofferedScriptLanguageIsKept)
{
    converter.ScriptLanguage = 7;
    ASSERT_TRUE(dialog.prepare());
    EXPECT_EQ(dialog.cboScriptLanguage->currentIndex(), -1);
    dialog.clickOK();
    ASSERT_TRUE(dialog.finish());
    EXPECT_EQ(converter.ScriptLanguage, 7);
}

// Each case uses a fresh dialog on the same converter. A failing OK shows exactly one OK-only
// message, the one for the check that fails last, and leaves the dialog Open; a passing case
// confirms. In the third case both the description and the file are wrong, but only the file
// message appears. A blank description and an empty file both pass, and only empty description
// text fails.
TEST_F(ProjectDialog, ChecksShowTheLastFailingMessageAndKeepTheDialogOpen)
{
    struct Case
    {
        const char *description;
        const char *file;
        const char *count;
        const char *demo;
        const char *message; // "" = passes
    };
    const Case cases[] = {
        {"", "/d/Lager.CPF", "0", "20", "Sie müssen eine Projektbeschreibung eingeben !"},
        {"   ", "/d/Lager.CPF", "0", "20", ""},
        {"", "/d/*.CPF", "0", "20", "Dies ist keine gültige Projektdatei !"},
        {"Lager", "", "0", "20", ""},
        {"Lager", "/d/Lager.CPF", "2147483648", "20", "Die Anzahl Datensätze der Konvertierung muss eine ganze Zahl"},
        {"Lager", "/d/Lager.CPF", "-3", "20", "Die Anzahl Datensätze der Konvertierung muss eine ganze Zahl"},
        {"Lager", "/d/Lager.CPF", "0", "x1", "Die Anzahl Datensätze Beispieldaten muss eine ganze Zahl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        frmProjekt d;
        d.setConverter(&converter);
        ASSERT_TRUE(d.prepare());
        d.EditProjektname->setText(QString::fromUtf8(c.description));
        d.EditFileName->setText(QString::fromUtf8(c.file));
        d.EditRecordCount->setText(QString::fromUtf8(c.count));
        d.EditRecordCountDeomodata->setText(QString::fromUtf8(c.demo));
        const bool passes = QByteArray(c.message).isEmpty();
        // Queued before the click so the prompt service can answer it; an unqueued or second
        // message would fail the case.
        if (!passes)
            prompts.expectMessage(ui::vbOK, QString::fromUtf8(c.message));
        d.clickOK();
        EXPECT_EQ(d.resultFlag(), passes ? converter::ModalDialog::Confirmed : converter::ModalDialog::Open);
        EXPECT_EQ(prompts.pendingCount(), 0);
        if (!passes) {
            EXPECT_EQ(prompts.shown().last().style, ui::vbOKOnly);
        }
    }
    // finish() is never called in the loop, so even the confirmed cases leave the converter as the
    // fixture set it.
    EXPECT_EQ(converter.ProjectName, QStringLiteral("Lager")); // nothing was written
}

// In edNew mode the file is chosen through a save dialog. A cancelled answer or a wildcard keeps
// the previous text. A name not ending in ".cpf" (in any case) gets ".CPF" appended, so
// "/d/Lager.txt" becomes "/d/Lager.txt.CPF" with description "Lager.txt". The description is the
// base name without the project extension; a dot in a folder name and backslash paths do not
// confuse it.
TEST_F(ProjectDialog, ChoosingTheProjectFileTakesExtensionAndDescriptionFromTheName)
{
    struct Case
    {
        QString answer;
        QString file;        // expected field text; "=" keeps the previous one
        QString description; // expected, when the description was empty
    };
    QFile existing(folder.filePath(QStringLiteral("Alt.CPF")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const Case cases[] = {
        {QString(), QStringLiteral("="), QString()},
        {QStringLiteral("*.CPF"), QStringLiteral("="), QString()},
        {QStringLiteral("/d/Lager"), QStringLiteral("/d/Lager.CPF"), QStringLiteral("Lager")},
        {QStringLiteral("/d/Lager.cpf"), QStringLiteral("/d/Lager.cpf"), QStringLiteral("Lager")},
        {QStringLiteral("/home/u/proj.v2/Lager.cpf"), QStringLiteral("/home/u/proj.v2/Lager.cpf"), QStringLiteral("Lager")},
        {QStringLiteral("C:\\Daten\\Lager"), QStringLiteral("C:\\Daten\\Lager.CPF"), QStringLiteral("Lager")},
        {QStringLiteral("/d/Lager.txt"), QStringLiteral("/d/Lager.txt.CPF"), QStringLiteral("Lager.txt")},
    };
    converter.EditMode = edNew;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        frmProjekt d;
        d.setConverter(&converter);
        ASSERT_TRUE(d.prepare());
        EXPECT_FALSE(d.cmdOpenFile->isHidden());
        d.EditFileName->setText(QStringLiteral("vorher"));
        d.EditProjektname->clear();
        prompts.expectSaveFile(c.answer, QStringLiteral("Projektdatei öffnen"));
        d.clickOpenFile();
        EXPECT_EQ(d.EditFileName->text(), c.file == QLatin1String("=") ? QStringLiteral("vorher") : c.file);
        EXPECT_EQ(d.EditProjektname->text(), c.description);
    }
    // The first file dialog opens in the project folder with the pattern "*.CPF".
    EXPECT_EQ(prompts.shown().first().startPath, folder.filePath(QStringLiteral("*.CPF")));
}

// Choosing a file that exists asks a critical Yes/No question. No leaves the field as it was (here
// empty), Yes takes the path, and a name with a wildcard inside reports an invalid project file
// and clears the field.
TEST_F(ProjectDialog, AnExistingFileIsTakenOnlyAfterTheOverwriteQuestion)
{
    const QString file = folder.filePath(QStringLiteral("Alt.CPF"));
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    converter.EditMode = edNew;
    ASSERT_TRUE(dialog.prepare());
    dialog.EditFileName->clear();
    prompts.expectSaveFile(file).expectMessage(ui::vbNo, QStringLiteral("existiert bereits"));
    dialog.clickOpenFile();
    EXPECT_EQ(dialog.EditFileName->text(), QString());
    EXPECT_EQ(prompts.shown().last().style, ui::vbYesNo | ui::vbCritical);
    prompts.expectSaveFile(file).expectMessage(ui::vbYes, QStringLiteral("existiert bereits"));
    dialog.clickOpenFile();
    EXPECT_EQ(dialog.EditFileName->text(), file);
    prompts.expectSaveFile(QStringLiteral("/d/La*ger")).expectMessage(ui::vbOK, QStringLiteral("keine gültige Projektdatei"));
    dialog.clickOpenFile();
    EXPECT_EQ(dialog.EditFileName->text(), QString());
}

TEST_F(ProjectDialog, KeysMoveOnWithReturnAndTypingIsFiltered)
{
    ASSERT_TRUE(dialog.prepare());
    dialog.show();
    // Focus only moves within the active window, so hasFocus() checks below need it activated.
    QApplication::setActiveWindow(&dialog);
    dialog.EditProjektname->setFocus();
    // Return moves on to the next field instead of confirming, so the result stays Open.
    QTest::keyClick(dialog.EditProjektname, Qt::Key_Return);
    EXPECT_TRUE(dialog.EditRecordCount->hasFocus());
    EXPECT_EQ(dialog.resultFlag(), converter::ModalDialog::Open);

    dialog.EditRecordCount->clear();
    // The record count field drops every key but digits: "1a-2" leaves "12".
    QTest::keyClicks(dialog.EditRecordCount, QStringLiteral("1a-2"));
    EXPECT_EQ(dialog.EditRecordCount->text(), QStringLiteral("12"));

    // The file name field shows a hint while focused and ignores typing and Backspace, so its text
    // stays the project file.
    dialog.EditFileName->setFocus();
    EXPECT_EQ(dialog.LabelInfo->text(), QStringLiteral("Wählen Sie bitte ein Datei durch klicken der Schaltfläche '...' "));
    QTest::keyClicks(dialog.EditFileName, QStringLiteral("xy"));
    QTest::keyClick(dialog.EditFileName, Qt::Key_Backspace);
    EXPECT_EQ(dialog.EditFileName->text(), converter.FileName);
    dialog.EditProjektname->setFocus();
    EXPECT_EQ(dialog.LabelInfo->text(), QString());
    EXPECT_TRUE(support::saveScreenshot(&dialog, QStringLiteral("Projektoptionen")));
    dialog.hide();
}

} // namespace
