#pragma once

#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class vkButton;
namespace ui { class ExplorerBar; class ImageList; }

namespace converter {

class JobGrid;

// One of the three filter rows on the source page.
struct FilterRowControls
{
    QComboBox *andOr = nullptr;
    QComboBox *column = nullptr;
    QComboBox *op = nullptr;
    QLineEdit *value = nullptr;
};

// The controls of the job editor, by the names the editor's logic uses.
struct JobEditorUi
{
    ui::ExplorerBar *vbaExplorer = nullptr;
    ui::ImageList *ilsIcons = nullptr;
    QWidget *picHeader = nullptr;
    QLabel *LabelHeaderSmall = nullptr;
    QLabel *LabelHeaderBig = nullptr;
    QLabel *lblContextDetail = nullptr;
    QLabel *LabelInfo = nullptr;
    QToolButton *ImageError = nullptr;
    QProgressBar *ProgressBar = nullptr;
    vkButton *ButtonOK = nullptr;
    vkButton *ButtonCancel = nullptr;
    QStackedWidget *panelPages = nullptr;

    // Page 0.
    QLineEdit *EditJobCaption = nullptr;
    QComboBox *cboJobType = nullptr;
    QComboBox *cboTriggerType = nullptr;
    QLineEdit *EditRecordCount = nullptr;
    QLineEdit *EditLogFileName = nullptr;
    vkButton *cmdOpenFile = nullptr;
    QComboBox *cboScriptLanguage = nullptr;
    QCheckBox *CheckActive = nullptr;

    // Page 1.
    QComboBox *cboJobItemTypeSource = nullptr;
    vkButton *cmdChangeSourceDB = nullptr;
    QWidget *panelDBSource = nullptr;
    QComboBox *cboImportDBObjects = nullptr;
    QTabWidget *vkTab = nullptr;
    QPlainTextEdit *EditSQL = nullptr;
    JobGrid *GridSourceFields = nullptr;
    QLineEdit *EditGridSourceColumns = nullptr;
    QRadioButton *OptionFilterOn = nullptr;
    QRadioButton *OptionFilterOff = nullptr;
    QWidget *panelFilter = nullptr;
    std::array<FilterRowControls, 3> filterRows;
    vkButton *cmdClearFilter = nullptr;

    // Page 2.
    QComboBox *cboJobItemTypeDest = nullptr;
    QWidget *panelDBExport = nullptr;
    QComboBox *cboExportDBTables = nullptr;
    QCheckBox *CheckExportCreateTable = nullptr;
    QCheckBox *CheckExportDeletBeforeInsert = nullptr;
    QCheckBox *CheckTargetDBUpdates = nullptr;
    QCheckBox *CheckCancelOnError = nullptr;
    QWidget *panelTargetDBUpdates = nullptr;
    QCheckBox *CheckTargetFilterUserDefined = nullptr;
    QTabWidget *TabTargetFilter = nullptr;
    QComboBox *cboDBUpdateSourceTableField = nullptr;
    QComboBox *cboDBUpdateTargetTableField = nullptr;
    QPlainTextEdit *EditDestinationUserdefinedFilter = nullptr;
    vkButton *cmdShowEditorBig = nullptr;

    // Page 3.
    QLabel *LabelFieldMergeHeader = nullptr;
    QLabel *LabelFieldMergeInfo = nullptr;
    JobGrid *GridFieldMergeSource = nullptr;
    JobGrid *GridFieldMergeTarget = nullptr;
    vkButton *cmdCopySourceColumn2TargetColumn = nullptr;
    vkButton *cmdCopyAllSourceColumn2AllTargetColumn = nullptr;
    vkButton *cmdClearTargetColumn = nullptr;
    vkButton *cmdClearAllTargetColumn = nullptr;

    // Page 4.
    QCheckBox *CheckScriptUserDefined = nullptr;
    QPlainTextEdit *EditScript = nullptr;
    vkButton *cmdCreateScript = nullptr;
    vkButton *cmdShowEditorUserScript = nullptr;

    // Preview.
    QCheckBox *CheckDemoData = nullptr;
    QWidget *panelDemoData = nullptr;
    JobGrid *GridDemoData = nullptr;

    // The large text editor over the whole dialog.
    QFrame *panelEditorBig = nullptr;
    QLabel *LabelUserdefinedScriptEditor = nullptr;
    QPlainTextEdit *EditorBig = nullptr;
    vkButton *cmdCloseEditor = nullptr;
    vkButton *cmdCancelEditor = nullptr;
};

// The number a text begins with, blanks ignored and "." as the decimal point, rounded to
// a whole number with halves to the even neighbour and kept within 32 bits; 0 when the
// text does not begin with a number.
int leadingWholeNumber(const QString &text);

} // namespace converter
