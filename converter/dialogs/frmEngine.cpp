/*
 * Builds and drives the modal run dialog: a header, the project-file row, a read-only fixed-pitch
 * status box, two progress bars and a button row, all laid out and wired in buildControls. Execute
 * passes the file name through prepare and then enters the modal loop. Start hands the converter
 * and the status widgets to a CEngine that lives only for that click, and m_engine points at it
 * meanwhile. Cancel, Escape and the close box each check m_engine first; during a run they only
 * ask the engine to cancel. Afterwards Start stays hidden and Cancel becomes the close button.
 */
#include "converter/dialogs/frmEngine.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include "button/vkButton.h"
#include "common/FileHelpers.h"
#include "converter/dialogs/DialogParts_p.h"
#include "converter/dialogs/FlatLook.h"
#include "converter/dialogs/RunLogMail.h"
#include "converter/engine/CEngine.h"
#include "converter/model/CConverter.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace {

// Sets the object name and hands the same widget back, so creating and naming a control fit into
// one assignment.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

frmEngine::frmEngine(QWidget *parent) : QDialog(parent)
{
    // Must come before MakeFlat, which can only restyle widgets that already exist.
    buildControls();
    // Loading ends with the flat look of the text and combo boxes; the header and the
    // status box keep their own ("NoFlat").
    converter::MakeFlat(this);
}

frmEngine::~frmEngine() = default;

void frmEngine::buildControls()
{
    setObjectName(QStringLiteral("frmEngine"));
    setWindowTitle(QStringLiteral("Datenkonvertierung"));
    setModal(true);
    resize(600, 470);

    // Besides returning the header panel, makeHeader fills LabelHeaderSmall and LabelHeaderBig
    // through the two out-pointers.
    picHeader = converter::makeHeader(this, QStringLiteral("Projekt auswählen"),
                                      QStringLiteral("Wählen Sie hier die Projektdatei aus und klicken Sie auf die "
                                                     "Schaltfläche \"Start\"."),
                                      &LabelHeaderSmall, &LabelHeaderBig);
    Image1 = converter::addHeaderPicture(picHeader, QStringLiteral("Image1"),
                                         converter::dialogPicture(QStringLiteral("run32.png")));

    LabelProjektdatei = named(new QLabel(QStringLiteral("Projektdatei:"), this), "LabelProjektdatei");
    EditFileName = named(new QLineEdit(this), "EditFileName");
    EditFileName->setReadOnly(true);
    LabelProjektdatei->setBuddy(EditFileName);
    cmdImportFile = converter::makeButton(this, QStringLiteral("cmdImportFile"), QStringLiteral("..."), 28);

    LabelResult = named(new QLabel(QStringLiteral("Statusmeldungen:"), this), "LabelResult");
    EditInfo = named(new QPlainTextEdit(this), "EditInfo");
    EditInfo->setProperty("Tag", QStringLiteral("NoFlat"));
    EditInfo->setReadOnly(true);
    EditInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The TypeWriter hint makes the font fall back to a fixed-pitch face when no family of that
    // name exists. Together with NoWrap, this keeps columns in the log aligned.
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    EditInfo->setFont(fixed);
    LabelResult->setBuddy(EditInfo);

    ProgressBar = named(new QProgressBar(this), "ProgressBar");
    ProgressBarTotal = named(new QProgressBar(this), "ProgressBarTotal");
    // Both bars start hidden and without text; cmdStart_Click hands them to the engine.
    for (QProgressBar *bar : {ProgressBar, ProgressBarTotal}) {
        bar->setTextVisible(false);
        bar->setMaximumHeight(14);
        bar->setVisible(false);
    }

    cmdStart = converter::makeButton(this, QStringLiteral("cmdStart"), QStringLiteral("Start"));
    cmdCancel = converter::makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"));
    cmdCancelConvert =
        converter::makeButton(this, QStringLiteral("cmdCancelConvert"), QStringLiteral("Konvertierung abbrechen"));
    // Takes the place of Start and Cancel only while a run is in progress.
    cmdCancelConvert->setVisible(false);
    // The "#" target is only a trigger: linkActivated goes to LabelSendLogFile_Click. The label
    // appears only after a run that counted errors.
    LabelSendLogFile = named(new QLabel(QStringLiteral("<a href=\"#\">Fehlerbericht senden</a>"), this),
                             "LabelSendLogFile");
    LabelSendLogFile->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    LabelSendLogFile->setCursor(Qt::PointingHandCursor);
    LabelSendLogFile->setVisible(false);

    // The rows do not take the outer layout's spacing of nothing.
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(8);
    fileRow->addWidget(LabelProjektdatei);
    fileRow->addWidget(EditFileName, 1);
    fileRow->addWidget(cmdImportFile);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(LabelSendLogFile);
    buttons->addStretch(1);
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdCancelConvert);
    buttons->addWidget(cmdCancel);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 12);
    body->addLayout(fileRow);
    body->addSpacing(6);
    body->addWidget(LabelResult);
    body->addWidget(EditInfo, 1);
    body->addWidget(ProgressBar);
    body->addWidget(ProgressBarTotal);
    body->addSpacing(6);
    body->addLayout(buttons);

    // The outer layout has no margins or spacing, so the header spans the full width; body adds
    // the margins for everything below it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picHeader);
    layout->addLayout(body, 1);

    setTabOrder(EditFileName, cmdImportFile);
    setTabOrder(cmdImportFile, EditInfo);
    setTabOrder(EditInfo, cmdStart);
    setTabOrder(cmdStart, cmdCancel);

    connect(cmdStart, &vkButton::Click, this, &frmEngine::cmdStart_Click);
    connect(cmdCancel, &vkButton::Click, this, &frmEngine::cmdCancel_Click);
    connect(cmdCancelConvert, &vkButton::Click, this, &frmEngine::cmdCancelConvert_Click);
    connect(cmdImportFile, &vkButton::Click, this, &frmEngine::cmdImportFile_Click);
    connect(LabelSendLogFile, &QLabel::linkActivated, this, &frmEngine::LabelSendLogFile_Click);
}

