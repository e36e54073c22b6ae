// What the open project's changes go through before it is dropped: the changed-flag that
// edits set and saving and loading clear, and the question that guards it.
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

#include "ModelTestSupport.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobs.h"
#include "converter/model/UnsavedChanges.h"
#include "platform/ui/ScriptedPromptService.h"
#include "platform/vb/Variant.h"
#include "support/ScriptedConverterWindows.h"
#include "support/NextModal.h"
#include "support/Screenshot.h"

namespace {

class UnsavedChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test if no temporary folder could be made, since every project path below is
        // built inside it.
        ASSERT_TRUE(folder.isValid());
        // Anything the scripted prompt service reports as a failure becomes a non-fatal gtest
        // failure, so the test keeps running and shows the message.
        prompts.setFailureHandler([](const QString &text) { ADD_FAILURE() << text.toStdString(); });
        converter.setProjectDirectory(folder.path());
        // This name is what the save question quotes as „Lager“.
        converter.ProjectName = QStringLiteral("Lager");
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    testsupport::ConfigHome config;
    QTemporaryDir folder;
    ui::ScriptedPromptService prompts;
    // Members are destroyed in reverse order, so converter goes before folder and the prompt
    // service.
    CConverter converter;
};

TEST_F(UnsavedChanges, ListEditsMarkTheProjectSavingAndLoadingClearIt)
{
    // Each row pairs a trace label with one edit of the job list. MoveJob and Remove rely on the
    // two jobs the loop adds before every edit.
    const std::pair<const char *, std::function<void(CJobs &)>> edits[] = {
        {"MoveJob", [](CJobs &jobs) { jobs.MoveJob(1, 2); }},
        {"Remove", [](CJobs &jobs) { jobs.Remove(vb::Variant(1)); }},
        {"Insert", [](CJobs &jobs) { jobs.Insert(jobs.NewJob(), vb::Variant(0)); }},
        {"SelectAll", [](CJobs &jobs) { jobs.SelectAll(); }},
        {"DeSelectAll", [](CJobs &jobs) { jobs.DeSelectAll(); }},
    };
    const QString file = path(QStringLiteral("Lager.CPF"));
    for (const auto &[name, edit] : edits) {
        SCOPED_TRACE(name);
        // Rebuilding the same two-job list each round makes every edit start from identical
        // contents.
        converter.Jobs()->Clear();
        converter.Jobs()->Add();
        converter.Jobs()->Add();
        // SaveProject returns an empty string on success and a message otherwise. ASSERT ends the
        // test because the reload below needs the file.
        ASSERT_EQ(converter.SaveProject(file), QString());
        EXPECT_FALSE(converter.isModified());
        edit(*converter.Jobs());
        EXPECT_TRUE(converter.isModified());
        // Reloading the saved file drops the edit and must clear the flag, so the next round
        // starts unmodified.
        ASSERT_EQ(converter.LoadProject(file), QString());
        EXPECT_FALSE(converter.isModified());
    }
    // A save that fails leaves the changes marked: no file holds them.
    converter.Jobs()->SelectAll();
    // The folder "fehlt" does not exist in the test folder, so the save cannot write and returns a
    // non-empty message.
    EXPECT_NE(converter.SaveProject(path(QStringLiteral("fehlt/Lager.CPF"))), QString());
    EXPECT_TRUE(converter.isModified());
}

TEST_F(UnsavedChanges, ConfirmedDialogsMarkTheProjectCancelledOnesDoNot)
{
    converter.DestDataBase()->setDatabaseType(dbtAccess);
    converter.DestDataBase()->DatabaseFileName = path(QStringLiteral("Ziel.mdb"));
    // Each dialog runs twice, first cancelled and then confirmed, and the flag must follow only
    // the confirmed run.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        ScriptedConverterWindows windows;
        // Both callbacks answer their dialog with confirm. The failure labels below tie the first
        // to EditProjekt and the second to JobEdit.
        windows.projectOptions = [&](CConverter &) { return confirm; };
        windows.job = [&](CJob &) { return confirm; };
        // Clearing the flag before each dialog lets the check see only that dialog's effect.
        converter.setModified(false);
        converter.EditProjekt();
        EXPECT_EQ(converter.isModified(), confirm) << "Projektoptionen";
        converter.setModified(false);
        converter.JobEdit(-1, 0);
        EXPECT_EQ(converter.isModified(), confirm) << "Aufgabe";
    }
}

struct QuestionCase
{
    const char *name;
    bool modified;
    const char *fileName;   // "" for a project without a file
    // Receives the case's temporary folder, so a script can name a file picked in the save dialog.
    std::function<void(ui::ScriptedPromptService &, const QString &folder)> answers;
    bool goesOn;
    const char *written;    // the file that must exist afterwards, "" for none
};

