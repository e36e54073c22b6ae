// The job's two sides: the source object and its columns, the target object, the item
// types and a source store of the job's own.

#include "converter/dialogs/frmJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

#include "button/vkButton.h"
#include "common/ErrorText.h"
#include "common/TokenCoding.h"
#include "common/WindowControls.h"
#include "converter/dialogs/JobGrid_p.h"
#include "converter/dialogs/frmJob_p.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

using namespace converter;

namespace {

// Shows the busy pointer and stops the drawing of the grids for its lifetime, so that an
// error on the way cannot leave either behind.
class BusyGrids
{
public:
    // Sets the busy pointer first and then switches off drawing for each grid passed in; the
    // destructor undoes both.
    explicit BusyGrids(std::initializer_list<QWidget *> grids) : m_grids(grids)
    {
        common::SetHourglass(true);
        for (QWidget *grid : m_grids)
            grid->setUpdatesEnabled(false);
    }
    // Runs on every exit from the enclosing scope, an exception included, so the grids draw again
    // and the pointer is reset even when a step fails.
    ~BusyGrids()
    {
        for (QWidget *grid : m_grids)
            grid->setUpdatesEnabled(true);
        common::SetHourglass(false);
    }
    // Copying is removed so that the restore steps run only once for each object.
    BusyGrids(const BusyGrids &) = delete;
    BusyGrids &operator=(const BusyGrids &) = delete;

private:
    QList<QWidget *> m_grids;
};

// The item type that suits a newly chosen source store; 0 where the list keeps its choice.
int itemTypeForStore(int storeType)
{
    // Each relational store type, ODBC included, maps to the table/view item type, and each file
    // or mail store maps to its own type; for example dbtExcel gives jitExcel. Any other store
    // type returns 0, and the caller then leaves the type list as it is.
    switch (storeType) {
    case dbtAccess: case dbtSQLServer: case dbtInterbase: case dbtOracle: case dbtParadox: case dbtMySQL:
    case dbtODBC:
        return jitTableView;
    case dbtExcel: return jitExcel;
    case dbtOutlook: return jitOutlook;
    case dbtText: return jitText;
    case dbtXML: return jitXML;
    default: return 0;
    }
}

bool readsObject(int itemType)
{
    // The range test depends on the order of the item type constants: every value from jitText to
    // jitXML inclusive counts as reading an object, so reordering those constants changes the
    // result.
    return itemType == jitTableView || itemType == jitUDFView || (itemType >= jitText && itemType <= jitXML);
}

} // namespace

// Routes each list's click through onListClick, which receives a step name for error reports, and
// routes the button through guarded with its own step name.
void frmJob::connectObjects()
{
    JobEditorUi &u = *m_ui;
    onListClick(u.cboExportDBTables, QStringLiteral("Zieltabelle"), [this] { onExportTableClick(); });
    onListClick(u.cboImportDBObjects, QStringLiteral("Quelltabelle"), [this] { onImportObjectClick(); });
    onListClick(u.cboJobItemTypeSource, QStringLiteral("Importtyp"), [this] { onSourceTypeClick(); });
    onListClick(u.cboJobItemTypeDest, QStringLiteral("Exporttyp"), [this] { onTargetTypeClick(); });
    connect(u.cmdChangeSourceDB, &vkButton::Click, this,
            [this] { guarded(QStringLiteral("Datenherkunft ändern"), [this] { onChangeSourceDatabase(); }); });
    // lineEdit is null for a list that cannot be edited, so the event filter is installed only
    // when the target list accepts typed names.
    if (QLineEdit *edit = u.cboExportDBTables->lineEdit())
        edit->installEventFilter(this);
}

