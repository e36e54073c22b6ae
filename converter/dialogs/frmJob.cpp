// The job editor's frame: the working copy, the page switch, the header, the panels that
// follow the item types, the status label and the error sign, and the keys.

#include "converter/dialogs/PlainText_p.h"
#include "converter/dialogs/frmJob.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include "common/WindowControls.h"
#include "converter/dialogs/JobGrid_p.h"
#include "converter/dialogs/frmJob_p.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/JobWorkingCopy.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/PromptService.h"
#include "button/vkButton.h"

using namespace converter;

// Only the empty holder of the controls is made here. The widgets in it come from build(), which
// must run before the connect methods dereference them.
frmJob::frmJob(QWidget *parent) : ModalDialog(parent), m_ui(std::make_unique<JobEditorUi>()) {}

frmJob::~frmJob() = default;

CConverter *frmJob::Converter() const
{
    return m_converter;
}

void frmJob::setConverter(CConverter *converter)
{
    m_converter = converter;
}

// m_original keeps the caller's job, while every edit goes to the copy in m_job. Calling setJob
// again discards any earlier copy and its edits.
void frmJob::setJob(CJob &job)
{
    m_original = &job;
    m_job = copyOfJob(job);
}

// execute() runs the dialog's modal cycle and answers whether it was confirmed.
bool frmJob::Execute(CJob &job)
{
    setJob(job);
    return execute();
}

CJobItem *frmJob::source() const
{
    // setJob or Execute must have run first; every page step reaches the job through source() and
    // target().
    Q_ASSERT(m_job);
    return m_job->JobSource();
}

CJobItem *frmJob::target() const
{
    Q_ASSERT(m_job);
    return m_job->JobDest();
}

void frmJob::connectFrame()
{
    JobEditorUi &u = *m_ui;
    connect(u.vbaExplorer, &ui::ExplorerBar::itemClicked, this, [this](ui::ExplorerBarItem *item) {
        guarded(QStringLiteral("Seitenwechsel"), [&] {
            // The item's text is stored before the switch because showPageSteps builds the context
            // label from it.
            m_pageItemText = item->text();
            onPageItemClicked(item->index());
        });
    });
    connect(u.vkTab, &QTabWidget::currentChanged, this,
            [this] { guarded(QStringLiteral("Registerwechsel"), [this] { onSourceTabChanged(); }); });
    connect(u.ImageError, &QToolButton::clicked, this,
            [this] { guarded(QStringLiteral("Fehleranzeige"), [this] { ShowLastError(); }); });
    connect(u.ButtonOK, &vkButton::Click, this, [this] { guarded(QStringLiteral("Übernehmen"), [this] { onOk(); }); });
    connect(u.ButtonCancel, &vkButton::Click, this, [this] { guarded(QStringLiteral("Abbrechen"), [this] { cancel(); }); });
}

void frmJob::onPageItemClicked(int position)
{
    // While the flag is held, handlers such as onSourceTabChanged ignore the control changes that
    // the switch itself causes.
    FlagGuard loading(m_loading);
    ShowPage(position);
}

void frmJob::ShowPage(int index)
{
    // A refused switch shows the page before it again; should that be the refused page
    // itself, the general page is shown, so that the switch cannot call itself for ever.
    if (index == 2 && (!target()->Database() || target()->Database()->DatabaseType() <= dbtUndefined)) {
        ui::prompts().msgBox(QStringLiteral("Sie müssen zuerst eine Zieldatenbank definieren !."), ui::vbOKOnly,
                             QString(), this);
        // index is 1-based and m_lastPage 0-based, so m_lastPage + 1 is the previous page's index.
        // For example, m_lastPage 3 gives back 4; m_lastPage 1 would give the refused 2, so 1 is
        // used instead.
        const int back = m_lastPage + 1 == 2 ? 1 : m_lastPage + 1;
        ShowPage(back);
        return;
    }
    showPageSteps(index);
}

