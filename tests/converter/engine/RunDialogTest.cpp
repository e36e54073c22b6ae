// The run dialog offscreen: its controls before, during and after a run, cancelling by
// closing it, and the mail of the run log. Screenshots go to the build folder.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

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
    // What the project's source holds.
    virtual QStringList sourceStatements() const
    {
        return {QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40))"),
                QStringLiteral("INSERT INTO Kunden VALUES (1, 'Anna')"),
                QStringLiteral("INSERT INTO Kunden VALUES (2, 'Bernd')")};
    }

    void SetUp() override
    {
        sqliteProject(sourceStatements());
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

// A run of two jobs, of more records than anyone could read one by one.
class RunProgressTest : public RunDialogTest
{
protected:
    QStringList sourceStatements() const override
    {
        return {QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40))"),
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45) "
                               "INSERT INTO Kunden SELECT i, 'Kunde ' || i FROM n"),
                QStringLiteral("CREATE TABLE Orte (plz VARCHAR(5) PRIMARY KEY, ort VARCHAR(40))"),
                QStringLiteral("INSERT INTO Orte VALUES ('01067', 'Dresden'), ('04109', 'Leipzig'), "
                               "('09111', 'Chemnitz')")};
    }

    // The text the status box shows at each of its paintings.
    class Paintings : public QObject
    {
    public:
        explicit Paintings(QPlainTextEdit *box) : m_box(box) { box->viewport()->installEventFilter(this); }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != m_box->toPlainText()))
                texts << m_box->toPlainText();
            return false;
        }
        QStringList texts;

    private:
        QPlainTextEdit *m_box;
    };

    // The record lines the status box was given, in order.
    QStringList shownRecords(const QStringList &texts)
    {
        QStringList records;
        for (const QString &text : texts) {
            if (text.contains(QStringLiteral("wird bearbeitet")))
                records << text.section(u'\n', 1);
        }
        return records;
    }
};

// Each job shows its first and its last record, the bars end on the last record and job, and
// every step that is not a record is painted as it begins, while the run does not let the
// message loop through.
TEST_F(RunProgressTest, FirstAndLastRecordOfEachJobAndEveryStepAreShown)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    auto *box = control<QPlainTextEdit>("EditInfo");
    auto *bar = control<QProgressBar>("ProgressBar");
    auto *total = control<QProgressBar>("ProgressBarTotal");
    QStringList given;
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [&] { given << box->toPlainText(); });
    const Paintings paintings(box);
    QWidget *focusDuringRun = nullptr;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        if (value == 45) {
            focusDuringRun = m_dialog.focusWidget();
            screenshot(QStringLiteral("run-dialog-records"));
        }
    });
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    QTest::mouseClick(control<vkButton>("cmdStart"), Qt::LeftButton);
    ASSERT_EQ(statusText(), QStringLiteral("Konvertierung beendet !"));

    const QStringList records = shownRecords(given);
    ASSERT_FALSE(records.isEmpty());
    EXPECT_EQ(records.first(), QStringLiteral("Datensatz 1 / 45 wird bearbeitet ..."));
    EXPECT_TRUE(records.contains(QStringLiteral("Datensatz 45 / 45 wird bearbeitet ..."))) << qPrintable(records.join(u'|'));
    EXPECT_TRUE(records.contains(QStringLiteral("Datensatz 1 / 3 wird bearbeitet ..."))) << qPrintable(records.join(u'|'));
    EXPECT_EQ(records.last(), QStringLiteral("Datensatz 3 / 3 wird bearbeitet ..."));
    // The focus goes from the start button to the cancel button that takes its place.
    EXPECT_EQ(focusDuringRun, control<vkButton>("cmdCancelConvert"));
    EXPECT_EQ(bar->value(), 3);
    EXPECT_EQ(total->value(), 2);
    EXPECT_EQ(total->maximum(), 2);

    for (const QString &step : {QStringLiteral("Öffne Quelldatenbank ->"), QStringLiteral("Öffne Zieldatenbank ->"),
                                QStringLiteral("Konfiguriere Scripting"),
                                QStringLiteral("Aufruf Benutzerscript Methode : drOnStart"),
                                QStringLiteral("Anzahl der Datensätze ermitteln ..."),
                                QStringLiteral("Zieltabelle überprüfen : [Orte]"),
                                QStringLiteral("Konvertierung beendet !")}) {
        EXPECT_TRUE(std::any_of(paintings.texts.begin(), paintings.texts.end(),
                                [&](const QString &painted) { return painted.startsWith(step); }))
            << qPrintable(step) << " was not painted; painted: " << qPrintable(paintings.texts.join(u'|'));
    }
    screenshot(QStringLiteral("run-dialog-records-after"));
}

