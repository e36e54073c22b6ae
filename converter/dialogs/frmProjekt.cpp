/*
 * Builds and runs the project options dialog for one converter. build lays out and wires the
 * controls, fill copies the converter's description, project file, record limits and script
 * language into them, and store writes them back. OK runs validateProjectOptions before confirm,
 * and recordCountOf parses both count fields for that check and again when storing. The project
 * file field is read-only and is set only through clickOpenFile's save chooser, with the event
 * filter swallowing typed keys. The log and error file names wait in members between fill and
 * store.
 */
#include "converter/dialogs/frmProjekt.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <limits>

#include "button/vkButton.h"
#include "common/FileHelpers.h"
#include "common/StringHelpers.h"
#include "common/WindowControls.h"
#include "converter/dialogs/DialogParts_p.h"
#include "converter/model/CConverter.h"
#include "platform/ui/Beep.h"
#include "platform/ui/PromptService.h"

namespace {

// Shown in LabelInfo while the project file field has focus, and cleared when focus leaves it.
const QString FileHint = QStringLiteral("Wählen Sie bitte ein Datei durch klicken der Schaltfläche '...' ");
// Serves as the chooser's start name and as its filter. An answer equal to it counts as no choice.
const QString ProjectPattern = QStringLiteral("*.CPF");

} // namespace

// Only the object name is set here; the controls are created in build.
frmProjekt::frmProjekt(QWidget *parent) : converter::ModalDialog(parent)
{
    setObjectName(QStringLiteral("frmProjekt"));
}

frmProjekt::~frmProjekt() = default;

void frmProjekt::build()
{
    using namespace converter;
    setWindowTitle(QStringLiteral("Projektoptionen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    QWidget *header = makeHeader(this, QStringLiteral("Projektoptionen bearbeiten"),
                                 QStringLiteral("Wählen Sie hier die Projektoptionen für den Ablauf des Im / oder "
                                                "Exports."));
    addHeaderPicture(header, QStringLiteral("Image1"), dialogPicture(QStringLiteral("project32.png")));
    layout->addWidget(header);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(16, 8, 16, 0);
    grid->setHorizontalSpacing(8);
    // Read-only with a grey base, since only the chooser writes this field.
    EditFileName = makeEdit(this, QStringLiteral("EditFileName"));
    EditFileName->setReadOnly(true);
    QPalette grey = EditFileName->palette();
    grey.setColor(QPalette::Base, QColor(224, 224, 224));
    EditFileName->setPalette(grey);
    cmdOpenFile = makeButton(this, QStringLiteral("cmdOpenFile"), QStringLiteral("..."), 28);
    EditProjektname = makeEdit(this, QStringLiteral("EditProjektname"));
    EditRecordCount = makeEdit(this, QStringLiteral("EditRecordCount"));
    EditRecordCountDeomodata = makeEdit(this, QStringLiteral("EditRecordCountDeomodata"));
    cboScriptLanguage = new QComboBox(this);
    cboScriptLanguage->setObjectName(QStringLiteral("cboScriptLanguage"));

    // Each row's last addWidget uses row++, so the next label starts a new row. The five rows are
    // numbered 0 to 4.
    int row = 0;
    grid->addWidget(makeLabel(this, QStringLiteral("Projektdatei"), EditFileName), row, 0);
    grid->addWidget(EditFileName, row, 1, 1, 2);
    grid->addWidget(cmdOpenFile, row++, 3);
    grid->addWidget(makeLabel(this, QStringLiteral("Projektbeschreibung"), EditProjektname), row, 0);
    grid->addWidget(EditProjektname, row++, 1, 1, 3);
    grid->addWidget(makeLabel(this, QStringLiteral("Anzahl Datensätze der Konvertierung"), EditRecordCount), row, 0);
    grid->addWidget(EditRecordCount, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("( 0 = alle Datensätze)"), this), row++, 2, 1, 2);
    grid->addWidget(makeLabel(this, QStringLiteral("Anzahl Datensätze Beispieldaten"), EditRecordCountDeomodata), row,
                    0);
    grid->addWidget(EditRecordCountDeomodata, row++, 1);
    grid->addWidget(makeLabel(this, QStringLiteral("Scriptsprache"), cboScriptLanguage), row, 0);
    grid->addWidget(cboScriptLanguage, row++, 1);
    // Column 2 takes the spare width, which widens the file field and description that span it.
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(1, 120);
    layout->addLayout(grid);

    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    QPalette blue = LabelInfo->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    LabelInfo->setPalette(blue);
    LabelInfo->setContentsMargins(16, 4, 16, 0);
    LabelInfo->setMinimumHeight(LabelInfo->fontMetrics().height() + 6);
    layout->addWidget(LabelInfo);
    layout->addStretch(1);
    layout->addWidget(makeSeparator(this));

    ButtonOK = makeButton(this, QStringLiteral("ButtonOK"), QStringLiteral("Übernehmen"));
    ButtonCancel = makeButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("Abbrechen"));
    layout->addLayout(makeButtonRow(ButtonOK, ButtonCancel));

    // The entries carry the script language values as item data; fill selects among them by that
    // data.
    cboScriptLanguage->addItem(QStringLiteral("VB-Script"), sclVBScript);
    cboScriptLanguage->addItem(QStringLiteral("Java-Script"), sclJavaScript);

    // Chains each widget to the next, from the file field down to Cancel.
    const QList<QWidget *> tabOrder = {EditFileName, cmdOpenFile, EditProjektname, EditRecordCount,
                                       EditRecordCountDeomodata, cboScriptLanguage, ButtonOK, ButtonCancel};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    connect(cmdOpenFile, &vkButton::Click, this, [this] { guarded(QStringLiteral("Projektdatei wählen"), [this] { clickOpenFile(); }); });
    connect(ButtonOK, &vkButton::Click, this, [this] { guarded(QStringLiteral("Projektoptionen übernehmen"), [this] { clickOK(); }); });
    connect(ButtonCancel, &vkButton::Click, this, [this] { clickCancel(); });
    installKeyPreview(this);
    resize(560, sizeHint().height());
}

