// The run dialog offscreen: its controls before, during and after a run, cancelling by
// closing it, and the mail of the run log. Screenshots go to the build folder.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include "EngineFixture.h"
#include "button/vkButton.h"
#include "converter/dialogs/frmEngine.h"
#include "platform/outlook/MailLauncher.h"
#include "support/RunDialogWatchdog.h"
#include "support/Screenshot.h"

using namespace enginetest;

namespace {

class RecordingLauncher : public outlook::MailLauncher
{
public:
    QString compose(const outlook::MailItem &mail) override
    {
        mails << mail;
        return answer;
    }

    QList<outlook::MailItem> mails;
    QString answer;
};

struct Controls
{
    bool start, cancel, cancelConvert, sendLog, bar, barTotal, importFile;
    QString cancelCaption;
};

class RunDialogTest : public EngineTest
{
protected:
    void SetUp() override
    {
        sqliteProject({QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40))"),
                 QStringLiteral("INSERT INTO Kunden VALUES (1, 'Anna')"),
                 QStringLiteral("INSERT INTO Kunden VALUES (2, 'Bernd')")});
        makeJobs();
        m_loaded = reloaded();
        m_dialog.setConverter(m_loaded.get());
        m_dialog.prepare(m_loaded->FileName);
        m_dialog.show();
        m_previousLauncher = outlook::setMailLauncher(&m_launcher);
    }

    void TearDown() override { outlook::setMailLauncher(m_previousLauncher); }

    template<typename T>
    T *control(const char *name)
    {
        T *found = m_dialog.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    Controls controls()
    {
        return {control<vkButton>("cmdStart")->isVisible(),
                control<vkButton>("cmdCancel")->isVisible(),
                control<vkButton>("cmdCancelConvert")->isVisible(),
                control<QLabel>("LabelSendLogFile")->isVisible(),
                control<QProgressBar>("ProgressBar")->isVisible(),
                control<QProgressBar>("ProgressBarTotal")->isVisible(),
                control<vkButton>("cmdImportFile")->isVisible(),
                control<vkButton>("cmdCancel")->Caption()};
    }

    QString statusText() { return control<QPlainTextEdit>("EditInfo")->toPlainText(); }

    void screenshot(const QString &name) { EXPECT_TRUE(support::saveScreenshot(&m_dialog, name)); }

    void failRecordTwo()
    {
        CJob *job = m_loaded->Jobs()->Item(vb::Variant(1));
        job->ScriptUserDefined = true;
        job->Script = QStringLiteral("Function drConvertMain()\r\n"
                                     "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                                     "\tIf Source.Fields(\"nr\") = 2 Then Err.Raise 5\r\n"
                                     "End Function\r\n");
    }

    std::unique_ptr<CConverter> m_loaded;
    frmEngine m_dialog;
    RecordingLauncher m_launcher;
    outlook::MailLauncher *m_previousLauncher = nullptr;
};

TEST_F(RunDialogTest, ControlsBeforeDuringAndAfterASuccessfulRun)
{
    const Controls before = controls();
    EXPECT_TRUE(before.start && before.cancel);
    EXPECT_FALSE(before.cancelConvert || before.sendLog || before.bar || before.barTotal || before.importFile);
    EXPECT_EQ(before.cancelCaption, QStringLiteral("Abbruch"));
    EXPECT_EQ(control<QLineEdit>("EditFileName")->text(), m_loaded->FileName);
    EXPECT_EQ(m_dialog.windowTitle(), QStringLiteral("Datenkonvertierung"));
    screenshot(QStringLiteral("run-dialog-before"));
    // The label keeps its distance from its box, and the buttons from each other.
    EXPECT_GE(control<QLineEdit>("EditFileName")->geometry().left() - control<QLabel>("LabelProjektdatei")->geometry().right(), 6);
    EXPECT_GE(control<vkButton>("cmdCancel")->geometry().left() - control<vkButton>("cmdStart")->geometry().right(), 5);

    Controls during{};
    bool seenRunning = false;
    QTimer::singleShot(0, &m_dialog, [&] {
        seenRunning = m_dialog.running();
        during = controls();
        screenshot(QStringLiteral("run-dialog-during"));
    });
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    m_dialog.cmdStart_Click();

    EXPECT_TRUE(seenRunning);
    EXPECT_FALSE(during.start || during.cancel || during.sendLog);
    EXPECT_TRUE(during.cancelConvert && during.bar && during.barTotal);

    const Controls after = controls();
    EXPECT_FALSE(after.start || after.cancelConvert || after.sendLog || after.bar || after.barTotal);
    EXPECT_TRUE(after.cancel);
    EXPECT_EQ(after.cancelCaption, QStringLiteral("&Schliessen"));
    EXPECT_EQ(statusText(), QStringLiteral("Konvertierung beendet !"));
    screenshot(QStringLiteral("run-dialog-after"));
}

// After failed records the log is shown and can be mailed; the dialog says whether the
// mail program took it.
TEST_F(RunDialogTest, FailedRecordsOfferTheMailOfTheLog)
{
    failRecordTwo();
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    m_dialog.cmdStart_Click();
    EXPECT_TRUE(controls().sendLog);
    const QString log = common::ReadTextFile(m_loaded->LogfileName);
    // The whole run log, the failed record in it.
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("Projekt-Datei wird eingelesen ...")));
    EXPECT_TRUE(statusText().contains(QStringLiteral("Übergabe von Datensatz 2")));
    EXPECT_TRUE(statusText().contains(QStringLiteral("End ->")));
    screenshot(QStringLiteral("run-dialog-failed"));

    m_prompts.expectMessage(ui::vbOK, QStringLiteral("in Ihrem E-Mail-Programm geöffnet"));
    m_dialog.LabelSendLogFile_Click();
    m_launcher.answer = QStringLiteral("Kein E-Mail-Programm verfügbar");
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Kein E-Mail-Programm verfügbar"));
    m_dialog.LabelSendLogFile_Click();
    EXPECT_EQ(m_prompts.pendingCount(), 0);

    ASSERT_EQ(m_launcher.mails.size(), 2);
    EXPECT_EQ(m_launcher.mails[0].subject, QStringLiteral("Logfileanalyse"));
    EXPECT_EQ(m_launcher.mails[0].body, log);
    EXPECT_EQ(m_launcher.mails[0].bodyFile, m_loaded->LogfileName);
}