// Fills the source object list when it is empty, then rebuilds the source field grid and the
// source merge column from the item's columns. The caller passes reload to ask for the columns to
// be read again; it is set to false for an insert/update job and to true when the stored object is
// missing from the list.
void frmJob::ReloadSourceDB(bool &reload)
{
    // Callers set this flag while they change lists or controls whose signals would otherwise
    // start a second rebuild inside the first one.
    if (m_suppressReload)
        return;
    JobEditorUi &u = *m_ui;
    // The report of an error names the step reached; the guards put the flags, the grids'
    // drawing and the status label back, so that the editor stays usable.
    QString step;
    // Declared outside the guarded call, so the status label is cleared after the grids' drawing
    // has been restored, and on every exit.
    struct ClearInfo
    {
        frmJob *dialog;
        ~ClearInfo() { dialog->SetInfo(QString()); }
    } clearInfo{this};
    // The step text starts empty and is set to the column step only once the columns are read, so
    // an error report names the stage it was reached from.
    guarded(step, [&] {
        BusyGrids busy({u.GridSourceFields, u.GridFieldMergeSource, u.GridFieldMergeTarget});
        // Only an empty list is refilled; callers clear it to force a fresh read from the store.
        if (u.cboImportDBObjects->count() == 0) {
            // While m_loading is set, the clear and setCurrentIndex calls below do not run
            // onImportObjectClick, which returns at once on this flag.
            FlagGuard loading(m_loading);
            const int type = source()->JobType();
            // An insert/update job reads no source object: the list stays empty and no columns are
            // reloaded.
            if (type == jitSQLInsertUpdate) {
                u.cboImportDBObjects->clear();
                reload = false;
            } else if (readsObject(type) && source()->Database()) {
                u.cboImportDBObjects->clear();
                source()->Database()->DatabaseObjectsToList(u.cboImportDBObjects, jitUndefined);
                // A negative result means the stored object name is not in the new list.
                const int found = common::FindListItemByText(source()->ItemObjectName(), u.cboImportDBObjects);
                if (found >= 0) {
                    u.cboImportDBObjects->setCurrentIndex(found);
                } else {
                    // With objects A, B and C and a stored name D, A is selected and becomes the
                    // item's object name; with an empty list the index is -1, the text is empty
                    // and so the name becomes empty.
                    u.cboImportDBObjects->setCurrentIndex(u.cboImportDBObjects->count() > 0 ? 0 : -1);
                    source()->setItemObjectName(u.cboImportDBObjects->currentText());
                    // The columns of the former object would be selected from the new one.
                    source()->Columns()->Clear();
                    // Forces the columns of the newly chosen object to be read below.
                    reload = true;
                }
            }
        }

        // The selection survives the rebuild, so that moving on after an edit keeps its place.
        const int selectedRow = u.GridSourceFields->selectedRow();
        // Reselect is declared before the grid is cleared, so its destructor puts the selection
        // back on the early return for insert/update jobs as well as at the end.
        const int selectedColumn = u.GridSourceFields->selectedColumn();
        struct Reselect
        {
            JobGrid *grid;
            int row;
            int column;
            ~Reselect() { grid->selectCell(row, column); }
        } reselect{u.GridSourceFields, selectedRow, selectedColumn};
        u.GridSourceFields->clearRows();
        u.GridFieldMergeSource->clearColumns();

        // The columns are read again only when asked for; otherwise the grids are rebuilt from the
        // columns the item already holds.
        if (source()->JobType() != jitSQLInsertUpdate && reload) {
            SetInfo(QStringLiteral("Felder werden aktualisiert ..."));
            source()->ReloadColumns(true, 20, u.ProgressBar);
            // The item's error text is handed to the dialog's error display and then cleared on
            // the item.
            SetLastError(source()->LastErrorMessage);
            source()->ClearError();
            // The filter is rebuilt after the reload, because it works on the columns just read.
            InitFilter();
            SetInfo(QString());
        }
        if (source()->JobType() == jitSQLInsertUpdate)
            return;

        u.GridFieldMergeSource->addColumn(QStringLiteral("Quelle.") + source()->ItemObjectName(), 160);
        u.GridFieldMergeSource->setColumnHeader(1, QStringLiteral("Quelle.") + source()->ItemObjectName(), true);
        step = QStringLiteral("Spalten einlesen");
        int row = 0;
        int visibleRow = 0;
        // Rows are 1-based; row counts every column, while visibleRow counts only visible ones, so
        // the merge list has no gaps. With A visible, B hidden and C visible, the field grid has
        // rows 1 to 3 and the merge column has A in row 1 and C in row 2.
        for (const CJobItemColumn *column : source()->Columns()->Columns()) {
            ++row;
            const int on = column->Visible ? 1 : 0;
            u.GridSourceFields->setCellValue(row, 1, on);
            u.GridSourceFields->setCellText(row, 2, column->Name);
            // The picture and the cell value are set together, so the check mark shown matches the
            // stored value.
            u.GridSourceFields->setCellPicture(row, 3, on ? QStringLiteral("OKChecked") : QStringLiteral("OKUnChecked"));
            u.GridSourceFields->setCellValue(row, 3, on);
            u.GridSourceFields->setCellText(row, 4, column->DisplayName);
            if (column->Visible)
                u.GridFieldMergeSource->setCellText(++visibleRow, 1, column->DisplayName, true);
        }

        if (!target()->ItemObjectName().isEmpty()) {
            u.GridFieldMergeTarget->setColumnHeader(2, QStringLiteral("Ziel.") + target()->ItemObjectName());
            // A target name missing from the target list is added and selected. m_suppressReload
            // makes onExportTableClick, which runs on that selection, return without reading the
            // target columns again.
            if (common::FindListItemByText(target()->ItemObjectName(), u.cboExportDBTables) < 0) {
                FlagGuard suppress(m_suppressReload);
                u.cboExportDBTables->addItem(target()->ItemObjectName());
                u.cboExportDBTables->setCurrentIndex(u.cboExportDBTables->count() - 1);
            }
        }
        if (m_rebuildTargetColumns)
            InitTargetColumns();
    });
}