void frmJob::showPageSteps(int index)
{
    JobEditorUi &u = *m_ui;
    // The explorer positions start at 1, while m_page and the stacked panel start at 0.
    m_page = index - 1;
    // From here on a failing step is reported and the switch goes on with the next one.
    auto step = [this](const char *what, const std::function<void()> &body) {
        // Each step is wrapped on its own, so one failing step does not stop the later ones.
        guarded(QString::fromUtf8(what), body);
    };
    step("Seite anzeigen", [&] {
        u.panelPages->setCurrentIndex(m_page);
        // The explorer bar marks the page on show, also when the switch came from code.
        u.vbaExplorer->bar(1)->list()->setCurrentRow(m_page);
        passMessageLoop();
    });
    step("Seite anzeigen", [&] {
        if (m_pageItemText.isEmpty())
            return;
        // Pages 0 and 1 describe the source. From page 2 on, the label shows the target's database
        // type, for example "Spaltenzuordnung [type]" on page 3.
        CDatabase *store = m_page <= 1 ? source()->Database() : target()->Database();
        u.lblContextDetail->setText(m_pageItemText + QStringLiteral(" [") +
                                    (store ? store->DatabaseTypeString() : QString()) + QStringLiteral("]"));
    });
    step("Editor schließen", [&] {
        if (u.panelEditorBig->isVisible())
            closeBigEditor(true);
    });
    step("Seitenkopf", [&] {
        ShowPageHeader();
        passMessageLoop();
    });
    step("Steuerelemente", [&] {
        SetControls();
        passMessageLoop();
    });
    // This is recorded even when an earlier step failed, because ShowPage uses it as the fallback
    // for a refused switch.
    m_lastPage = m_page;
    step("Spalten einlesen", [&] {
        // With reload false, the source columns are not re-read; the list is filled if empty and
        // the grids are rebuilt.
        bool reload = false;
        ReloadSourceDB(reload);
        passMessageLoop();
    });
    // The script page regenerates the script on every visit, and any error text from it is
    // discarded here.
    if (m_page == 4) {
        step("Script generieren", [&] {
            QString error;
            GenerateScript(error);
        });
    }
}

void frmJob::ShowPageHeader()
{
    JobEditorUi &u = *m_ui;
    setWindowTitle(m_job->Caption);
    u.LabelFieldMergeInfo->setText(source()->ItemObjectName() + QStringLiteral(" -> ") + target()->ItemObjectName());
    // Indexed by m_page: the first text goes to the small label, the second to the big one.
    static const std::pair<const char *, const char *> headers[] = {
        {"Allgemeine Einstellungen",
         "Sie können hier allgemeine Einstellungen hinterlegen,  die für die gesamte Aufgabe gelten."},
        {"Datenherkunft", "Sie können das Schema und die Daten, wie in der Quelle vorhanden, kopieren, oder auf die "
                          "Seite Filter wechseln, um die Daten zu filtern."},
        {"Ziel wählen", "Wohin sollen die Daten gehen ? Sie können die Daten in eine der untenstehenden aufgeführten "
                        "Quellen exportieren."},
        {"Spaltenzuordnung", "Klicken Sie die Quellspalten in die gewünschte Zielspalte. "},
        {"Daten Konvertieren", "Die Konvertierung wird mithilfe von Active-X Scripts durchgeführt. Wählen Sie eine "
                               "Scriptsprache aus und ändern sie den automatisch erzeugten Quellcode."},
    };
    if (m_page >= 0 && m_page < 5) {
        u.LabelHeaderSmall->setText(QString::fromUtf8(headers[m_page].first));
        u.LabelHeaderBig->setText(QString::fromUtf8(headers[m_page].second));
    } else {
        // Out of range, only the big label is cleared; the small one keeps its previous text.
        u.LabelHeaderBig->clear();
    }
}