// Closing the window while the engine runs asks to cancel the run; the dialog stays.
TEST_F(RunDialogTest, ClosingDuringTheRunCancelsIt)
{
    for (const int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer == ui::vbYes ? "Yes" : "No");
        frmEngine dialog;
        dialog.setConverter(m_loaded.get());
        dialog.show();
        bool closedWhileRunning = true;
        QTimer::singleShot(0, &dialog, [&] { closedWhileRunning = dialog.close(); });
        m_prompts.expectMessage(answer, QStringLiteral("wirklich die Verarbeitung abbrechen"));
        m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
        dialog.cmdStart_Click();
        EXPECT_FALSE(closedWhileRunning);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(m_prompts.pendingCount(), 0);
        const QString status = dialog.findChild<QPlainTextEdit *>(QStringLiteral("EditInfo"))->toPlainText();
        if (answer == ui::vbYes) {
            EXPECT_TRUE(status.contains(QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen.")))
                << qPrintable(status);
        } else {
            EXPECT_EQ(status, QStringLiteral("Konvertierung beendet !"));
        }
        EXPECT_TRUE(dialog.close());
    }
}

// A JScript record script busy without end in code it makes itself (a loop that eval runs):
// the dialog still sees the click of its cancel button, and once confirmed the run ends.
TEST_F(RunDialogTest, CancelEndsAJScriptThatIsBusyWithoutEnd)
{
    m_loaded->ScriptLanguage = sclJavaScript;
    m_loaded->ScriptOnStart.clear();
    m_loaded->ScriptOnEnd.clear();
    m_loaded->CheckMainScriptOnStart();
    m_loaded->CheckMainScriptOnEnd();
    CJob *job = m_loaded->Jobs()->Item(vb::Variant(1));
    job->ScriptLanguage = sclJavaScript;
    job->ScriptUserDefined = true;
    job->Script = QStringLiteral("function drConvertMain()\r\n{\r\n\teval('while (true) {}');\r\n}\r\n");
    QTimer::singleShot(200, &m_dialog, [&] { m_dialog.cmdCancelConvert_Click(); });
    m_prompts.expectMessage(ui::vbYes, QStringLiteral("wirklich die Verarbeitung abbrechen"));
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    {
        const support::RunDialogWatchdog watchdog(60000);
        m_dialog.cmdStart_Click();
    }
    EXPECT_EQ(m_prompts.pendingCount(), 0);
    EXPECT_TRUE(statusText().contains(QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen.")))
        << qPrintable(statusText());
}

// CConverter.Execute shows the run dialog for the project in memory; the user starts the run
// there and closes the dialog, and Execute returns once it is closed. A watchdog closes a
// dialog that the driver never reached, so that a fault fails instead of hanging.
TEST_F(RunDialogTest, ExecuteRunsTheProjectInTheRunDialog)
{
    m_dialog.hide();
    QString shownFile;
    QString status;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        frmEngine *shown = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<frmEngine *>(widget); dialog && dialog != &m_dialog && dialog->isVisible())
                shown = dialog;
        }
        if (!shown)
            return;
        driver.stop();
        shownFile = shown->findChild<QLineEdit *>(QStringLiteral("EditFileName"))->text();
        m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
        shown->cmdStart_Click();
        status = shown->findChild<QPlainTextEdit *>(QStringLiteral("EditInfo"))->toPlainText();
        shown->cmdCancel_Click();
    });
    driver.start();
    {
        const support::RunDialogWatchdog watchdog(60000);
        EXPECT_EQ(m_loaded->Execute(), QString());
    }
    EXPECT_EQ(shownFile, m_loaded->FileName);
    EXPECT_EQ(status, QStringLiteral("Konvertierung beendet !"));
    EXPECT_EQ(rows(*m_loaded->DestDataBase(), QStringLiteral("Kunden")),
              (QStringList{QStringLiteral("1|Anna"), QStringLiteral("2|Bernd")}));
}

} // namespace