QString frmJob::typedTargetName(const QString &text) const
{
    CDatabase *store = target()->Database();
    if (store && store->IsFileBased()) {
        // The name of a file in the store's folder: no path may lead out of it.
        QString name = text.trimmed();
        // Keeps only the text after the last forward slash or backslash, so a typed path like
        // "..\data\out.csv" becomes "out.csv".
        name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
        // A name made only of dots, such as "..", becomes empty; an empty name passes this test
        // unchanged.
        if (name.count(QLatin1Char('.')) == name.size())
            name.clear();
        return name;
    }
    // A name that reaches SQL statements: letters, digits and "_" only.
    QString name = common::SafeName(text);
    // Each character is replaced one for one, so the length stays the same; a non-ASCII letter
    // also becomes "_", for example "Müller-Liste" becomes "M_ller_Liste".
    for (QChar &c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return name;
}

void frmJob::onExportTableClick()
{
    if (m_loading || m_suppressReload)
        return;
    JobEditorUi &u = *m_ui;
    const QString typed = u.cboExportDBTables->currentText();
    const QString name = typedTargetName(typed);
    CDatabase *store = target()->Database();
    // The target is rebuilt when the cleaned name differs from the stored one, or when the target
    // has no columns yet.
    if (name != target()->ItemObjectName() || target()->Columns()->Count() == 0) {
        target()->setItemObjectName(name);
        // An Outlook target takes its objects from the store; any other target reads its columns
        // and, when that read fails, falls back to CopyColumns.
        if (store && store->DatabaseTypeNative(QString()) == dbtOutlook) {
            store->CopyOutlookObjectsToTargetJobs(m_job.get(), false, u.ProgressBar);
        } else if (!target()->ReloadColumns(true, 1, u.ProgressBar)) {
            m_job->CopyColumns(true);
        }
        QString error;
        const bool exists = store && store->ObjectByName(name, error, false) != nullptr;
        // When the object does not exist, "create table" is ticked and locked; when it exists, the
        // user may choose.
        u.CheckExportCreateTable->setChecked(!exists);
        u.CheckExportCreateTable->setEnabled(exists);
        target()->CreateTable = !exists;
        // Key lists, assignments, target columns and then the script are rebuilt in that order,
        // because each step uses the target columns just loaded.
        fillKeyColumnLists();
        clearAllAssignments();
        InitTargetColumns();
        QString scriptError;
        GenerateScript(scriptError);
    }
    // Passing false rebuilds the source grids without reading the source columns again.
    bool reload = false;
    ReloadSourceDB(reload);
    SetControls();
}

void frmJob::onImportObjectClick()
{
    // m_busySourceObject stops this handler from running again while ReloadSourceDB changes the
    // same list.
    if (m_loading || m_busySourceObject)
        return;
    FlagGuard busy(m_busySourceObject);
    JobEditorUi &u = *m_ui;
    const QString name = u.cboImportDBObjects->currentText();
    if (name != source()->ItemObjectName()) {
        source()->setItemObjectName(name);
        // The columns of the former object would be selected from the new one.
        source()->Columns()->Clear();
        source()->ReloadColumns(true, 1, u.ProgressBar);
        InitFilter();
        clearAllAssignments();
    }
    // The columns are read again, so the field grid and the preview below show the chosen object.
    bool reload = true;
    ReloadSourceDB(reload);
    SetControls();
    GetDemoData();
}

void frmJob::onChangeSourceDatabase()
{
    JobEditorUi &u = *m_ui;
    std::unique_ptr<CDatabase> created;
    // The item's own store is reused when it already has one, and a new store is made otherwise.
    CDatabase *store = source()->DifferentDataBase() ? source()->Database() : nullptr;
    if (!store) {
        created = std::make_unique<CDatabase>();
        store = created.get();
    }
    store->setDatabaseDirection(dbdSource);
    store->setConverter(m_converter);
    // When there is no converter or the user cancels the choice, the function returns and created
    // deletes a store made here.
    if (!m_converter || !vb::CBool(m_converter->SelectDatabase(store)))
        return;

    SetLastError(QString());
    SetInfo(QStringLiteral("Datengrundlage wird geändert ..."));
    u.ProgressBar->show();
    {
        // Hides the progress bar and clears the status text on every way out of this block.
        struct HideProgress
        {
            frmJob *dialog;
            QProgressBar *bar;
            ~HideProgress()
            {
                bar->hide();
                dialog->SetInfo(QString());
            }
        } hide{this, u.ProgressBar};
        source()->ChangeDataBase(store, false, u.ProgressBar, u.LabelInfo);
        // The release comes only after ChangeDataBase has returned.
        created.release(); // the item owns it now
    }
    {
        FlagGuard loading(m_loading);
        const int type = itemTypeForStore(store->DatabaseType());
        if (type != 0) {
            // When the list has no entry for the type, the index is -1: the selection is cleared
            // and the item keeps its job type.
            const int entry = common::FindListItemByData(type, u.cboJobItemTypeSource);
            u.cboJobItemTypeSource->setCurrentIndex(entry);
            if (entry >= 0)
                source()->setJobType(type);
        }
    }
    // An emptied list makes ReloadSourceDB fill it from the new store.
    u.cboImportDBObjects->clear();
    bool reload = true;
    ReloadSourceDB(reload);
    SetControls();
}

void frmJob::onSourceTypeClick()
{
    if (m_loading || m_busySourceType)
        return;
    FlagGuard busy(m_busySourceType);
    const int type = m_ui->cboJobItemTypeSource->currentData().toInt();
    source()->setJobType(type);
    // Item types from 1 to 7 inclusive empty the object list before it is refilled.
    refillSourceObjects(type >= 1 && type <= 7);
}

void frmJob::onTargetTypeClick()
{
    if (m_loading || m_busyTargetType)
        return;
    FlagGuard busy(m_busyTargetType);
    target()->setJobType(m_ui->cboJobItemTypeDest->currentData().toInt());
    // A change of target type empties the source list only when the source type reads an object.
    refillSourceObjects(readsObject(source()->JobType()));
}

void frmJob::refillSourceObjects(bool emptyList)
{
    JobEditorUi &u = *m_ui;
    if (emptyList)
        u.cboImportDBObjects->clear();
    bool reload = true;
    ReloadSourceDB(reload);
    // Held until the function ends, so list changes made by SetControls do not start another
    // rebuild.
    FlagGuard suppress(m_suppressReload);
    SetControls();
    if (emptyList)
        u.vkTab->setCurrentIndex(0);
}

bool frmJob::CheckTargetFields() const
{
    // A partly checked box counts as a user-defined script, and such a script needs no
    // assignments.
    if (m_ui->CheckScriptUserDefined->checkState() != Qt::Unchecked)
        return true;
    const JobGrid *grid = m_ui->GridFieldMergeTarget;
    // True as soon as any row has text in its first column; a grid with no rows gives false.
    for (int row = 1; row <= grid->rows(); ++row) {
        if (!grid->cellText(row, 1).isEmpty())
            return true;
    }
    return false;
}