void frmJob::SetControls()
{
    JobEditorUi &u = *m_ui;
    // The fixed entries of a query source name no object: placing them is no choice.
    FlagGuard loading(m_loading);
    bool showSource = false;
    // One flag per tab of vkTab, 0 to 2.
    bool tabs[3] = {false, false, false};
    switch (source()->JobType()) {
    // Table, text, Excel and Outlook sources enable tabs 1 and 2.
    case jitTableView: case jitText: case jitExcel: case jitOutlook:
        showSource = true;
        tabs[1] = tabs[2] = true;
        break;
    case jitUDFView:
    case jitSQLInsertUpdate: {
        // A query source enables tabs 0 and 1; an insert/update source enables only tab 0. Either
        // way, the object list holds one fixed entry.
        const bool query = source()->JobType() == jitUDFView;
        showSource = true;
        u.cboImportDBObjects->clear();
        u.cboImportDBObjects->addItem(query ? QStringLiteral("Abfrage über mehrere Tabellen")
                                            : QStringLiteral("Änderungsabfrage"));
        u.cboImportDBObjects->setCurrentIndex(0);
        tabs[0] = true;
        tabs[1] = query;
        break;
    }
    // Any other source type hides the source panel and disables all three tabs.
    default:
        break;
    }
    u.panelDBSource->setVisible(showSource);
    for (int i = 0; i < 3; ++i)
        u.vkTab->setTabEnabled(i, tabs[i]);
    // A tab that is not available must not stay the current one.
    if (!tabs[u.vkTab->currentIndex()]) {
        // If no tab is enabled, the current tab is left as it is.
        for (int i = 0; i < 3; ++i) {
            if (tabs[i]) {
                u.vkTab->setCurrentIndex(i);
                break;
            }
        }
    }
    const int targetType = target()->JobType();
    // Target types outside 1 to 7 hide the export panel.
    u.panelDBExport->setVisible(targetType >= 1 && targetType <= 7);
}

void frmJob::onSourceTabChanged()
{
    if (m_loading || !m_job)
        return;
    // For a query source, moving to tab 1 first stores the edited SQL text in the source item, so
    // the grids are rebuilt from the new statement.
    if (source()->JobType() == jitUDFView && m_ui->vkTab->currentIndex() == 1) {
        source()->SQL = boxText(m_ui->EditSQL);
        bool reload = false;
        ReloadSourceDB(reload);
    }
}

void frmJob::SetLastError(const QString &text)
{
    m_lastError = text;
    // The error sign is shown exactly while an error text is stored.
    m_ui->ImageError->setVisible(!text.isEmpty());
}

void frmJob::ShowLastError()
{
    if (m_lastError.isEmpty())
        return;
    ui::prompts().msgBox(m_lastError, ui::vbOKOnly, QString(), this);
    // The message is shown once; clearing it afterwards hides the sign again.
    SetLastError(QString());
}

void frmJob::SetInfo(const QString &text)
{
    m_ui->LabelInfo->setText(text);
    m_ui->LabelInfo->setVisible(!text.isEmpty());
    // repaint draws the text immediately, even while the caller keeps the event loop busy.
    if (!text.isEmpty())
        m_ui->LabelInfo->repaint();
}

bool frmJob::eventFilter(QObject *watched, QEvent *event)
{
    // Keys are handled first; a handled key is consumed and skips the focus handling below. The
    // vbaExplorer check covers events that arrive before the controls exist.
    if (event->type() == QEvent::KeyPress && m_ui->vbaExplorer) {
        auto *key = static_cast<QKeyEvent *>(event);
        bool handled = false;
        guarded(QStringLiteral("Tastatur"), [&] { handled = handleKey(watched, key); });
        if (handled)
            return true;
    }
    if (watched == m_ui->cboExportDBTables || watched == m_ui->cboExportDBTables->lineEdit()) {
        // A typed target name takes effect when the focus leaves the list.
        if (event->type() == QEvent::FocusIn)
            m_targetTyped = false;
        else if (event->type() == QEvent::FocusOut && m_targetTyped && !m_ui->cboExportDBTables->hasFocus()) {
            m_targetTyped = false;
            guarded(QStringLiteral("Zieltabelle"), [this] { onExportTableClick(); });
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_ui->EditRecordCount)
            guarded(QStringLiteral("Anzahl Datensätze"), [this] { onRecordCountLeft(); });
        else if (watched == m_ui->EditLogFileName)
            guarded(QStringLiteral("Logdatei"), [this] { onLogFileLeft(); });
        else if (watched == m_ui->EditGridSourceColumns)
            guarded(QStringLiteral("Bezeichnung"), [this] { onDisplayNameLeft(); });
    }
    // Entering the display-name editor marks the target columns for a rebuild.
    if (event->type() == QEvent::FocusIn && watched == m_ui->EditGridSourceColumns)
        m_rebuildTargetColumns = true;
    // Every event not consumed as a key still reaches the base class.
    return ModalDialog::eventFilter(watched, event);
}