// An empty name leaves both the read-only field and the chooser button as they were, so the user
// picks the file with "...".
void frmEngine::prepare(const QString &fileName)
{
    if (!fileName.isEmpty()) {
        EditFileName->setText(fileName);
        cmdImportFile->setVisible(false);
    }
}

// The modal result is not looked at. processEvents lets events queued while the dialog closed be
// handled before returning.
bool frmEngine::Execute(const QString &szFileName)
{
    prepare(szFileName);
    exec();
    QCoreApplication::processEvents();
    return false;
}

// Returns at once during a run or without a converter. m_engine points at a stack object, so it
// must be cleared before this method returns; any early return added after this point would leave
// it pointing at a dead engine.
void frmEngine::cmdStart_Click()
{
    if (m_engine || !m_converter)
        return;
    CEngine engine;
    m_engine = &engine;
    engine.setConverter(m_converter);
    engine.setProgressBar(ProgressBar);
    engine.setProgressBarTotal(ProgressBarTotal);
    engine.setEditInfo(EditInfo);

    cmdStart->setVisible(false);
    cmdCancel->setVisible(false);
    cmdCancelConvert->setVisible(true);
    // It stands in for the start button, which had the focus: the focus would go to the file
    // name otherwise, which then shows as selected for the whole run.
    cmdCancelConvert->setFocus();
    LabelSendLogFile->setVisible(false);

    QString result;
    {
        // Scoped to the run, so the wait cursor is gone before the outcome is shown.
        ui::BusyCursor busy;
        try {
            result = engine.Execute(QString());
        } catch (const vb::Error &error) {
            result = error.description();
            vb::PendingError::clear();
        }
    }
    const int errorCount = engine.ErrorCount();
    // Success needs both no counted errors and an empty result. For example, 0 errors but a thrown
    // description still shows the log file.
    if (errorCount < 1 && result.isEmpty()) {
        EditInfo->setPlainText(QStringLiteral("Konvertierung beendet !"));
        EditInfo->repaint();
    } else {
        EditInfo->setPlainText(common::ReadTextFile(engine.LogfileName()));
    }
    // The mail link depends only on the error count, so a run that only threw shows the log
    // without it.
    LabelSendLogFile->setVisible(errorCount > 0);
    m_engine = nullptr;

    // Start stays hidden, so the dialog cannot start a second run; Cancel now closes the dialog.
    cmdStart->setVisible(false);
    cmdCancel->setCaption(QStringLiteral("&Schliessen"));
    cmdCancel->setVisible(true);
    cmdCancelConvert->setVisible(false);
    cmdCancel->setFocus();
}

void frmEngine::cmdCancel_Click()
{
    // Outside a run, done() closes the dialog directly without going through reject().
    if (m_engine)
        return cmdCancelConvert_Click();
    done(QDialog::Rejected);
}

void frmEngine::cmdCancelConvert_Click()
{
    // This only sets the engine's cancel flag; nothing here interrupts the run itself.
    if (m_engine)
        m_engine->setCancel(true);
}

void frmEngine::cmdImportFile_Click()
{
    // The chooser starts in the converter's project directory; without a converter, an empty start
    // directory is passed.
    const QString chosen = ui::prompts().openFile(QStringLiteral("Projektdatei öffnen"),
                                                  m_converter ? m_converter->ProjectDirectory() : QString(),
                                                  QStringLiteral("Projektdateien (*.CPF *.cpf);;Alle Dateien (*)"), this);
    // An empty answer means the chooser was dismissed, and the shown name stays.
    if (!chosen.isEmpty())
        EditFileName->setText(chosen);
}

void frmEngine::LabelSendLogFile_Click()
{
    // mailRunLog needs the converter by reference, so without one the click does nothing.
    if (!m_converter)
        return;
    converter::mailRunLog(*m_converter, this);
}

void frmEngine::closeEvent(QCloseEvent *event)
{
    if (m_engine) {
        cmdCancelConvert_Click();
        // Ignoring the event keeps the dialog open until the run has returned.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmEngine::reject()
{
    // Escape and the window's close button during a run ask to cancel it instead.
    if (m_engine)
        return cmdCancelConvert_Click();
    QDialog::reject();
}