TEST_F(UnsavedChanges, TheQuestionSavesDropsOrKeepsTheProject)
{
    // Builds a script that expects the save question with its exact text and answers it with the
    // given button. Rows that go further add more prompts after it.
    auto question = [](int answer) {
        return [answer](ui::ScriptedPromptService &p, const QString &) {
            p.expectMessage(answer, QStringLiteral("Das Projekt „Lager“ wurde geändert. Sollen die Änderungen gespeichert werden?"));
        };
    };
    const QuestionCase cases[] = {
        {"unverändert", false, "Lager.CPF", {}, true, ""},
        {"Nein", true, "Lager.CPF", question(ui::vbNo), true, ""},
        {"Abbrechen", true, "Lager.CPF", question(ui::vbCancel), false, ""},
        {"Ja", true, "Lager.CPF", question(ui::vbYes), true, "Lager.CPF"},
        {"Ja ohne Datei, Wahl abgebrochen", true, "",
         [&](ui::ScriptedPromptService &p, const QString &f) {
             question(ui::vbYes)(p, f);
             // An empty file choice means the save dialog was cancelled, so the question returns
             // false and nothing is written.
             p.expectSaveFile(QString(), QStringLiteral("Projektdatei speichern"));
         },
         false, ""},
        {"Ja ohne Datei", true, "",
         [&](ui::ScriptedPromptService &p, const QString &f) {
             question(ui::vbYes)(p, f);
             // The row expects "Gewählt.CPF", so the chosen name is saved with the .CPF extension
             // added.
             p.expectSaveFile(f + QStringLiteral("/Gewählt"), QStringLiteral("Projektdatei speichern"));
         },
         true, "Gewählt.CPF"},
        {"Ja, Speichern scheitert", true, "fehlt/Lager.CPF",
         [&](ui::ScriptedPromptService &p, const QString &f) {
             question(ui::vbYes)(p, f);
             // The failed write is reported by a message box answered with OK, after which the
             // question returns false.
             p.expectMessage(ui::vbOK, QStringLiteral("konnte nicht geschrieben werden"));
         },
         false, ""},
    };
    for (const QuestionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per row keeps a file written by one row from being seen by the next, and
        // it is removed at the end of the iteration.
        QTemporaryDir projects;
        converter.setProjectDirectory(projects.path());
        // Checking the first character tells an empty name apart, and an empty name leaves the
        // project without a file.
        converter.FileName = *c.fileName ? projects.filePath(QString::fromUtf8(c.fileName)) : QString();
        converter.setModified(c.modified);
        if (c.answers)
            c.answers(prompts, projects.path());
        EXPECT_EQ(converter::askToSaveChanges(converter), c.goesOn);
        // Every scripted prompt must have been used, so a skipped question or save dialog fails
        // here.
        EXPECT_EQ(prompts.pendingCount(), 0);
        if (*c.written) {
            EXPECT_TRUE(QFile::exists(projects.filePath(QString::fromUtf8(c.written))));
            EXPECT_FALSE(converter.isModified());
        } else {
            EXPECT_FALSE(QFile::exists(converter.FileName));
        }
    }
}

// The question as the user sees it: a real message box, answered "Abbrechen".
TEST_F(UnsavedChanges, TheQuestionIsAGermanBoxOfJaNeinAndAbbrechen)
{
    // For this scope the prompt service is set to nullptr, so the question appears as a real
    // QMessageBox that the hook below can catch.
    ui::PromptServiceScope qtDialogs(nullptr);
    converter.setModified();
    QString text;
    QStringList buttons;
    bool shot = false;
    // Text, button labels and the screenshot are taken before clicking, because the click closes
    // the box.
    support::onNextModal<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        for (QAbstractButton *button : box->buttons())
            buttons.append(button->text());
        shot = support::saveScreenshot(box, QStringLiteral("unsaved-changes-question"));
        // Only "Abbrechen" is clicked, so the question must return false and leave the flag set.
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QLatin1String("Abbrechen"))
                button->click();
        }
    });
    EXPECT_FALSE(converter::askToSaveChanges(converter));
    EXPECT_EQ(text, QStringLiteral("Das Projekt „Lager“ wurde geändert. Sollen die Änderungen gespeichert werden?"));
    // Sorting makes the check independent of the order the box gives its buttons.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList {QStringLiteral("Abbrechen"), QStringLiteral("Ja"), QStringLiteral("Nein")}));
    EXPECT_TRUE(shot);
    EXPECT_TRUE(converter.isModified());
}

} // namespace
