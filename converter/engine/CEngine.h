#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "converter/ConverterGlobal.h"
#include "converter/engine/RunLog.h"
#include "converter/model/Pace.h"

class CConverter;
class CJob;
class CRuntime;
namespace ado { class Recordset; }
namespace script { class ScriptControl; }
namespace converter::engine { class JobConversion; }
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("converter/model/CJob.h")
Q_MOC_INCLUDE("platform/ado/Recordset.h")

// The run of one converter project: opens its stores, runs its start script, converts
// every enabled job record by record, runs its end script and writes the run log beside
// the project file. The engine works on the project in memory and needs no window: the
// run dialog lends it two progress bars and a status box, which it drives by their
// property names; without them it runs all the same.
//
// One engine serves one run. Cancel may be set while Execute runs (from the message loop
// that the run lets through once per record, or from a script that loops); the run asks
// the user to confirm and stops after the current job.
class DRC_CONVERTER_EXPORT CEngine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *ProgressBar READ ProgressBar WRITE setProgressBar)
    Q_PROPERTY(QObject *ProgressBarTotal READ ProgressBarTotal WRITE setProgressBarTotal)
    Q_PROPERTY(QObject *EditInfo READ EditInfo WRITE setEditInfo)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(int ErrorCount READ ErrorCount)
    Q_PROPERTY(QString LogfileName READ LogfileName)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)

public:
    Q_INVOKABLE explicit CEngine(QObject *parent = nullptr);
    ~CEngine() override;

    QObject *ProgressBar() const { return m_progressBar; }
    void setProgressBar(QObject *bar) { m_progressBar = bar; }
    QObject *ProgressBarTotal() const { return m_progressBarTotal; }
    void setProgressBarTotal(QObject *bar) { m_progressBarTotal = bar; }
    QObject *EditInfo() const { return m_editInfo; }
    void setEditInfo(QObject *box) { m_editInfo = box; }
    CConverter *Converter() const;
    void setConverter(CConverter *converter);
    int ErrorCount() const { return m_errorCount; }
    QString LogfileName() const { return m_logfileName; }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool cancel);

    // Runs the converter's project in memory; szFileName is not used. "" when the run
    // went through, otherwise what stopped or failed it (a German text that is also in the
    // run log). Returns when the run is over; the stores are closed then.
    Q_INVOKABLE QString Execute(const QString &szFileName = QString());
    // The record-error dump of the current source and target rows into the run log.
    Q_INVOKABLE void PrintDebugInfo(CJob *objJob, ado::Recordset *rsSource, ado::Recordset *rsDest);
    // The report of the Script Control's current error; empties that error.
    Q_INVOKABLE QString GetScriptError(const QString &szAction, const QString &szScript);
    // The procedures SetIdentKey and SetRecordCount and their variables, in the project's
    // script language.
    Q_INVOKABLE void WriteScriptFunctions();

    // Whether the run stopped because the user confirmed the cancel question.
    bool cancelled() const { return m_cancelConfirmed; }

private:
    friend class converter::engine::JobConversion;

    QString runProject();
    void InitScripting(const QString &caption);
    QString AddScriptCode(const QString &action, const QString &code);
    // After a script was added: a warning in the run log where Cancel and the time limit
    // cannot reach all of what it does (the line of it the Script Control names).
    void warnIfUnwatched(const QString &script);
    // Shows the text in the status box and paints it at once: a step during which the run
    // does not let the message loop through stays readable while it lasts.
    void ShowInfo(const QString &text);
    // The job whose records the record bar and the status box show from now on: its caption
    // and its record count; no record of it is reached yet.
    void beginRecords(const QString &caption, qint64 count);
    // The record the job is at now. It is shown on the record bar and in the status box when
    // it is the job's first or last, or when m_progressPace is due; the message loop paints
    // it as the run lets it through.
    void reachRecord(qint64 record);
    // Shows the record reached when an earlier one is shown, and paints it at once: the
    // question whether to cancel and the end of a job that stops early name the record at
    // which they came, not one up to a tenth of a second older.
    void showRecordReached();
    void showRecord(qint64 record);
    void SetProgressTotal(int kind, qint64 value);
    void SetProgress(int kind, qint64 value);
    void WriteLog(const QString &text);
    // Opens the source or target store; false with the store's report in result.
    bool openStore(bool source, QString &result);
    void closeStores();
    // Writes the target's file tables now, so that the log tells what their format could
    // not hold and a failure to write them is the run's; result gets such a failure.
    void writeBackTarget(QString &result);
    // Asks whether the run should stop; true when the user confirmed. A "No" clears Cancel.
    bool confirmCancel();
    // The fault after which a store of the run takes no further statement (its server's
    // connection lost, its disk full, its file damaged), as a German line naming the store;
    // "" while both are sound. No job can go on after it.
    QString storeFault() const;
    // Lets the dialog repaint and its cancel button work while a script runs for long, or
    // while a store waits on a program of its own.
    bool scriptShouldStop();
    void showEventLogNotice();

    QPointer<CConverter> m_converter;
    std::unique_ptr<CRuntime> m_runtime;
    std::unique_ptr<script::ScriptControl> m_scriptControl;
    std::unique_ptr<ado::Recordset> m_countRecordset;
    std::unique_ptr<ado::Recordset> m_targetRecordset;
    std::unique_ptr<ado::Recordset> m_checkRecordset;
    QPointer<QObject> m_progressBar;
    QPointer<QObject> m_progressBarTotal;
    QPointer<QObject> m_editInfo;
    converter::engine::RunLog m_log;
    QString m_projectFileName;
    QString m_logfileName;
    QString m_step;
    int m_recordLimit = 0;
    // The job whose records are shown, the record it reached and the record shown.
    QString m_recordCaption;
    qint64 m_recordCount = 0;
    qint64 m_recordNumber = 0;
    qint64 m_shownRecord = 0;
    int m_errorCount = 0;
    bool m_cancel = false;
    bool m_cancelConfirmed = false;
    // Cancel was clicked again after the cancel was confirmed.
    bool m_cancelAgain = false;
    bool m_running = false;
    bool m_asking = false;
    // Progress values beyond the range of a bar are scaled down by this divisor.
    qint64 m_progressScale = 1;
    // When the record a job is at is shown again: a few times a second is what a reader
    // follows, while a text and a bar set for every record cost more than the record.
    converter::Pace m_progressPace{100};
};