// Requires a converter. A script language that neither entry carries leaves the list unselected,
// and store then keeps the converter's value. The file chooser button is shown only for a new
// project, so an existing project keeps its file.
bool frmProjekt::fill()
{
    Q_ASSERT(m_converter);
    EditProjektname->setText(m_converter->ProjectName);
    EditFileName->setText(m_converter->FileName);
    EditFileName->setToolTip(m_converter->FileName);
    m_logfileName = m_converter->LogfileName;
    m_errorFileName = m_converter->ErrorFileName;
    EditRecordCount->setText(QString::number(m_converter->MaxRecords));
    EditRecordCountDeomodata->setText(QString::number(m_converter->MaxDemoData()));
    cboScriptLanguage->setCurrentIndex(common::FindListItemByData(m_converter->ScriptLanguage, cboScriptLanguage));
    cmdOpenFile->setVisible(m_converter->EditMode == edNew);
    LabelInfo->clear();
    return true;
}

// Trims the text first. An empty result gives 0, and any character outside 0 to 9 gives -1, so
// signs, decimals and inner blanks fail. " 250 " gives 250, "-5" gives -1, and "3000000000" parses
// but exceeds 2147483647, giving -1. Digit strings too long for qint64 fail toLongLong and give
// -1.
qint64 frmProjekt::recordCountOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok && value <= std::numeric_limits<qint32>::max() ? value : -1;
}

// Each failing check overwrites message, so only the last one is shown. With both counts invalid,
// the user sees only the sample-records message.
bool frmProjekt::validateProjectOptions()
{
    QString message;
    if (EditProjektname->text().isEmpty())
        message = QStringLiteral("Sie müssen eine Projektbeschreibung eingeben !");
    // A '*' means the pattern itself was never replaced by a chosen file.
    if (EditFileName->text().contains(u'*'))
        message = QStringLiteral("Dies ist keine gültige Projektdatei !");
    if (recordCountOf(EditRecordCount->text()) < 0)
        message = QStringLiteral("Die Anzahl Datensätze der Konvertierung muss eine ganze Zahl von 0 bis 2147483647 "
                                 "sein !");
    if (recordCountOf(EditRecordCountDeomodata->text()) < 0)
        message = QStringLiteral("Die Anzahl Datensätze Beispieldaten muss eine ganze Zahl von 0 bis 2147483647 sein !");
    if (message.isEmpty())
        return true;
    ui::prompts().msgBox(message, ui::vbOKOnly, QString(), this);
    return false;
}