// A click on "Konvertierung abbrechen" is answered at the record at which it came: clicked as
// the first record shows, the question comes before that record is converted.
TEST_F(RunProgressTest, CancelIsAskedAtTheRecordItCameAt)
{
    auto *bar = control<QProgressBar>("ProgressBar");
    bool clicked = false;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        if (value == 1 && !clicked) {
            clicked = true;
            QTest::mouseClick(control<vkButton>("cmdCancelConvert"), Qt::LeftButton);
        }
    });
    m_prompts.expectMessage(ui::vbYes, QStringLiteral("wirklich die Verarbeitung abbrechen"));
    m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    QTest::mouseClick(control<vkButton>("cmdStart"), Qt::LeftButton);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(m_prompts.pendingCount(), 0);
    EXPECT_TRUE(statusText().contains(QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen.")))
        << qPrintable(statusText());
    EXPECT_FALSE(statusText().contains(QStringLiteral("Bearbeite Konvertierung der Tabelle Orte"))) << qPrintable(statusText());
    EXPECT_EQ(rows(*m_loaded->DestDataBase(), QStringLiteral("Kunden")), QStringList());
}

// A job of more records than a run converts in a moment.
class LongRunTest : public RunDialogTest
{
protected:
    static constexpr int Records = 400000;

    QStringList sourceStatements() const override
    {
        return {QStringLiteral("CREATE TABLE Kunden (nr INTEGER PRIMARY KEY, name VARCHAR(40))"),
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO Kunden SELECT i, 'Kunde ' || i FROM n")
                    .arg(Records)};
    }

    // The scripted answers, with the moment each question came and what the dialog showed
    // then.
    class TimedPrompts : public ui::ScriptedPromptService
    {
    public:
        explicit TimedPrompts(std::function<void(const QString &)> asked = {}) : m_asked(std::move(asked))
        {
            clock.start();
            setFailureHandler([](const QString &text) { ADD_FAILURE() << qPrintable(text); });
        }
        int msgBox(const QString &prompt, int style, const QString &title, QWidget *parent) override
        {
            askedAt << clock.elapsed();
            if (m_asked)
                m_asked(prompt);
            return ScriptedPromptService::msgBox(prompt, style, title, parent);
        }
        QElapsedTimer clock;
        QList<qint64> askedAt;

    private:
        std::function<void(const QString &)> m_asked;
    };

    // The record that the status box names, 0 when it names none.
    int recordInStatus()
    {
        static const QRegularExpression record(QStringLiteral("\\nDatensatz (\\d+) / %1 wird bearbeitet \\.\\.\\.$").arg(Records));
        return record.match(statusText()).captured(1).toInt();
    }

    // A record shown in the status box, and when the run showed it.
    struct Shown
    {
        int record;
        qint64 at;
    };

    // Follows the records that the run shows: when each came into the status box, and
    // whether the record bar stood at the record shown whenever it moved.
    void followRecords(const QElapsedTimer &clock)
    {
        auto *box = control<QPlainTextEdit>("EditInfo");
        auto *bar = control<QProgressBar>("ProgressBar");
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [this, &clock] {
            if (const int record = recordInStatus())
                m_shown.append({record, clock.elapsed()});
        });
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [this](int value) {
            if (value > 0 && value != recordInStatus())
                m_barsApart << QStringLiteral("%1 on the bar, %2 in the status box").arg(value).arg(recordInStatus());
        });
    }

    QList<Shown> m_shown;
    QStringList m_barsApart;
};

