/*
 * Runs one converter project from start to end. Execute refuses a run when there is no converter
 * or when one is already running, then installs a wait callback so that a store's waits answer to
 * Cancel, and hands over to runProject. runProject opens the log and both stores, sets up
 * scripting, calls drOnStart, converts each enabled job through JobConversion, calls drOnEnd,
 * writes back the target and closes everything. An EndOfRun exception ends a run whose result is
 * already set, and any other exception becomes the result text. m_cancel, m_cancelConfirmed and
 * m_cancelAgain are shared by setCancel, confirmCancel, scriptShouldStop and the wait callback.
 */
#include "converter/engine/CEngine.h"

#include <QMetaObject>
#include <QTime>
#include <limits>
#include <utility>

#include "common/ErrorText.h"
#include "common/Registry.h"
#include "common/StringHelpers.h"
#include "converter/engine/CRuntime.h"
#include "converter/engine/JobConversion.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/ControlProperties.h"
#include "converter/model/QuietAdoCalls.h"
#include "converter/model/RunHold.h"
#include "converter/model/UiYield.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/WaitCallback.h"
#include "platform/script/ScriptControl.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

// Ends log and status lines; two of them in a row separate the reports joined into a run's result.
const QString CrLf = QStringLiteral("\r\n");
// The Script Control's number for a script stopped from outside.
constexpr int UserInterrupt = 18;

// Builds a rule of count copies of c, used for the 100-character separator lines of the run log.
QString line(QChar c, int count)
{
    return QString(count, c);
}

// The wall-clock time in 24-hour form, written on the run log's Start and End lines.
QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

// The run ends by its end (step 21): what stopped it is already in the result.
struct EndOfRun {};

// What a run's scripts may hold in memory: the user's setting "ScriptMemoryLimit" in
// megabytes, or 512.
qint64 scriptMemoryLimit()
{
    // The default is given in bytes, so 512 << 20 is 536870912.
    return common::ProductMegabytesSetting(QStringLiteral("ScriptMemoryLimit"), qint64(512) << 20);
}

} // namespace

namespace converter::engine {

// Texts a run reports beyond those of its steps.
const QString CancelledText = QStringLiteral("Die Konvertierung wurde vom Benutzer abgebrochen.");
// Written to the log and returned as the result when drOnStart answers false.
const QString StoppedByStartScript = QStringLiteral("Script wurde von UserScriptung beendet");

} // namespace converter::engine

using namespace converter::engine;

// The engine owns its runtime object, its Script Control and the three recordsets that jobs share;
// each is made once here and kept across runs.
CEngine::CEngine(QObject *parent)
    : QObject(parent),
      m_runtime(std::make_unique<CRuntime>()),
      m_scriptControl(std::make_unique<script::ScriptControl>()),
      m_countRecordset(std::make_unique<ado::Recordset>()),
      m_targetRecordset(std::make_unique<ado::Recordset>()),
      m_checkRecordset(std::make_unique<ado::Recordset>())
{
    // With no timeout, the only thing that stops a long script is the cancel hook, which goes
    // through scriptShouldStop and so may ask the user first.
    m_scriptControl->setLanguage(QStringLiteral("VBScript"));
    m_scriptControl->setTimeout(script::ScriptControl::NoTimeout);
    m_scriptControl->setCancelHook([this] { return scriptShouldStop(); });
}

// Closes the log in case the engine goes away while the log is still open.
CEngine::~CEngine()
{
    m_log.close();
}

CConverter *CEngine::Converter() const
{
    return m_converter;
}

void CEngine::setConverter(CConverter *converter)
{
    m_converter = converter;
}

