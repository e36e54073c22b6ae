#include "converter/engine/JobConversion.h"

#include <QScopeGuard>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "common/ErrorText.h"
#include "common/StringHelpers.h"
#include "common/SystemHelpers.h"
#include "converter/engine/CEngine.h"
#include "converter/engine/RowCount.h"
#include "converter/engine/SourceColumns.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CLogs.h"
#include "converter/model/CSession.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/ProjectLanguage.h"
#include "converter/model/QuietAdoCalls.h"
#include "converter/model/UiYield.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/AdoErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ValueConversion.h"
#include "platform/ado/WriteGroup.h"
#include "platform/vb/Error.h"
#include "platform/script/ScriptControl.h"
#include "platform/ui/BusyCursor.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace converter::engine {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString MainModule = QStringLiteral("vkModuleConvertMain");
// The Script Control's number for a script stopped from outside.
constexpr int UserInterrupt = 18;
// Failed records of a job that the event log takes; the run log takes them all.
constexpr int MaxFailureEvents = 100;

QString line(QChar c, int count)
{
    return QString(count, c);
}

// Record numbers as a reader takes them in: "3, 5 bis 9".
QString recordRanges(QList<qint64> records)
{
    std::sort(records.begin(), records.end());
    QStringList parts;
    for (qsizetype i = 0; i < records.size();) {
        qsizetype last = i;
        while (last + 1 < records.size() && records.at(last + 1) <= records.at(last) + 1)
            ++last;
        parts << (records.at(last) == records.at(i) ? QString::number(records.at(i))
                                                    : QStringLiteral("%1 bis %2").arg(records.at(i)).arg(records.at(last)));
        i = last + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// A record number as scripts receive it: a Long while it fits, else a Double.
vb::Variant recordNumberValue(qint64 n)
{
    return n <= std::numeric_limits<int>::max() ? vb::Variant(int(n)) : vb::Variant(double(n));
}

} // namespace

JobConversion::JobConversion(CEngine &engine, CJob &job)
    : m_engine(engine),
      m_job(job),
      m_source(job.JobSource()),
      m_target(job.JobDest()),
      m_sourceStore(m_source->Database()),
      m_targetStore(m_target->Database())
{
}

template<typename Step>
void JobConversion::step(Step work)
{
    try {
        work();
    } catch (const vb::Error &error) {
        if (error.number() != vb::Overflow && error.number() != vb::DivisionByZero)
            throw;
        vb::PendingError::clear();
    }
}

QString JobConversion::run()
{
    // What the job's stores read past while it runs (a damaged line of a source file)
    // belongs in the run log beside the records it explains.
    QList<QMetaObject::Connection> hints;
    for (CDatabase *store : {m_sourceStore, m_targetStore}) {
        if (!store || store->DatabaseType() == dbtOutlook || store->DatabaseType() == dbtXML
            || (store == m_targetStore && m_targetStore == m_sourceStore))
            continue;
        hints.append(QObject::connect(store->Connection(), &ado::Connection::InfoMessage, store,
                                      [this](const QString &text) { log(text); }));
    }
    const auto disconnect = qScopeGuard([&] {
        for (const QMetaObject::Connection &hint : std::as_const(hints))
            QObject::disconnect(hint);
    });
    // JScript's numbers are Doubles: where exact numbers that a record's call read share one,
    // a target field takes the one read from the source field that the job maps to it.
    script::ScriptControl &control = *m_engine.m_scriptControl;
    control.setValueSourceHook([this](QObject *written) { return mappedSourceField(written); });
    const auto unhook = qScopeGuard([&] { control.setValueSourceHook({}); });
    // The job error trap: the report is made while the error is in hand.
    QString trapped;
    try {
        prepare();
        if (!sourceAtEnd())
            convertRecords();
        if (m_target->DeleteBeforeInsert)
            checkWrittenRows();
    } catch (const EndJob &) {
    } catch (...) {
        // A statement the user cancelled ends the job as the cancel does.
        if (m_engine.m_cancelConfirmed)
            logCancelled(common::CaughtErrorText(m_step.text()));
        else
            trapped = common::CaughtErrorText(m_step.text());
        vb::PendingError::clear();
    }
    return finish(trapped);
}

QObject *JobConversion::mappedSourceField(QObject *written) const
{
    const auto *field = qobject_cast<const ado::Field *>(written);
    const ado::Recordset *targetRows = m_engine.m_targetRecordset.get();
    if (!field || !targetRows || !m_source->Recordset())
        return nullptr;
    // Only a field of the target rows carries a source field.
    const ado::Fields &targetFields = *targetRows->fields();
    const int index = targetFields.indexOf(field->name());
    if (index < 0 || targetFields.at(index) != field)
        return nullptr;
    return m_job.mappedSourceField(*m_source->Recordset()->fields(), field->name());
}

void JobConversion::log(const QString &text)
{
    m_engine.WriteLog(text);
}

void JobConversion::addEventLog(const QString &text)
{
    m_engine.m_converter->Logs()->AddLog(text);
}

void JobConversion::status(const QString &text)
{
    m_engine.ShowInfo(text);
}

void JobConversion::dump()
{
    m_engine.PrintDebugInfo(&m_job, m_source->Recordset(), m_engine.m_targetRecordset.get());
}

void JobConversion::prepare()
{
    // A script may have taken the job's converter away: without it neither side has a store.
    if (!m_sourceStore || !m_targetStore) {
        throw vb::Error(vb::ObjectVariableNotSet,
                        QStringLiteral("Die Aufgabe „%1“ hat keine Quell- oder Zieldatenbank.").arg(m_job.Caption),
                        QStringLiteral("CEngine"));
    }
    m_path = targetPathOf(*m_targetStore, m_targetStore->DatabaseTypeNative(QString()));
    m_sourceIsOutlook = m_sourceStore->DatabaseType() == dbtOutlook;
    ui::setBusyPointer(true);

    countSource();
    openSource();
    // Every script of the job compiles before anything in the target changes: a job whose
    // script is broken must neither create, empty nor write its target.
    loadScripts();
    prepareTarget();

    if (sourceAtEnd()) {
        const QString text = QStringLiteral("Keine Daten in Quelle vorhanden bei Aufgabe : ") + m_job.Caption;
        addEventLog(text);
        log(text);
        reportMissingRows(0);
        log(line(u'-', 50));
        return;
    }
    const QString text = QStringLiteral("Es werden ") + QString::number(m_recordCount) + QStringLiteral(" Daten bei Aufgabe : ")
                         + m_job.Caption + QStringLiteral(" konvertiert.");
    addEventLog(text);
    log(text);

    step([&] { m_source->Recordset()->MoveFirst(); });
    m_step = QStringLiteral("Objekte übergeben ...");
    log(m_step.text());
    status(m_job.Caption + QStringLiteral(" ... "));
    emptyTarget();
    m_job.UpdateKeyFieldBrackets();
    m_engine.SetProgress(0, 1);
    m_engine.SetProgress(1, m_recordCount);
    m_engine.beginRecords(m_job.Caption, m_recordCount);
    m_source->setScriptControl(m_engine.m_scriptControl.get());
    m_target->setScriptControl(m_engine.m_scriptControl.get());
}

void JobConversion::countSource()
{
    m_step = QStringLiteral("Anzahl der Datensätze ermitteln ...");
    log(m_step.text());
    status(m_step.text());
    QString countSql;
    try {
        countSql = m_source->GetCountSQL();
        countSql += m_source->GetFilter(countSql);
    } catch (const vb::Error &e) {
        // A filter that the source's store cannot be asked ends the job before it reads a
        // row, and the run log says which condition it is.
        m_error = e.description();
        log(m_error);
        throw EndJob{};
    }
    ado::Recordset &counter = *m_engine.m_countRecordset;
    m_sourceStore->RecordSetClose(m_source->Recordset());
    m_sourceStore->RecordSetClose(&counter);
    const QString failure = m_sourceStore->RecordSetOpen(&counter, countSql, m_source->ItemObjectName(),
                                                         m_sourceIsOutlook ? 1 : 0, ado::adOpenKeyset,
                                                         ado::adLockPessimistic);
    if (!failure.isEmpty()) {
        endIfCancelled(failure);
        m_error = common::GetErrorText(1, failure, m_step.text());
        log(m_error);
        throw EndJob{};
    }
    step([&] {
        if (m_sourceIsOutlook) {
            m_recordCountRead = m_sourceStore->RecordsetRecordCount();
        } else {
            m_recordCountRead = countOf(counter);
            CloseRecordsetQuiet(&counter);
        }
    });

    const CConverter &converter = *m_engine.m_converter;
    m_engine.m_recordLimit = converter.MaxRecords != 0 ? converter.MaxRecords : m_job.MaxRecords;
    m_recordCount = m_recordCountRead;
    if (m_engine.m_recordLimit > 0 && m_recordCount > m_engine.m_recordLimit)
        m_recordCount = m_engine.m_recordLimit;
    log(QStringLiteral("Datensätze -> ") + QString::number(m_recordCount) + QStringLiteral(" / ")
        + QString::number(m_recordCountRead));
}

void JobConversion::openSource()
{
    m_step = QStringLiteral("Quelle öffnen ...");
    log(m_step.text());
    status(m_job.Caption + u' ' + m_step.text());
    if (m_sourceIsOutlook) {
        m_source->setRecordset(m_engine.m_countRecordset.get());
        return;
    }
    m_source->OpenRecordSet(0, false, vb::Variant(QString()));
    if (m_source->Recordset()->state() == ado::adStateClosed) {
        endIfCancelled(m_source->LastErrorMessage);
        m_error = m_source->LastErrorMessage;
        // A source that lost a column since the job was made fails every record: named, and
        // counted as the failure it is.
        const QStringList missing = missingSourceColumns(*m_source);
        if (!missing.isEmpty()) {
            ++m_engine.m_errorCount;
            m_error = missingColumnsText(m_source->ItemObjectName(), missing) + CrLf + CrLf + m_error;
        }
        log(m_error);
        throw EndJob{};
    }
}

void JobConversion::loadScripts()
{
    CEngine &e = m_engine;
    script::ScriptControl &control = *e.m_scriptControl;
    // The run's engine speaks the project's language: a job written in the other one is
    // named as such, not by what that engine makes of its code.
    m_step = QStringLiteral("Scriptsprache der Aufgabe prüfen");
    m_error = converter::scriptLanguageConflict(m_job);
    if (!m_error.isEmpty()) {
        log(m_error);
        throw EndJob{};
    }
    e.InitScripting(m_job.Caption);

    m_step = QStringLiteral("Scripting Funktionen übergeben");
    log(m_step.text());
    e.WriteScriptFunctions();
    log(line(u'-', 100));
    log(QStringLiteral("Auszuführendes Script :") + CrLf + m_job.Script);
    log(line(u'-', 100));

    m_step = QStringLiteral("Scripting Objekte übergeben");
    log(m_step.text());
    CConverter &converter = *e.m_converter;
    control.AddObject(QStringLiteral("Source"), m_source->Recordset(), true);
    control.AddObject(QStringLiteral("Destination"), e.m_targetRecordset.get(), true);
    control.AddObject(QStringLiteral("SourceConnection"), m_sourceStore->Connection(), true);
    control.AddObject(QStringLiteral("DestinationConnection"), m_targetStore->Connection(), true);
    control.AddObject(QStringLiteral("Session"), converter.Session(), true);
    control.AddObject(QStringLiteral("Job"), &m_job, true);

    m_step = QStringLiteral("Übergabe Modul Main");
    script::Module *module = control.modules()->Add(MainModule);
    m_mainModule = module;
    m_step = QStringLiteral("Übergabe Function vkConvertMain()");
    try {
        module->AddCode(m_job.Script);
    } catch (const vb::Error &) {
        vb::PendingError::clear();
        m_error = e.GetScriptError(m_step.text(), QString());
        log(m_error);
        throw EndJob{};
    }
    e.warnIfUnwatched(MainModule);
    if (m_target->DestinationFilterUserDefined) {
        m_step = QStringLiteral("Benutzerdefiniertes Filterscript einfügen");
        m_error = e.AddScriptCode(m_step.text(), m_target->DestinationFilterUserDefinedScript);
        if (!m_error.isEmpty()) {
            log(m_error);
            throw EndJob{};
        }
        e.warnIfUnwatched(QStringLiteral("Benutzerdefiniertes Filterscript"));
    }
}

void JobConversion::prepareTarget()
{
    const QString name = m_target->ItemObjectName();
    m_step = QStringLiteral("Zieltabelle überprüfen : [") + name + u']';
    status(m_step.text());
    log(m_step.text());
    if (m_targetStore->ObjectExists(name))
        return;

    m_step = QStringLiteral("Tabellenstruktur erzeugen : [") + name + u']';
    log(m_step.text());
    m_statementText = m_target->GetCreateTableSQL(m_error, m_targetStore, m_source->ItemObjectName());
    log(QStringLiteral("Erzeuge Tabelle ") + name + CrLf + m_statementText);
    if (!m_error.isEmpty()) {
        log(m_step.text() + CrLf + m_error);
        addEventLog(m_error);
        throw EndJob{};
    }
    m_step = QStringLiteral("Zielobjekt erzeugen : [") + name + u']';
    m_error = m_targetStore->CreateObject(name, m_statementText);
    if (!m_error.isEmpty() && madeMeanwhile(name)) {
        // Another run or program made the table after it was looked for: the job writes into
        // it as into any table it finds.
        log(QStringLiteral("Die Tabelle „%1“ wurde inzwischen von anderer Seite angelegt; sie wird verwendet, wie sie "
                           "ist.")
                .arg(name));
        m_error.clear();
        return;
    }
    if (!m_error.isEmpty()) {
        endIfCancelled(m_error);
        log(m_step.text() + CrLf + m_error + CrLf + m_statementText);
        addEventLog(m_error);
        throw EndJob{};
    }
}

bool JobConversion::madeMeanwhile(const QString &name)
{
    try {
        return m_targetStore->ObjectExists(name);
    } catch (const vb::Error &) {
        vb::PendingError::clear();
        return false;
    }
}

void JobConversion::emptyTarget()
{
    if (!m_target->DeleteBeforeInsert)
        return;
    m_statementText = m_target->GetDeleteSQL();
    m_step = QStringLiteral("Daten löschen ... ") + CrLf + m_statementText;
    log(m_step.text());
    status(m_step.text());
    m_error = m_targetStore->DeleteRecords(m_target->ItemObjectName(), m_statementText);
    if (!m_error.isEmpty()) {
        endIfCancelled(m_error);
        log(m_error);
        throw EndJob{};
    }
}

bool JobConversion::sourceAtEnd() const
{
    if (m_sourceIsOutlook)
        return m_sourceStore->RecordsetEOF();
    ado::Recordset *rows = m_source->Recordset();
    return !rows || rows->state() == ado::adStateClosed || rows->isEof();
}

void JobConversion::moveSource()
{
    if (m_sourceIsOutlook) {
        if (!m_sourceStore->RecordsetEOF())
            m_sourceStore->RecordsetMoveNext();
        return;
    }
    ado::Recordset *rows = m_source->Recordset();
    if (!rows->isEof())
        rows->MoveNext();
}

void JobConversion::convertRecords()
{
    // The source is read to its end: the count only sizes the progress bar and the log,
    // so rows that it missed are still converted, and no count ends the job early.
    const int limit = m_engine.m_recordLimit;
    // Saved rows go to the store in transactions of many rows; each row still fails alone.
    std::optional<ado::WriteGroup> group;
    if ((m_path == TargetPath::Recordset || m_path == TargetPath::Statements) && m_targetStore->Connection())
        group.emplace(*m_targetStore->Connection());
    qint64 n = 1;
    try {
        while ((limit <= 0 || n - 1 < limit) && !sourceAtEnd()) {
            if (group)
                group->setRowTag(n);
            convertRecord(n);
            if (group) {
                reportLateFailures(*group, false);
                forgetWrittenRows(*group);
            }
            m_step.setRecordStep(JobStep::MoveToRecord, n + 1);
            moveSource();
            ++n;
        }
    } catch (...) {
        // The bar and the status box stay at the record at which the job stopped.
        m_engine.showRecordReached();
        // Every row saved before a cancel or a failure stays written.
        if (group)
            reportLateFailures(*group, true);
        throw;
    }
    if (group)
        reportLateFailures(*group, true);
    m_converted = n - 1;
    // A source that held other than the rows counted ends on a record not shown yet.
    m_engine.showRecordReached();
    log(QStringLiteral("Es wurden ") + QString::number(m_converted) + QStringLiteral(" Datensätze konvertiert."));
    reportMissingRows(m_converted);
}

void JobConversion::reportMissingRows(qint64 read)
{
    if (read >= m_recordCount)
        return;
    const QString object = m_source->ItemObjectName();
    const QString text = QStringLiteral("Warnung: Die Quelle lieferte für „%1“ nur %2 der %3 Datensätze, die zu Beginn "
                                        "gezählt wurden.")
                             .arg(object.isEmpty() ? m_job.Caption : object)
                             .arg(read)
                             .arg(m_recordCount);
    log(text);
    addEventLog(text);
}

void JobConversion::reportLateFailures(ado::WriteGroup &group, bool commit)
{
    QList<ado::RowFailure> failures;
    try {
        if (commit)
            group.commit();
        failures = group.takeFailures();
    } catch (const vb::Error &error) {
        vb::PendingError::clear();
        failures.append({QVariant(), error});
    }
    reportWarnings(group);
    if (failures.isEmpty())
        return;
    const JobStep savedStep = m_step;
    bool cancel = false;
    if (!m_engine.storeFault().isEmpty()) {
        // The rows a store lost with its connection, or could not hold on a full disk, fail
        // for one cause: one report names them all.
        cancel = reportLostRows(failures);
        failures.clear();
    }
    for (const ado::RowFailure &failure : failures) {
        const QString record = failure.tag.isValid() ? failure.tag.toString() : QStringLiteral("?");
        m_step = QStringLiteral("Datensatz ") + record + QStringLiteral(" sichern ...");
        const QString report = QStringLiteral("Datensatz %1 konnte nicht gesichert werden: ").arg(record)
                               + failure.error.description() + CrLf;
        QString statement;
        for (const StatementRow &row : m_waitingRows) {
            if (failure.tag.isValid() && row.record == failure.tag.toLongLong())
                statement = statementText(row);
        }
        logFailure(common::GetErrorText(1, report, m_step.text()), false, statement);
        // A job that goes on says so after each failed row; one that ends says so once, after
        // all the rows of the group that failed.
        if (!m_job.CancelOnError) {
            cancel = endsOnFailure() || cancel;
            if (!cancel)
                m_error.clear();
        }
    }
    if (m_job.CancelOnError && !failures.isEmpty())
        cancel = endsOnFailure() || cancel;
    m_step = savedStep;
    if (commit)
        m_waitingRows.clear();
    // A run that ends anyway is not cancelled again: its end is already on its way.
    if (cancel && !commit)
        throw EndJob{};
}

bool JobConversion::reportLostRows(const QList<ado::RowFailure> &failures)
{
    QList<qint64> records;
    for (const ado::RowFailure &failure : failures) {
        if (failure.tag.isValid())
            records << failure.tag.toLongLong();
    }
    const QString numbers = records.isEmpty() ? QStringLiteral("?") : recordRanges(records);
    m_step = QStringLiteral("Datensätze ") + numbers + QStringLiteral(" sichern ...");
    const vb::Error &cause = failures.first().error;
    vb::PendingError::set(vb::Error(cause.number(),
                                    QStringLiteral("Die Datensätze %1 konnten nicht gesichert werden: ").arg(numbers)
                                        + cause.description(),
                                    cause.source()));
    const QString report = common::GetErrorText(1, QString(), m_step.text());
    vb::PendingError::clear();
    // Each of them is a failed record, counted as such; the report counts one.
    m_engine.m_errorCount += int(failures.size()) - 1;
    return reportFailure(report, false);
}

converter::BoundStatement JobConversion::targetSearch()
{
    if (m_job.DestinationUpdate) {
        m_insertLookup.reset();
        return m_target->targetSearch(m_error, &targetSyntax());
    }
    if (!m_insertLookup) {
        converter::BoundStatement lookup = m_target->targetSearch(m_error);
        if (!m_error.isEmpty())
            return lookup;
        m_insertLookup = std::move(lookup);
    }
    m_error.clear();
    return *m_insertLookup;
}

void JobConversion::convertRecord(qint64 n)
{
    CEngine &e = m_engine;
    e.reachRecord(n);
    converter::yieldToUi();
    if (e.m_cancel) {
        if (e.confirmCancel())
            throw EndJob{};
        converter::restartUiYield();
        converter::yieldToUi();
    }

    ado::Recordset &target = *e.m_targetRecordset;
    // A record's report shows its own statement or none, never what an earlier record ran.
    m_statementRow.reset();
    m_keyedSearch.reset();
    const bool keyed = findsKeyedRow();
    converter::BoundStatement lookup = keyed ? keyedSearch() : targetSearch();
    m_step.setRecordStep(JobStep::OpenTarget, n, lookup.text);
    if (keyed && !m_error.isEmpty()) {
        // What keeps the record's row from being searched is a value of the record (one that
        // its column cannot hold): the record fails as one whose search the store refuses.
        CloseRecordsetQuiet(&target);
        searchFailed(n, std::exchange(m_error, QString()));
        return;
    }
    if (!m_error.isEmpty()) {
        CloseRecordsetQuiet(&target);
        addEventLog(m_step.text());
        addEventLog(m_error);
        log(m_step.text());
        log(m_error);
        throw EndJob{};
    }
    // An inserting job's search selects no row, the same statement for every record: the
    // rows it opened stay usable once the last row is saved, and opening them anew for
    // each record would cost more than the record itself.
    const bool reuse = (m_path == TargetPath::Recordset || m_path == TargetPath::Statements)
                       && !m_job.DestinationUpdate && lookup.parameters.isEmpty() && lookup.sql == m_lastLookup && target.state() == ado::adStateOpen
                       && target.editMode() == ado::adEditNone;
    if (!reuse) {
        CloseRecordsetQuiet(&target);
        m_lastLookup.clear();
        if (!openTarget(n, lookup))
            return;
    }

    // Preparing the row and the built-ins: a failure here is skipped, as the script then
    // shows what is missing.
    bool newRow = true;
    try {
        newRow = reuse || isNewRow(m_path, *m_targetStore, target);
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    if (keyed && !chooseKeyedRow(n, lookup, newRow))
        return;
    try {
        if (addsRow(m_path, m_job.DestinationUpdate, newRow))
            target.AddNew();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    try {
        QList<vb::Variant> key{vb::Variant(common::CreateGUIDString())};
        e.m_scriptControl->Run(QStringLiteral("SetIdentKey"), key);
        QList<vb::Variant> number{recordNumberValue(n)};
        e.m_scriptControl->Run(QStringLiteral("SetRecordCount"), number);
    } catch (const vb::Error &) {
        vb::PendingError::clear();
        e.m_scriptControl->error()->Clear();
    }

    m_step.setRecordStep(JobStep::PassRecord, n);
    try {
        QList<vb::Variant> none;
        m_mainModule->Run(QStringLiteral("drConvertMain"), none);
    } catch (const vb::Error &error) {
        vb::PendingError::clear();
        if (error.number() == UserInterrupt && e.m_cancelConfirmed) {
            e.m_scriptControl->error()->Clear();
            throw EndJob{};
        }
        recordFailed(e.GetScriptError(m_job.Caption, QString()));
        return;
    }
    if (m_job.Cancel) {
        log(m_step.text());
        log(QStringLiteral("Abbruch wurde angefordert."));
        throw EndJob{};
    }
    if (keyed && !checkKeyedRow(n, newRow))
        return;
    saveRecord(n, newRow, lookup);
}

bool JobConversion::openTarget(qint64 n, const converter::BoundStatement &lookup)
{
    ado::Recordset &target = *m_engine.m_targetRecordset;
    m_targetStore->RecordSetClose(&target);
    // A search for the one row of a record may read a second row, if there is one, to tell so.
    const int rows = m_keyedSearch ? m_keyedSearch->rows : 1;
    const QString failure = m_targetStore->RecordSetOpen(&target, lookup, m_target->ItemObjectName(), rows,
                                                         ado::adOpenKeyset, ado::adLockBatchOptimistic);
    if (!failure.isEmpty()) {
        searchFailed(n, failure);
        return false;
    }
    m_lastLookup = lookup.sql;
    return true;
}

void JobConversion::searchFailed(qint64 n, const QString &failure)
{
    // The reason (a value the column cannot hold, a statement of the user's own) is the
    // record's: it failed as any record that cannot be written, and the job goes on or ends
    // as its failures let it.
    recordFailed(QStringLiteral("Datensatz %1 wurde nicht gesichert: seine Zeile in der Tabelle „%2“ ließ sich nicht "
                                "suchen.")
                     .arg(n)
                     .arg(m_target->ItemObjectName())
                 + CrLf + CrLf + failure);
}

bool JobConversion::findsKeyedRow() const
{
    // The rows of a user's own search are what the user asked for.
    return m_job.DestinationUpdate && !m_target->DestinationFilterUserDefined
           && (m_path == TargetPath::Recordset || m_path == TargetPath::Statements);
}

KeyedTargetRow &JobConversion::keyedRow()
{
    if (!m_keyedRow) {
        m_keyedRow.emplace(m_job, *m_targetStore, targetSyntax(), *m_engine.m_checkRecordset,
                           [this](const QString &notice) { log(notice); });
    }
    return *m_keyedRow;
}

const converter::StoreSyntax &JobConversion::targetSyntax()
{
    if (!m_targetSyntax)
        m_targetSyntax = converter::StoreSyntax::of(m_targetStore);
    return *m_targetSyntax;
}

converter::BoundStatement JobConversion::keyedSearch()
{
    m_error.clear();
    try {
        m_keyedSearch = keyedRow().search();
        return m_keyedSearch->statement;
    } catch (...) {
        CloseRecordsetQuiet(m_engine.m_checkRecordset.get());
        m_error = common::CaughtErrorText(QString());
        vb::PendingError::clear();
        m_keyedSearch.reset();
        return {};
    }
}

void JobConversion::keyedRowFailed(qint64 n, const QString &failure)
{
    m_step.setRecordStep(JobStep::SaveRecord, n);
    const QString report = QStringLiteral("Datensatz %1 wurde nicht gesichert: ").arg(n) + failure + CrLf;
    recordFailed(common::GetErrorText(1, report, m_step.text()));
}

bool JobConversion::chooseKeyedRow(qint64 n, converter::BoundStatement &lookup, bool &newRow)
{
    ado::Recordset &target = *m_engine.m_targetRecordset;
    while (true) {
        const KeyedTargetRow::Choice choice = keyedRow().choose(*m_keyedSearch, target);
        if (!choice.failure.isEmpty()) {
            keyedRowFailed(n, choice.failure);
            return false;
        }
        if (!choice.reopen) {
            newRow = newRow || choice.newRow;
            return true;
        }
        lookup = *choice.reopen;
        m_step.setRecordStep(JobStep::OpenTarget, n, lookup.text);
        if (!openTarget(n, lookup))
            return false;
        newRow = target.isEof();
    }
}

bool JobConversion::checkKeyedRow(qint64 n, bool newRow)
{
    ado::Recordset &target = *m_engine.m_targetRecordset;
    // A row the script left alone, or whose rows it closed, is not written; saving says so.
    if (target.state() == ado::adStateClosed || target.editMode() == ado::adEditNone)
        return true;
    const QString failure = keyedRow().check(*m_keyedSearch, newRow, target);
    if (failure.isEmpty())
        return true;
    dropUnsavedRow();
    keyedRowFailed(n, failure);
    return false;
}

void JobConversion::saveRecord(qint64 n, bool newRow, const converter::BoundStatement &lookup)
{
    ado::Recordset &target = *m_engine.m_targetRecordset;
    // A script that closed the target rows (or their store) took its record's row with
    // them: that record failed, it is not lost unseen.
    if (target.state() == ado::adStateClosed) {
        m_step.setRecordStep(JobStep::SaveRecord, n);
        const QString report = QStringLiteral("Datensatz %1 konnte nicht gesichert werden: die Zielzeilen wurden "
                                              "während des Datensatzes geschlossen.").arg(n) + CrLf;
        recordFailed(common::GetErrorText(1, report, m_step.text()));
        return;
    }
    if (target.editMode() == ado::adEditNone)
        return;
    if (m_path == TargetPath::Statements) {
        writeRow(n, newRow);
        return;
    }
    m_step.setRecordStep(JobStep::SaveRecord, n);
    ado::Fields &fields = *target.fields();
    for (int i = 0; i < fields.count(); ++i)
        warnIfRounded(n, fields.at(i)->name(), fields.at(i)->type(), fields.at(i)->value());
    QString failure;
    m_targetStore->UpdateRecordset(&target, lookup.text, failure);
    if (!failure.isEmpty()) {
        // A row that cannot be saved is a failed record like any other, never lost unseen.
        QString report = QStringLiteral("Datensatz %1 konnte nicht gesichert werden: ").arg(n) + failure + CrLf;
        recordFailed(common::GetErrorText(1, report, m_step.text()));
    }
}

void JobConversion::warnIfRounded(qint64 n, const QString &column, int type, const vb::Variant &value)
{
    QString what;
    if (type == ado::adDouble && ado::values::roundedByDouble(value)) {
        what = QStringLiteral("die ganze Zahl %1 hat mehr Stellen, als eine Spalte für Kommazahlen genau hält (15), und "
                              "wird gerundet.")
                   .arg(vb::CStr(value));
    } else if (type == ado::adSingle && ado::values::lostBySingle(value)) {
        const double d = value.doubleValue();
        what = std::fabs(d) < 1 ? QStringLiteral("die Zahl %1 ist zu klein für eine Spalte einfacher Genauigkeit (FLOAT, "
                                                 "REAL) und wird als 0 gespeichert.")
                                : QStringLiteral("die Zahl %1 liegt außerhalb des Bereichs einer Spalte einfacher "
                                                 "Genauigkeit (FLOAT, REAL), der bis 3,4E+38 reicht.");
        what = what.arg(vb::CStr(value));
    } else if (value.isString()) {
        const ado::Connection *connection = m_targetStore->Connection();
        if (connection && connection->state() == ado::adStateOpen)
            what = connection->textLoss(value.stringValue());
    }
    if (!what.isEmpty())
        warn(QString::number(n), column, what);
}

void JobConversion::warn(const QString &record, const QString &column, const QString &what)
{
    QString line = QStringLiteral("Warnung: Tabelle „%1“, Datensatz %2").arg(m_target->ItemObjectName(), record);
    if (!column.isEmpty())
        line += QStringLiteral(", Spalte „%1“").arg(column);
    log(line + QStringLiteral(": ") + what);
}

void JobConversion::reportWarnings(ado::WriteGroup &group)
{
    for (const ado::RowWarning &warning : group.takeWarnings())
        warn(warning.tag.isValid() ? warning.tag.toString() : QStringLiteral("?"), warning.column, warning.text);
}

void JobConversion::writeRow(qint64 n, bool insert)
{
    // The statement writes what the script left in "Destination", which is never saved
    // itself: the row the script filled is let go, so that the target rows stay usable for
    // the next record.
    try {
        ado::Recordset &target = *m_engine.m_targetRecordset;
        m_statementRow = StatementRow{n, m_job.scriptedRow(target, m_source->Recordset(), insert), insert};
        if (!insert && m_keyedSearch)
            m_statementRow->row.match = m_keyedSearch->match;
        dropUnsavedRow();
        for (qsizetype i = 0; i < m_statementRow->row.columns.size(); ++i) {
            const ado::Parameter &value = m_statementRow->row.values.at(i);
            warnIfRounded(n, m_statementRow->row.columns.at(i), value.type, value.value);
        }
        ado::Connection &connection = *m_targetStore->Connection();
        if (insert) {
            // New rows may wait in the write group to go to the store with the next ones.
            connection.insertRow(m_statementRow->row.table, m_statementRow->row.columns, m_statementRow->row.values);
            m_waitingRows.push_back(*m_statementRow);
        } else {
            const converter::BoundStatement statement = m_job.rowStatement(m_statementRow->row, false);
            const qint64 found = connection.writeRow(statement.sql, statement.parameters);
            // The row was counted before: another session took it away or made it several.
            if (found == 0 || found > 1) {
                throw vb::Error(ado::errors::RowNotFound,
                                QStringLiteral("Die Änderung fand %1 Zeilen der Tabelle „%2“ statt der einen des "
                                               "Datensatzes.")
                                    .arg(found)
                                    .arg(m_target->ItemObjectName()),
                                QStringLiteral("ADODB.Connection"));
            }
        }
    } catch (...) {
        const QString report = common::CaughtErrorText(m_step.text());
        vb::PendingError::clear();
        recordFailed(report);
    }
}

void JobConversion::forgetWrittenRows(const ado::WriteGroup &group)
{
    const auto waiting = std::size_t(group.waitingRows());
    while (m_waitingRows.size() > waiting)
        m_waitingRows.pop_front();
}

QString JobConversion::statementText(const StatementRow &row)
{
    try {
        return m_job.rowStatement(row.row, row.insert).text;
    } catch (const vb::Error &) {
        vb::PendingError::clear();
        return QString();
    }
}

bool JobConversion::reportFailure(const QString &report, bool withRecord)
{
    logFailure(report, withRecord);
    return endsOnFailure();
}

void JobConversion::logFailure(const QString &report, bool withRecord, const QString &rowStatement)
{
    CEngine &e = m_engine;
    m_recordError = true;
    ++e.m_errorCount;
    // A job that ends on a store's fault keeps that report as its result.
    if (!m_faultReported)
        m_error = report;
    // The event log is held in memory: a job that fails record after record names its first
    // failures there, and the run log keeps them all.
    if (m_failureEvents < MaxFailureEvents) {
        addEventLog(report);
    } else if (m_failureEvents == MaxFailureEvents) {
        addEventLog(QStringLiteral("Weitere fehlerhafte Datensätze der Aufgabe „%1“ stehen nur im Protokoll „%2“.")
                        .arg(m_job.Caption, e.m_logfileName));
    }
    ++m_failureEvents;
    log(line(u'#', 60));
    log(m_step.text());
    log(report);
    log(line(u'#', 60));
    QString statement = rowStatement;
    if (withRecord && m_statementRow)
        statement = statementText(*m_statementRow);
    if (m_path == TargetPath::Statements && !statement.isEmpty())
        log(QStringLiteral("UpdateSQL:") + CrLf + statement);
    if (withRecord)
        dump();
}

bool JobConversion::endsOnFailure()
{
    // A store that takes no further statement would fail every record that follows: the job
    // and the run end here, whatever CancelOnError says.
    if (const QString fault = m_engine.storeFault(); !fault.isEmpty()) {
        if (!m_faultReported) {
            m_faultReported = true;
            const QString end = fault + CrLf + QStringLiteral("Konvertierung wird abgebrochen.");
            log(end);
            m_error += CrLf + end;
        }
        return true;
    }
    // The job ends once, however many of its rows fail on the way out (the rows that waited
    // in the write group).
    if (m_job.CancelOnError) {
        if (!m_endReported) {
            m_endReported = true;
            log(QStringLiteral("Job.CancelOnError = Wahr; Konvertierung wird abgebrochen."));
        }
        return true;
    }
    log(QStringLiteral("Job.CancelOnError = Falsch; Konvertierung wird fortgesetzt."));
    return false;
}

void JobConversion::recordFailed(const QString &report)
{
    // The record whose statement the user cancelled is not converted: it did not fail.
    endIfCancelled(report);
    if (reportFailure(report, true))
        throw EndJob{};
    m_error.clear();
    // What the failed row left in the target rows goes with them: the next record opens anew.
    m_lastLookup.clear();
    // The unsaved row of the failed record goes with the next opening of the target.
    dropUnsavedRow();
}

void JobConversion::dropUnsavedRow()
{
    ado::Recordset &target = *m_engine.m_targetRecordset;
    try {
        if (target.editMode() != ado::adEditNone)
            target.CancelUpdate();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
}

void JobConversion::endIfCancelled(const QString &report)
{
    if (m_engine.m_cancelConfirmed) {
        logCancelled(report);
        m_error.clear();
        throw EndJob{};
    }
}

void JobConversion::logCancelled(const QString &report)
{
    // What the cancel broke off is told where the user looks for it, as no failure of the job.
    log(report);
    addEventLog(m_job.Caption + CrLf + m_step.text() + CrLf + report);
}

void JobConversion::checkWrittenRows()
{
    CEngine &e = m_engine;
    m_step = QStringLiteral("Anzahl der geschriebenen Datensätze ermitteln ...");
    log(m_step.text());
    status(m_step.text());
    // Counted as far as the delete reached, so that a filtered delete compares like with like.
    QString countSql = m_target->GetCountSQL();
    countSql += m_target->GetFilter(countSql);
    m_statementText = countSql;

    CloseRecordsetQuiet(e.m_targetRecordset.get());
    m_targetStore->RecordSetClose(e.m_targetRecordset.get());
    const QString failure = m_targetStore->RecordSetOpen(e.m_checkRecordset.get(), countSql, m_target->ItemObjectName(),
                                                         1, ado::adOpenKeyset, ado::adLockPessimistic);
    if (!failure.isEmpty())
        log(failure);
    const qint64 written =
        m_targetStore->DatabaseType() == dbtOutlook ? m_targetStore->RecordsetRecordCount() : countOf(*e.m_checkRecordset);
    CloseRecordsetQuiet(e.m_checkRecordset.get());

    const qint64 difference = m_converted - written;
    if (difference == 0)
        return;
    m_step = QStringLiteral("Anzahl Datensätze gelesen -> ") + QString::number(m_converted) + QStringLiteral(" / geschrieben -> ")
             + QString::number(written) + QStringLiteral("  / Differenz = ") + QString::number(difference);
    log(m_step.text());
    addEventLog(m_step.text());
    m_step = QStringLiteral("Warnung: Anzahl gelesener und geschriebener Datensätze stimmen nicht überein.");
    addEventLog(m_step.text());
    log(m_step.text());
}

QString JobConversion::finish(const QString &trapped)
{
    ui::setBusyPointer(false);
    if (!trapped.isEmpty() && m_error.isEmpty()) {
        // An error the job did not expect ends it: a failure of the run like a failed record.
        ++m_engine.m_errorCount;
        m_error = trapped;
        log(line(u'*', 100));
        log(m_error);
        log(line(u'*', 100));
        log(QStringLiteral("Debuginfo : "));
        dump();
        log(line(u'*', 100));
    }
    if (m_error.isEmpty())
        return QString();
    addEventLog(m_job.Caption + CrLf + m_step.text() + CrLf + m_error);
    if (m_recordError)
        scriptDebugInformation();
    return m_error;
}

void JobConversion::scriptDebugInformation()
{
    script::ScriptControl &control = *m_engine.m_scriptControl;
    log(QString());
    log(line(u'-', 100));
    log(QStringLiteral("Scriptmodul Debuginformation:"));
    script::Modules *modules = control.modules();
    log(QStringLiteral("Anzahl Module :") + QString::number(modules->count()));
    for (int i = 1; i <= modules->count(); ++i)
        log(QStringLiteral("Module :") + modules->Item(vb::Variant(i))->name());
    script::Procedures *procedures = control.procedures();
    log(QStringLiteral("Anzahl Procedure :") + QString::number(procedures->count()));
    for (int i = 1; i <= procedures->count(); ++i) {
        const script::Procedure *procedure = procedures->Item(vb::Variant(i));
        log(QStringLiteral("Procedure :") + procedure->name() + u'/' + QString::number(procedure->numArgs()));
    }
    log(line(u'-', 100));
}

} // namespace converter::engine