// A click on "Konvertierung abbrechen" that comes through the message loop while the records
// run, as a user's does, is asked about within a moment, and the job ends there.
TEST_F(LongRunTest, CancelIsAskedWithinAMomentOfTheClick)
{
    TimedPrompts prompts;
    prompts.expectMessage(ui::vbYes, QStringLiteral("wirklich die Verarbeitung abbrechen"));
    prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    auto *bar = control<QProgressBar>("ProgressBar");
    qint64 clickedAt = -1;
    QObject::connect(bar, &QProgressBar::valueChanged, bar, [&](int value) {
        if (value != 1 || clickedAt >= 0)
            return;
        clickedAt = 0;
        QTimer::singleShot(20, &m_dialog, [&] {
            clickedAt = prompts.clock.elapsed();
            QTest::mouseClick(control<vkButton>("cmdCancelConvert"), Qt::LeftButton);
        });
    });
    QTest::mouseClick(control<vkButton>("cmdStart"), Qt::LeftButton);
    ASSERT_EQ(prompts.pendingCount(), 0);
    ASSERT_GT(clickedAt, 0);
    EXPECT_LT(prompts.askedAt.first() - clickedAt, 1000);
    EXPECT_TRUE(statusText().contains(QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen.")))
        << qPrintable(statusText());
    EXPECT_LT(rows(*m_loaded->DestDataBase(), QStringLiteral("Kunden")).size(), Records);
}

// A long job shows its record a few times a second, the bar at the record shown. The cancel
// question comes over the record that the job reached, and the job stops there: the bar and
// the status box show the record that is not converted, not one shown up to a tenth of a
// second before.
TEST_F(LongRunTest, RecordsShowAFewTimesASecondAndTheCancelQuestionShowsTheRecordReached)
{
    int questionRecord = 0;
    int questionBar = 0;
    TimedPrompts prompts([&](const QString &prompt) {
        if (!prompt.contains(QStringLiteral("wirklich die Verarbeitung abbrechen")))
            return;
        questionRecord = recordInStatus();
        questionBar = control<QProgressBar>("ProgressBar")->value();
        screenshot(QStringLiteral("run-dialog-cancel-question"));
    });
    prompts.expectMessage(ui::vbYes, QStringLiteral("wirklich die Verarbeitung abbrechen"));
    prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    followRecords(prompts.clock);
    // Clicked through the message loop, as a user clicks, once the records have run for a
    // second, and between two records shown, where the record shown last is an older one.
    bool clickPlanned = false;
    QObject::connect(control<QProgressBar>("ProgressBar"), &QProgressBar::valueChanged, &m_dialog, [&](int value) {
        if (value < 1 || clickPlanned || m_shown.isEmpty() || m_shown.last().at - m_shown.first().at < 1000)
            return;
        clickPlanned = true;
        QTimer::singleShot(40, &m_dialog, [&] { QTest::mouseClick(control<vkButton>("cmdCancelConvert"), Qt::LeftButton); });
    });
    QTest::mouseClick(control<vkButton>("cmdStart"), Qt::LeftButton);
    ASSERT_EQ(prompts.pendingCount(), 0) << "the job ended before the click";

    const int converted = int(rows(*m_loaded->DestDataBase(), QStringLiteral("Kunden")).size());
    ASSERT_GT(converted, 0);
    EXPECT_EQ(questionRecord, converted + 1);
    EXPECT_EQ(questionBar, converted + 1);
    EXPECT_EQ(m_barsApart, QStringList());
    ASSERT_GE(m_shown.size(), 2);
    EXPECT_EQ(m_shown.first().record, 1);
    EXPECT_EQ(m_shown.last().record, converted + 1);
    // Between the first record and the one at the question, a record is shown once a tenth
    // of a second has passed since the one before, and at least twice a second.
    const qint64 span = m_shown.last().at - m_shown.first().at;
    const qsizetype between = m_shown.size() - 2;
    for (qsizetype i = 1; i + 1 < m_shown.size(); ++i)
        EXPECT_GE(m_shown[i].at - m_shown[i - 1].at, 95) << "record " << m_shown[i].record;
    EXPECT_GE(between, span / 500) << between << " records shown in " << span << " ms";
}

// A record that ends the job with an error stays on the bar and in the status box as the
// run goes on to its end.
TEST_F(LongRunTest, TheRecordThatEndsTheJobStaysShown)
{
    constexpr int Failing = 20007;
    CJob *job = m_loaded->Jobs()->Item(vb::Variant(1));
    job->CancelOnError = true;
    job->ScriptUserDefined = true;
    job->Script = QStringLiteral("Function drConvertMain()\r\n"
                                 "\tDestination.Fields(\"nr\") = Source.Fields(\"nr\")\r\n"
                                 "\tIf Source.Fields(\"nr\") = %1 Then Err.Raise 5\r\n"
                                 "End Function\r\n")
                      .arg(Failing);
    int endRecord = 0;
    int endBar = 0;
    TimedPrompts prompts([&](const QString &) {
        endRecord = m_shown.isEmpty() ? 0 : m_shown.last().record;
        endBar = control<QProgressBar>("ProgressBar")->value();
    });
    prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
    followRecords(prompts.clock);
    QTest::mouseClick(control<vkButton>("cmdStart"), Qt::LeftButton);
    ASSERT_EQ(prompts.pendingCount(), 0);
    EXPECT_TRUE(statusText().contains(QStringLiteral("Übergabe von Datensatz %1").arg(Failing))) << qPrintable(statusText());
    EXPECT_EQ(endRecord, Failing);
    EXPECT_EQ(endBar, Failing);
    EXPECT_EQ(m_barsApart, QStringList());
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