// Relies on validateProjectOptions having accepted both counts. recordCountOf then returns 0 to
// 2147483647, which fits the int casts.
void frmProjekt::store()
{
    m_converter->ProjectName = EditProjektname->text();
    m_converter->FileName = EditFileName->text();
    m_converter->ErrorFileName = m_errorFileName;
    m_converter->LogfileName = m_logfileName;
    m_converter->MaxRecords = int(recordCountOf(EditRecordCount->text()));
    m_converter->setMaxDemoData(int(recordCountOf(EditRecordCountDeomodata->text())));
    // A project of a language this dialog does not offer keeps it.
    if (cboScriptLanguage->currentIndex() >= 0)
        m_converter->ScriptLanguage = cboScriptLanguage->currentData().toInt();
}

void frmProjekt::clickOK()
{
    if (validateProjectOptions())
        confirm();
}

void frmProjekt::clickCancel()
{
    cancel();
}

// The chooser starts in the project directory with the pattern as its name. A name without the CPF
// extension gets ".CPF" appended, so "Kunden" becomes "Kunden.CPF".
void frmProjekt::clickOpenFile()
{
    QString name = ui::prompts().saveFile(QStringLiteral("Projektdatei öffnen"),
                                          common::AddBackslash(m_converter->ProjectDirectory()) + ProjectPattern,
                                          ProjectPattern, this);
    // The chooser answers "" when the user cancels.
    if (name.isEmpty() || common::StrEqual(name, ProjectPattern))
        return;
    if (common::GetExtension(name) != QLatin1String("CPF"))
        name += QStringLiteral(".CPF");
    // An existing file is used only after a Yes to overwriting; any other answer leaves the field
    // unchanged. A name with '*' is rejected and clears the field.
    if (!name.contains(u'*')) {
        if (common::FileExists(name)
            && ui::prompts().msgBox(QStringLiteral("Die Datei existiert bereits, möchten Sie sie überschreiben ?"),
                                    ui::vbYesNo | ui::vbCritical, QString(), this)
                != ui::vbYes)
            return;
    } else {
        ui::prompts().msgBox(QStringLiteral("Dies ist keine gültige Projektdatei !"), ui::vbOKOnly, QString(), this);
        name.clear();
    }
    EditFileName->setText(name);
    EditFileName->setToolTip(name);
    // An empty description is filled from the chosen file's name with its extension replaced by an
    // empty one.
    if (EditProjektname->text().isEmpty())
        EditProjektname->setText(common::ChangeExtension(common::GetFileName(name), QString()));
}

// The focus branch does not return, so focus events still reach ModalDialog::eventFilter. Key
// presses are handled here only for the watched widgets listed below, and everything else falls
// through.
bool frmProjekt::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditFileName) {
        if (event->type() == QEvent::FocusIn)
            LabelInfo->setText(FileHint);
        else if (event->type() == QEvent::FocusOut)
            LabelInfo->clear();
    }
    if (event->type() != QEvent::KeyPress)
        return ModalDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Return moves on to the next field and never confirms the dialog.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    // Tab, Backtab, Escape and Ctrl combinations still pass, so focus can move, the dialog can be
    // left and the text can still be copied.
    if (watched == EditFileName && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab
        && key->key() != Qt::Key_Escape && !(key->modifiers() & Qt::ControlModifier)) {
        // Only the chooser fills the project file.
        ui::beep();
        return true;
    }
    if ((watched == EditRecordCount || watched == EditRecordCountDeomodata) && !key->text().isEmpty()) {
        int character = key->text().at(0).unicode();
        // Only characters from code 32 upward are filtered. Control characters such as backspace
        // (8) always pass, while printable ones must be accepted by FilterKeyByDataType.
        if (character >= 32 && !common::FilterKeyByDataType(character, 3))
            return true;
    }
    return ModalDialog::eventFilter(watched, event);
}
