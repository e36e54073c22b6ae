// How a job enters the editor and leaves it: the transfer into the controls, the input
// check before OK and the transfer back into the job.

#include "converter/dialogs/PlainText_p.h"
#include "converter/dialogs/frmJob.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "button/vkButton.h"
#include "common/WindowControls.h"
#include "converter/dialogs/frmJob_p.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/JobWorkingCopy.h"
#include "platform/ui/PromptService.h"

using namespace converter;

namespace {

// FindListItemByData can yield an index below zero when no entry carries the value. The list is
// then left without a selection, and selectedData and the export-table check in JobToControls both
// rely on that.
void selectByData(QComboBox *list, int value)
{
    list->setCurrentIndex(common::FindListItemByData(value, list));
}

void selectByText(QComboBox *list, const QString &text)
{
    list->setCurrentIndex(common::FindListItemByText(text, list));
}

// The item data of the selected entry; keep when no entry is selected, as a stored value
// that matched no entry must not be lost.
int selectedData(const QComboBox *list, int keep)
{
    return list->currentIndex() >= 0 ? list->currentData().toInt() : keep;
}

bool isChecked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

// Table and UDF views count, and so does every type whose value lies from jitText to jitXML
// inclusive. The range is compared by enum value, so any type numbered between those two is
// included as well.
bool readsObject(int itemType)
{
    return itemType == jitTableView || itemType == jitUDFView || (itemType >= jitText && itemType <= jitXML);
}

} // namespace

// Requires m_job. The snapshot is taken only after JobToControls has filled every control, so
// reject later compares against the loaded state and not against the cleared form.
bool frmJob::fill()
{
    Q_ASSERT(m_job);
    JobToControls();
    m_openedState = editState();
    return true;
}

