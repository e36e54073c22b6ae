#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "converter/ConverterGlobal.h"
#include "converter/dialogs/ModalDialog.h"

class CConverter;
class CJob;
class CJobItem;
class QPlainTextEdit;

namespace converter {
struct JobEditorUi;
}

// The job editor: one job's general settings, its source and target, the mapping of
// source to target columns, the source filters and the conversion script, on five pages
// chosen in an explorer bar. It edits a working copy of the job; only the confirming
// button writes the copy back, so Cancel, Esc and the close box leave the job as it was.
class DRC_CONVERTER_EXPORT frmJob : public converter::ModalDialog
{
    Q_OBJECT

public:
    explicit frmJob(QWidget *parent = nullptr);
    ~frmJob() override;

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    // Edits job; True when confirmed, job then holds the edits.
    bool Execute(CJob &job);
    // Makes the working copy of job that the editor fills from and edits (Execute does it;
    // a test does it before prepare()).
    void setJob(CJob &job);
    // The working copy being edited.
    CJob *editedJob() const { return m_job.get(); }

    void SetControls();
    void SetLastError(const QString &text);
    void ShowLastError();
    QString lastError() const { return m_lastError; }
    void SetInfo(const QString &text);

    // Fills the source-object list when it is empty, re-reads the source columns when
    // reload is True and rebuilds the source grids. reload comes back True when the
    // job's source object had to be replaced, False for an SQL statement source.
    void ReloadSourceDB(bool &reload);
    bool CheckTargetFields() const;
    void InitTargetColumns();
    // Writes the mapping into the job and regenerates the script; "" when none was made.
    QString GenerateScript(QString &error);
    void GetDemoData();
    void InitFilter();
    void SaveFilter();

    // 0 to 4, the page on show.
    int currentPage() const { return m_page; }

    // Esc and the close box: with edits since the dialog opened, only after the user
    // agreed to drop them.
    void reject() override;

protected:
    void build() override;
    bool fill() override;
    void store() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CJobItem *source() const;
    CJobItem *target() const;

    // Building and wiring, one group of controls each.
    void buildPages();
    void connectFrame();
    void connectObjects();
    void connectSettings();
    void connectMapping();
    void connectFilter();
    void connectEditors();
    void connectPreview();

    // Frame.
    void ShowPage(int index);
    void showPageSteps(int index);
    void ShowPageHeader();
    void onPageItemClicked(int position);
    void onSourceTabChanged();
    bool handleKey(QObject *watched, QKeyEvent *event);
    // The job and every control's value as one text, to tell whether anything was edited.
    QString editState() const;

    // Transfer and input check.
    void JobToControls();
    void ControlsToJob();
    bool ValidateInput();
    void onOk();

    // Source and target objects.
    void onExportTableClick();
    void onImportObjectClick();
    void onChangeSourceDatabase();
    void onSourceTypeClick();
    void onTargetTypeClick();
    // After an item type changed: the source objects again, the panels, the first tab.
    void refillSourceObjects(bool emptyList);
    void fillKeyColumnLists();
    QString typedTargetName(const QString &text) const;

    // Settings.
    void onJobTypeClick();
    void onTriggerTypeClick();
    void onCheckClick(const char *control);
    void onRecordCountLeft();
    void onTargetUpdatesClick();
    void onTargetFilterUserDefinedClick();
    void onScriptUserDefinedClick();
    void onOpenLogFile();
    void onLogFileLeft();

    // Mapping.
    void assignSelectedSource();
    void assignAllByPosition();
    void clearSelectedAssignment(bool regenerate);
    void clearAllAssignments();
    void RemoveSourceColumnMapping(const QString &column);
    void onSourceFieldsPressed();
    void startDisplayNameEdit(int row, int column, QChar typed);
    bool handleDisplayNameKey(QKeyEvent *event);
    void commitDisplayName(int key);
    void onDisplayNameLeft();
    void endDisplayNameEdit();
    void onScriptLanguageClick();

    // Filter rows.
    void onFilterAndOrChanged(int row);
    void onFilterColumnChanged(int row);
    void clearFilterRow(int row, bool withAndOr);
    void setFilterOn(bool on);
    void onClearFilter();

    // Text editors.
    void ShowBigEditor(QPlainTextEdit *target);
    void closeBigEditor(bool takeOver);
    void layoutBigEditor();
    void onCreateScript();

    // Preview.
    void onDemoDataClick();

    QPointer<CConverter> m_converter;
    CJob *m_original = nullptr;
    std::unique_ptr<CJob> m_job;
    std::unique_ptr<converter::JobEditorUi> m_ui;

    int m_page = 0;
    int m_lastPage = 0;
    QString m_pageItemText;
    QString m_lastError;
    QPlainTextEdit *m_editorTarget = nullptr;
    QString m_acceptedLogFile;
    QString m_openedState;

    bool m_suppressReload = false;
    bool m_targetTyped = false;
    bool m_rebuildTargetColumns = false;
    bool m_busySourceObject = false;
    bool m_busySourceType = false;
    bool m_busyTargetType = false;
    bool m_editingDisplayName = false;
    int m_editedRow = 0;
    bool m_clearingFilterRow = false;
    int m_pageDepth = 0;
};