QString CEngine::Execute(const QString &szFileName)
{
    Q_UNUSED(szFileName);
    // These early returns leave m_running untouched, so a refused call has no effect on a run in
    // progress.
    if (!m_converter)
        return QStringLiteral("Keine Instanz des Konverters vorhanden.");
    if (m_running)
        return QStringLiteral("Die Konvertierung läuft bereits.");
    // Set before anything can yield to the message loop, so an Execute reached from the UI during
    // the run gets the "already running" text instead.
    m_running = true;
    // The hold lives until Execute returns, so it also covers the script Reset below.
    const converter::RunHold hold(*m_converter);
    // Read again for each run, so a changed setting takes effect on the next run.
    m_scriptControl->setMemoryLimit(scriptMemoryLimit());
    converter::restartUiYield();
    // While a store waits on its server or on a program of its own (the reader of .xls
    // workbooks), the dialog repaints and its Cancel reaches what the store waits on, as it
    // reaches a script. Only what waits when the user confirms the cancel is stopped: what
    // a job still writes as it ends after the cancel stays written, unless the user cancels
    // again while it waits (its server may not answer at all).
    const ado::ScopedWaitCallback waiting([this] {
        // Until the cancel is confirmed, a store's wait behaves like a running script: it yields,
        // maybe asks, and stops only on a Yes. After that, std::exchange clears m_cancelAgain, so
        // one further click stops exactly one wait.
        if (!m_cancelConfirmed)
            return scriptShouldStop();
        converter::yieldToUi();
        return std::exchange(m_cancelAgain, false);
    });
    QString result;
    try {
        // runProject catches its own failures; this handler sees only those raised from its
        // handlers or from its closing steps.
        result = runProject();
    } catch (...) {
        // The run's end failed after its own trap: reported the way that trap reports.
        ++m_errorCount;
        result = common::CaughtErrorText(m_step);
        vb::PendingError::clear();
    }
    // What the scripts still hold goes while the run holds the project: a Class_Terminate
    // that runs now is still part of the run and refused what the run refuses.
    try {
        // Releases what the scripts still hold. A vb::Error here is dropped so that it cannot
        // replace the run's result.
        m_scriptControl->Reset();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    // Cleared only after Reset, so a new Execute cannot start while the scripts are still being
    // released.
    m_running = false;
    return result;
}

QString CEngine::runProject()
{
    QString result;
    // Cleared so that an early failure does not name a step from an earlier run.
    m_step.clear();
    try {
        // Cleared first, so the event-log notice at the end reflects only this run's messages.
        m_converter->Logs()->Clear();
        m_projectFileName = m_converter->FileName;
        m_logfileName = runLogPath(m_projectFileName, m_converter->WorkingDirectory);
        m_converter->LogfileName = m_logfileName;
        // When the log cannot be created, the text is shown and returned, and EndOfRun bypasses
        // the generic handler; the cleanup after the try still hides the bars and closes the
        // stores.
        if (!m_log.open(m_logfileName)) {
            result = QStringLiteral("Die Protokolldatei „%1“ konnte nicht angelegt werden.").arg(m_logfileName);
            ShowInfo(result);
            throw EndOfRun{};
        }
        m_step = QStringLiteral("Projekt-Datei wird eingelesen ...");
        WriteLog(m_step);
        converter::setControlProperty(m_progressBar, u"Visible", vb::Variant(true));
        converter::setControlProperty(m_progressBarTotal, u"Visible", vb::Variant(true));
        converter::setControlProperty(m_editInfo, u"Visible", vb::Variant(true));

        // The source is opened first; because of the short-circuit, the target is not touched when
        // the source fails, and result then holds the source's report.
        if (!openStore(true, result) || !openStore(false, result))
            throw EndOfRun{};

        m_step = QStringLiteral("Konfiguriere Scripting");
        ShowInfo(m_step);
        WriteLog(m_step);
        InitScripting(QStringLiteral("Initialisierung"));

        CJobs &jobs = *m_converter->Jobs();
        WriteLog(QString());
        WriteLog(line(u'*', 100));
        WriteLog(QStringLiteral("Start ->") + timeOfDay());
        // Counts every job, including disabled ones.
        WriteLog(QStringLiteral("Import ->") + QString::number(jobs.Count()) + QStringLiteral(" Objekte"));
        WriteLog(line(u'-', 100));
        WriteLog(QString());

        CDatabase &source = *m_converter->SourceDataBase();
        // The count recordset is bound to the source's connection only when the source allows it;
        // otherwise it keeps whatever connection it already has.
        if (source.CanUseConnection())
            m_countRecordset->setActiveConnection(vb::Variant(static_cast<QObject *>(source.Connection())));

        m_step = QStringLiteral("Aufruf Benutzerscript Methode : drOnStart");
        ShowInfo(m_step);
        WriteLog(m_step);
        bool startAnswer = false;
        bool startFailed = false;
        try {
            // Whatever drOnStart returns goes through CBool; if the call throws, that is treated
            // as a start failure instead.
            startAnswer = vb::CBool(m_scriptControl->Run(QStringLiteral("drOnStart")));
        } catch (const vb::Error &) {
            vb::PendingError::clear();
            startFailed = true;
        }

        QStringList failures;
        // A start script stopped by a confirmed cancel is not reported as an error: its error is
        // cleared, and the cancel text is added below.
        if (startFailed && m_cancelConfirmed) {
            m_scriptControl->error()->Clear();
        } else if (startFailed) {
            result = GetScriptError(m_step, QString());
            WriteLog(result);
        } else if (!startAnswer) {
            m_errorCount = 1;
            WriteLog(StoppedByStartScript);
            result = StoppedByStartScript;
        } else {
            // The total bar counts jobs starting at 1. Its value is set before the Enabled check,
            // so skipped jobs still move the bar.
            SetProgressTotal(1, jobs.Count());
            m_errorCount = 0;
            for (int i = 1; i <= jobs.Count(); ++i) {
                SetProgressTotal(2, i);
                CJob *job = jobs.Item(vb::Variant(i));
                if (!job->Enabled)
                    continue;
                m_step = QStringLiteral("Bearbeite ") + job->Caption;
                WriteLog(m_step);
                // JobConversion returns an empty string when the job succeeded, and its failure
                // text otherwise.
                const QString jobResult = JobConversion(*this, *job).run();
                if (!jobResult.isEmpty())
                    failures << jobResult;
                // Every later job would fail on the store as well.
                if (const QString fault = storeFault(); !fault.isEmpty()) {
                    WriteLog(fault);
                    WriteLog(QStringLiteral("Die weiteren Aufgaben werden nicht bearbeitet."));
                    break;
                }
                // A click that came after the job's last record is confirmed here.
                if (m_cancel && !m_cancelConfirmed)
                    confirmCancel();
                if (m_cancelConfirmed)
                    break;
                // A job marked CancelOnError stops the run after it fails; its failure is already
                // in failures.
                if (job->CancelOnError && !jobResult.isEmpty())
                    break;
            }
        }
        // Every job that failed is in the result, and so is a cancel: a run that did not go
        // through never reads as done.
        if (m_cancelConfirmed) {
            WriteLog(CancelledText);
            failures.prepend(CancelledText);
        }
        // Replaced only when there are failures, so a start-script error or StoppedByStartScript
        // set above survives.
        if (!failures.isEmpty())
            result = failures.join(CrLf + CrLf);

        m_step = QStringLiteral("Aufruf Benutzerscript Methode : drOnEnd");
        WriteLog(m_step);
        // drOnEnd runs on every path that reaches this point, including after a failed or refused
        // start.
        try {
            m_scriptControl->Run(QStringLiteral("drOnEnd"));
        } catch (const vb::Error &error) {
            vb::PendingError::clear();
            // Error 18 after a confirmed cancel is silent; any other error is logged and appended
            // to the result after two CrLf.
            if (error.number() == UserInterrupt && m_cancelConfirmed) {
                m_scriptControl->error()->Clear();
            } else {
                const QString report = GetScriptError(m_step, QString());
                WriteLog(report);
                result = result.isEmpty() ? report : result + CrLf + CrLf + report;
            }
        }

        // Runs before the stores close, since it needs the target's open connection.
        writeBackTarget(result);

        WriteLog(QString());
        WriteLog(line(u'*', 100));
        WriteLog(QString());
        WriteLog(line(u'-', 100));
        WriteLog(QStringLiteral("End ->") + timeOfDay());
        WriteLog(line(u'-', 100));
        WriteLog(QString());
        m_log.close();
        closeStores();
        ShowInfo(result);
        // The notice appears only when messages were written to the event log during this run.
        if (m_converter->Logs()->Count() > 0)
            showEventLogNotice();
    } catch (const EndOfRun &) {
    } catch (...) {
        // Only the first failure is reported: if result is already set, a later exception leaves
        // it unchanged and does not count as an error.
        if (result.isEmpty()) {
            ++m_errorCount;
            result = common::CaughtErrorText(m_step);
            vb::PendingError::clear();
            if (m_log.isOpen()) {
                // Writing to the log can itself fail, so the report is still shown even when
                // logging it fails.
                try {
                    WriteLog(result);
                } catch (const vb::Error &) {
                    vb::PendingError::clear();
                }
            }
            ShowInfo(result);
        }
    }
    // Runs on every path. The status box is not hidden here, so it keeps showing the result.
    m_log.close();
    converter::setControlProperty(m_progressBar, u"Visible", vb::Variant(false));
    converter::setControlProperty(m_progressBarTotal, u"Visible", vb::Variant(false));
    closeStores();
    return result;
}

bool CEngine::openStore(bool source, QString &result)
{
    CDatabase &store = source ? *m_converter->SourceDataBase() : *m_converter->DestDataBase();
    // The step text is padded to 50 characters with spaces.
    m_step = common::PadRight(source ? QStringLiteral("Öffne Quelldatenbank -> ") : QStringLiteral("Öffne Zieldatenbank -> "),
                      50, QStringLiteral(" "));
    ShowInfo(m_step);
    WriteLog(m_step);
    // Deactivated first, so each run opens the store anew.
    store.setActive(false);
    // The run writes to the target: its file may be made now.
    if (source)
        store.setActive(true);
    else
        store.OpenForWriting();
    // A non-zero ErrorNumber means the open failed, and the store's own message becomes the
    // result.
    if (store.ErrorNumber() != 0) {
        result = store.LastErrorMessage();
        WriteLog(result);
        return false;
    }
    WriteLog(source ? QStringLiteral("Verbindung Quelle erfolgreich ") : QStringLiteral("Verbindung Ziel erfolgreich "));
    WriteLog((source ? QStringLiteral("Verbindungstyp Quelle = ") : QStringLiteral("Verbindungstyp Ziel = "))
             + store.DatabaseTypeString());
    return true;
}

void CEngine::writeBackTarget(QString &result)
{
    CDatabase *target = m_converter->DestDataBase();
    // Does nothing unless the target is active and its connection is open.
    ado::Connection *connection = target && target->Active() ? target->Connection() : nullptr;
    if (!connection || connection->state() != ado::adStateOpen)
        return;
    CloseRecordsetQuiet(m_targetRecordset.get());
    CloseRecordsetQuiet(m_checkRecordset.get());
    try {
        // Each warning is logged with the prefix "Warnung: "; warnings do not change the result.
        for (const QString &warning : connection->writeBack())
            WriteLog(QStringLiteral("Warnung: ") + warning);
    } catch (const vb::Error &) {
        // m_step is set only on failure, so the report names the write-back step.
        m_step = QStringLiteral("Zieldaten schreiben");
        const QString report = common::CaughtErrorText(m_step);
        vb::PendingError::clear();
        ++m_errorCount;
        WriteLog(report);
        result = result.isEmpty() ? report : result + CrLf + CrLf + report;
    }
}

void CEngine::closeStores()
{
    // Without a converter there are no stores to close.
    if (!m_converter)
        return;
    // The run's recordsets go first: a store closes its connection under them.
    CloseRecordsetQuiet(m_countRecordset.get());
    CloseRecordsetQuiet(m_targetRecordset.get());
    CloseRecordsetQuiet(m_checkRecordset.get());
    if (CDatabase *source = m_converter->SourceDataBase())
        source->setActive(false);
    if (CDatabase *target = m_converter->DestDataBase())
        target->setActive(false);
}

QString CEngine::storeFault() const
{
    // The source is checked first, so when both stores are faulted only the source is reported.
    for (const bool source : {true, false}) {
        CDatabase *store = source ? m_converter->SourceDataBase() : m_converter->DestDataBase();
        ado::Connection *connection = store ? store->Connection() : nullptr;
        const QString fault = connection ? connection->fault() : QString();
        if (!fault.isEmpty()) {
            return (source ? QStringLiteral("Die Quelldatenbank ist nicht mehr verwendbar: ")
                           : QStringLiteral("Die Zieldatenbank ist nicht mehr verwendbar: "))
                   + fault;
        }
    }
    return QString();
}

void CEngine::setCancel(bool cancel)
{
    // A click after confirmation sets m_cancelAgain, which the wait callback in Execute reads once
    // and clears.
    if (cancel && m_cancelConfirmed)
        m_cancelAgain = true;
    m_cancel = cancel;
}

bool CEngine::confirmCancel()
{
    if (m_cancelConfirmed)
        return true;
    // The question is open already: a click meanwhile waits for its answer.
    if (m_asking)
        return false;
    m_asking = true;
    // Brings the shown record up to date first, so the question appears beside the record at which
    // it came.
    showRecordReached();
    const int answer = ui::prompts().msgBox(QStringLiteral("Möchten Sie wirklich die Verarbeitung abbrechen ?"),
                                            ui::vbYesNo | ui::vbQuestion, m_converter->ProductName());
    m_asking = false;
    if (answer == ui::vbYes) {
        m_cancelConfirmed = true;
        return true;
    }
    // A "No" clears the click, so nothing asks again until the user clicks Cancel anew.
    m_cancel = false;
    return false;
}

bool CEngine::scriptShouldStop()
{
    // Yielding lets a pending Cancel click reach setCancel before the flags are read.
    converter::yieldToUi();
    if (m_cancel && !m_cancelConfirmed)
        confirmCancel();
    return m_cancelConfirmed;
}

void CEngine::showEventLogNotice()
{
    ui::prompts().msgBox(QStringLiteral("Es sind Meldungen während der Konvertierung geschrieben worden, ") + CrLf
                             + QStringLiteral("überprüfen Sie bitte das Ereignisprotokoll !"),
                         ui::vbOKOnly | ui::vbInformation, m_converter->ProductName());
}

void CEngine::WriteLog(const QString &text)
{
    m_log.write(text);
}

void CEngine::ShowInfo(const QString &text)
{
    // Without a status box, nothing is shown.
    if (!m_editInfo)
        return;
    converter::setControlProperty(m_editInfo, u"Text", vb::Variant(text));
    // Seen at once, also while the run does not let the message loop through.
    QMetaObject::invokeMethod(m_editInfo, "repaint");
}

void CEngine::beginRecords(const QString &caption, qint64 count)
{
    m_recordCaption = caption;
    m_recordCount = count;
    m_recordNumber = 0;
    // Zero here means showRecordReached will show this job's first reached record.
    m_shownRecord = 0;
}

void CEngine::reachRecord(qint64 record)
{
    m_recordNumber = record;
    // For example, with 1000 records, records 1 and 1000 are always shown; the records between
    // them are shown only when the pace allows.
    if (record == 1 || record == m_recordCount || m_progressPace.due())
        showRecord(record);
}

void CEngine::showRecordReached()
{
    // Nothing to do when no record has been reached yet, or when the reached record is already on
    // screen.
    if (m_recordNumber < 1 || m_recordNumber == m_shownRecord)
        return;
    showRecord(m_recordNumber);
    // The run may not let the message loop through before its next step shows.
    for (QObject *control : {m_editInfo.data(), m_progressBar.data()}) {
        if (control)
            QMetaObject::invokeMethod(control, "repaint");
    }
}

void CEngine::showRecord(qint64 record)
{
    // Restarts the pace, so the next record is shown no sooner than one interval after this one.
    m_shownRecord = record;
    m_progressPace.start();
    converter::setControlProperty(m_editInfo, u"Text",
                                  vb::Variant(m_recordCaption + CrLf + QStringLiteral("Datensatz ") + QString::number(record)
                                              + QStringLiteral(" / ") + QString::number(m_recordCount)
                                              + QStringLiteral(" wird bearbeitet ...")));
    // Kind 2 sets the record bar's value through the scaling in SetProgress.
    SetProgress(2, record);
}

void CEngine::SetProgressTotal(int kind, qint64 value)
{
    // Values beyond int are clamped. Kind 0 sets Min, 1 sets Max, 2 sets Value, and any other kind
    // is ignored.
    const int shown = int(qMin<qint64>(value, std::numeric_limits<int>::max()));
    switch (kind) {
    case 0:
        converter::setControlProperty(m_progressBarTotal, u"Min", vb::Variant(shown));
        break;
    case 1:
        converter::setControlProperty(m_progressBarTotal, u"Max", vb::Variant(shown));
        break;
    case 2:
        converter::setControlProperty(m_progressBarTotal, u"Value", vb::Variant(shown));
        break;
    default:
        break;
    }
}

void CEngine::SetProgress(int kind, qint64 value)
{
    if (!m_progressBar)
        return;
    constexpr qint64 Largest = std::numeric_limits<int>::max();
    switch (kind) {
    case 0:
        // Divided by the scale that the last kind-1 call set, so Max must be set before Min and
        // Value.
        converter::setControlProperty(m_progressBar, u"Min", vb::Variant(int(value / m_progressScale)));
        break;
    case 1: {
        // A bar counts in int: beyond that, it counts in steps of several records.
        m_progressScale = (value + 1) / Largest + 1;
        converter::setControlProperty(m_progressBar, u"Max", vb::Variant(int((value + 1) / m_progressScale)));
        break;
    }
    case 2:
        // Scaled, then clamped to the int range so that the bar always accepts it.
        converter::setControlProperty(m_progressBar, u"Value", vb::Variant(int(qMin(value / m_progressScale, Largest))));
        break;
    default:
        break;
    }
}