// Builds a fingerprint of the edit: the job's saved text, then one "name=value" pair for each
// named edit, plain text box, combo box and button, joined by a NUL character. For example,
// "CheckActive=1" and "EditJobCaption=Import" sort into a fixed order, so the same inputs always
// give the same string.
QString frmJob::editState() const
{
    // By name: the order of the children follows the stacking, which a page switch changes.
    QStringList values;
    // findChildren searches recursively, so controls on hidden pages and inside panels take part
    // too.
    for (const QWidget *control : findChildren<QWidget *>()) {
        const QString name = control->objectName();
        // Only the dialog's own controls: the large editor holds a copy that is taken
        // over or dropped by itself.
        if (control == m_ui->EditorBig || name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        // Line edits are tested before combo boxes. Buttons contribute isChecked as 0 or 1, and a
        // button that is not checkable always gives 0.
        if (const auto *line = qobject_cast<const QLineEdit *>(control))
            values << name + u'=' + line->text();
        else if (const auto *box = qobject_cast<const QPlainTextEdit *>(control))
            values << name + u'=' + box->toPlainText();
        else if (const auto *list = qobject_cast<const QComboBox *>(control))
            values << name + u'=' + list->currentText();
        else if (const auto *option = qobject_cast<const QAbstractButton *>(control))
            values << name + u'=' + QString::number(option->isChecked());
    }
    values.sort();
    // The saved job text goes first, so a change made to the job itself counts even when no
    // control shows it.
    values.prepend(savedJobText(*m_job));
    // A NUL separator keeps one control's text from running into the next pair.
    return values.join(QChar(0));
}

// drop starts true, so the dialog closes without a question when there is no job or the
// fingerprint equals the one taken in fill. Only a No answer keeps it open.
void frmJob::reject()
{
    bool drop = true;
    guarded(QStringLiteral("Aufgabe schließen"), [this, &drop] {
        if (!m_job || editState() == m_openedState)
            return;
        const QString question = QStringLiteral("Die Änderungen an der Aufgabe „%1“ wurden nicht übernommen. Sollen "
                                                "sie verworfen werden?")
                                     .arg(m_ui->EditJobCaption->text());
        drop = ui::prompts().msgBox(question, ui::vbYesNo | ui::vbQuestion,
                                    m_converter ? m_converter->ProductName() : QString(), this)
               == ui::vbYes;
    });
    if (drop)
        ModalDialog::reject();
}

// Clears the form, resets the page tracking, then loads the general fields, the source, the
// filter, the target, the update options and the script, and finally shows page 1.
void frmJob::JobToControls()
{
    JobEditorUi &u = *m_ui;
    CJob &job = *m_job;
    common::ClearFormControls(this);
    m_page = 0;
    m_lastPage = 0;
    m_pageItemText.clear();
    u.lblContextDetail->setText(QStringLiteral("Auswahl"));

    selectByData(u.cboJobType, job.JobType);
    selectByData(u.cboTriggerType, job.TriggerType);
    u.EditJobCaption->setText(job.Caption);
    u.EditRecordCount->setText(QString::number(job.MaxRecords));
    u.EditLogFileName->setText(job.LogFile);
    m_acceptedLogFile = job.LogFile;
    u.CheckActive->setChecked(job.Enabled);
    selectByData(u.cboScriptLanguage, job.ScriptLanguage);

    // With no target database, the export table list stays empty and delete-before-insert stays
    // enabled.
    CDatabase *targetStore = target()->Database();
    if (targetStore)
        targetStore->DatabaseObjectsToList(u.cboExportDBTables, jitTableView);
    fillKeyColumnLists();

    // The source type list is rebuilt for the source's current type. The three database kinds may
    // switch among each other, while a file source offers only its own type.
    u.cboJobItemTypeSource->clear();
    switch (source()->JobType()) {
    case jitTableView: case jitUDFView: case jitSQLInsertUpdate:
        u.cboJobItemTypeSource->addItem(QStringLiteral("Datenbanktabelle"), jitTableView);
        u.cboJobItemTypeSource->addItem(QStringLiteral("Abfrage über mehrere Tabellem (Lesen)"), jitUDFView);
        u.cboJobItemTypeSource->addItem(QStringLiteral("Änderungsabfrage (Insert / Update)"), jitSQLInsertUpdate);
        break;
    case jitText: u.cboJobItemTypeSource->addItem(QStringLiteral("Textdatei"), jitText); break;
    case jitExcel: u.cboJobItemTypeSource->addItem(QStringLiteral("MS-Excel"), jitExcel); break;
    case jitOutlook: u.cboJobItemTypeSource->addItem(QStringLiteral("MS-Outlook"), jitOutlook); break;
    case jitXML: u.cboJobItemTypeSource->addItem(QStringLiteral("XML"), jitXML); break;
    default: break;
    }
    selectByData(u.cboJobItemTypeSource, source()->JobType());
    setBoxText(u.EditSQL, source()->SQL);

    const int sourceType = source()->JobType();
    // The object list is filled only for a source that reads a named object through a database.
    // Insert/update and XML sources, and sources without a database, leave it empty.
    if (sourceType != jitSQLInsertUpdate && sourceType != jitXML && readsObject(sourceType) && source()->Database()) {
        source()->Database()->DatabaseObjectsToList(u.cboImportDBObjects, jitUndefined);
        selectByText(u.cboImportDBObjects, source()->ItemObjectName());
    }

    u.OptionFilterOn->setChecked(source()->Filtered);
    u.OptionFilterOff->setChecked(!source()->Filtered);
    u.panelFilter->setEnabled(source()->Filtered);
    InitFilter();

    selectByData(u.cboJobItemTypeDest, target()->JobType());
    selectByText(u.cboExportDBTables, target()->ItemObjectName());
    // A target table name not in the list, such as one still to be created, is put in as edit text
    // so that ControlsToJob reads it back through currentText.
    if (u.cboExportDBTables->currentIndex() < 0)
        u.cboExportDBTables->setEditText(target()->ItemObjectName());

    u.CheckExportDeletBeforeInsert->setChecked(target()->DeleteBeforeInsert);
    u.CheckExportDeletBeforeInsert->setEnabled(!targetStore || !targetStore->IsFileBased());
    u.CheckExportCreateTable->setChecked(target()->CreateTable);

    u.CheckTargetDBUpdates->setChecked(job.DestinationUpdate);
    u.CheckCancelOnError->setChecked(job.CancelOnError);
    // Called directly after the check boxes are set, so the controls that depend on them match the
    // loaded values.
    onTargetUpdatesClick();

    u.CheckTargetFilterUserDefined->setChecked(target()->DestinationFilterUserDefined);
    setBoxText(u.EditDestinationUserdefinedFilter, target()->DestinationFilterUserDefinedScript);
    onTargetFilterUserDefinedClick();

    InitTargetColumns();

    u.CheckScriptUserDefined->setChecked(job.ScriptUserDefined);
    // A user-defined script is edited by hand; otherwise only the generator button is available.
    u.EditScript->setEnabled(job.ScriptUserDefined);
    setBoxText(u.EditScript, job.Script);
    u.cmdCreateScript->setEnabled(!job.ScriptUserDefined);
    u.cmdShowEditorUserScript->setEnabled(job.ScriptUserDefined);

    ShowPage(1);
    ShowPageHeader();
}

// A stored key field that is not among the columns leaves its list unselected. ValidateInput
// reports that when target updates are on without a user-defined filter.
void frmJob::fillKeyColumnLists()
{
    JobEditorUi &u = *m_ui;
    source()->ColumnsToList(u.cboDBUpdateSourceTableField, true);
    selectByText(u.cboDBUpdateSourceTableField, source()->KeyField);
    target()->ColumnsToList(u.cboDBUpdateTargetTableField, true);
    selectByText(u.cboDBUpdateTargetTableField, target()->KeyField);
}

// The controls go into the working copy first, and only then is it handed to takeOverJob together
// with the original.
void frmJob::store()
{
    ControlsToJob();
    takeOverJob(*m_original, *m_job);
}

void frmJob::ControlsToJob()
{
    JobEditorUi &u = *m_ui;
    CJob &job = *m_job;
    job.Caption = u.EditJobCaption->text();
    job.JobType = selectedData(u.cboJobType, job.JobType);
    job.TriggerType = selectedData(u.cboTriggerType, job.TriggerType);
    job.ScriptLanguage = selectedData(u.cboScriptLanguage, job.ScriptLanguage);
    source()->setJobType(selectedData(u.cboJobItemTypeSource, source()->JobType()));
    job.ObjectName = u.cboImportDBObjects->currentText();
    job.LogFile = u.EditLogFileName->text();
    // Uses the leading number, rounded half to even: "12.5 rows" gives 12, "13.5" gives 14, and
    // "abc" gives 0.
    job.MaxRecords = leadingWholeNumber(u.EditRecordCount->text());
    job.Enabled = isChecked(u.CheckActive);
    source()->SQL = boxText(u.EditSQL);

    // Reads the filter flag as the source holds it. If SaveFilter leaves no filter, the user is
    // told and the flag is cleared, so the job is never stored as filtered with zero filters.
    if (source()->Filtered) {
        SaveFilter();
        if (source()->Filters()->Count() == 0) {
            ui::prompts().msgBox(QStringLiteral("Sie haben das Kennzeichen zum Filtern gesetzt, jedoch sind keine "
                                                "gültigen Filter\r\naktiviert worden !.\r\nDas Filterkennzeichen wird "
                                                "zurückgesetzt."),
                                 ui::vbInformation, m_converter ? m_converter->ProductName() : QString(), this);
            source()->Filtered = false;
        }
    }

    target()->setItemObjectName(u.cboExportDBTables->currentText());
    target()->DeleteBeforeInsert = isChecked(u.CheckExportDeletBeforeInsert);
    target()->CreateTable = isChecked(u.CheckExportCreateTable);

    // The big editor's text is taken over before the filter and script boxes below are read;
    // otherwise edits made there would be lost.
    if (u.panelEditorBig->isVisible())
        closeBigEditor(true);

    job.DestinationUpdate = isChecked(u.CheckTargetDBUpdates);
    target()->DestinationFilterUserDefined = isChecked(u.CheckTargetFilterUserDefined);
    target()->DestinationFilterUserDefinedScript = boxText(u.EditDestinationUserdefinedFilter);
    job.CancelOnError = isChecked(u.CheckCancelOnError);
    source()->KeyField = u.cboDBUpdateSourceTableField->currentText();
    target()->KeyField = u.cboDBUpdateTargetTableField->currentText();
    job.ScriptUserDefined = isChecked(u.CheckScriptUserDefined);

    // GenerateScript runs before the script box is read, so Script takes whatever the box holds
    // afterwards. The error text is not used here.
    QString error;
    GenerateScript(error);
    job.Script = boxText(u.EditScript);
}

// A job whose Enabled flag is off passes without checks. Each failing check overwrites message, so
// only the last one is shown. With an empty caption and unassigned target columns, only the column
// message appears.
bool frmJob::ValidateInput()
{
    JobEditorUi &u = *m_ui;
    if (!m_job->Enabled)
        return true;
    // Closing the big editor first lets its text count in the user-defined filter check below.
    if (u.panelEditorBig->isVisible())
        closeBigEditor(true);

    QString message;
    if (u.EditJobCaption->text().isEmpty())
        message = QStringLiteral("Sie müssen eine Aufgabentitel eingeben !");
    const bool readsRows = readsObject(source()->JobType());
    // Key fields or a search pattern are required only when the source reads rows and target
    // updates are checked.
    if (readsRows && isChecked(u.CheckTargetDBUpdates)) {
        const bool userDefined = isChecked(u.CheckTargetFilterUserDefined);
        if (!userDefined
            && (u.cboDBUpdateSourceTableField->currentIndex() < 0 || u.cboDBUpdateTargetTableField->currentIndex() < 0)) {
            message = QStringLiteral("Wenn Sie Datenbankupdates auf dem Zielsystem durchführen, müssen Sie \r\n"
                                     "die Verbindungsfelder beider Tabellen selektieren !");
        }
        if (userDefined && boxText(u.EditDestinationUserdefinedFilter).isEmpty()) {
            message = QStringLiteral("Wenn Sie Datenbankupdates auf dem Zielsystem durchführen, und >>> ")
                      + u.CheckTargetFilterUserDefined->text()
                      + QStringLiteral(" <<< \r\nmarkieren, müsen Sie auch das Suchmuster definieren !");
        }
    }
    if (readsRows && !CheckTargetFields()) {
        message = QStringLiteral("Sie haben noch keine Quellspalten zu den Zielspalten zugewiesen !\r\n"
                                 "Wechseln Sie bitte zur Seite >>> Feldzuweiungen <<< und weisen Sie Zielspalten zu! ");
    }
    if (message.isEmpty())
        return true;
    ui::prompts().msgBox(message, ui::vbOKOnly, QString(), this);
    return false;
}

// confirm is reached only after ValidateInput passes; a failed check leaves the dialog open with
// its message shown.
void frmJob::onOk()
{
    if (ValidateInput())
        confirm();
}