namespace {

// Whether a key pressed on the source-object list would choose another object there.
// Tab, Shift+Tab, Esc, Enter and the access keys do what they do everywhere else in the
// dialog, so that the list never traps a keyboard user.
bool choosesSourceObject(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true; // with Alt they open the list
    default:
        // Other keys without Alt would jump within the list, so they are swallowed; with Alt they
        // act as access keys elsewhere.
        return !(event->modifiers() & Qt::AltModifier);
    }
}

} // namespace

bool frmJob::handleKey(QObject *watched, QKeyEvent *event)
{
    JobEditorUi &u = *m_ui;
    // Esc over the large editor drops only the editor's copy, as its "Abbrechen" does.
    if (event->key() == Qt::Key_Escape && u.panelEditorBig->isVisible()) {
        closeBigEditor(false);
        return true;
    }
    if (watched == u.EditGridSourceColumns)
        return handleDisplayNameKey(event);
    // A printable key on the grid opens the name editor on the selected cell, with that character
    // as the first input.
    if (watched == u.GridSourceFields && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        startDisplayNameEdit(u.GridSourceFields->selectedRow(), u.GridSourceFields->selectedColumn(),
                             event->text().at(0));
        return true;
    }
    // This only marks the name as typed and does not consume the key; the typed name is applied
    // when the focus leaves.
    if (watched == u.cboExportDBTables || watched == u.cboExportDBTables->lineEdit())
        m_targetTyped = true;
    if (watched == u.cboImportDBObjects && choosesSourceObject(event))
        return true;
    // Enter and the space bar on the explorer bar choose its page.
    auto *focused = qobject_cast<QWidget *>(watched);
    // Keys inside the explorer bar are left to it.
    if (focused && u.vbaExplorer->isAncestorOf(focused))
        return false;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // The second test covers the viewport, whose parent is the text edit. Enter inserts a line
        // there and moves focus everywhere else.
        const bool multiLine = qobject_cast<QPlainTextEdit *>(watched) != nullptr
                               || (focused && qobject_cast<QPlainTextEdit *>(focused->parentWidget()));
        if (multiLine)
            return false;
        focusNextChild();
        return true;
    }
    if (watched == u.EditRecordCount) {
        // The Qt keys are translated into the character codes FilterKeyByDataType expects. The
        // call may clear key, and a cleared key means the keystroke is swallowed. For example,
        // typing 'a' gives 97, the filter clears it, and true is returned.
        int key = event->text().isEmpty() ? 0 : event->text().at(0).unicode();
        switch (event->key()) {
        case Qt::Key_Backspace: key = 8; break;
        case Qt::Key_Tab: key = 9; break;
        case Qt::Key_Escape: key = 27; break;
        case Qt::Key_Left: key = 37; break;
        case Qt::Key_Right: key = 39; break;
        // These keys reach the line edit unfiltered.
        case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End: return false;
        default: break;
        }
        // Keys without text and without a mapping, such as function keys, pass through.
        if (key == 0)
            return false;
        common::FilterKeyByDataType(key, 3); // adInteger: digits only
        return key == 0;
    }
    return false;
}
