// The large text editor over the whole dialog, for the user's search condition and the
// conversion script, and the command that regenerates the script.

#include "converter/dialogs/PlainText_p.h"
#include "converter/dialogs/frmJob.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include "button/vkButton.h"
#include "converter/dialogs/frmJob_p.h"
#include "platform/ui/PromptService.h"

using namespace converter;

void frmJob::connectEditors()
{
    JobEditorUi &u = *m_ui;
    // Each handler runs inside guarded under the given step name. step and handler are captured by
    // copy because the connection outlives this call.
    auto onClick = [this](vkButton *button, const QString &step, const std::function<void()> &handler) {
        connect(button, &vkButton::Click, this, [this, step, handler] { guarded(step, handler); });
    };
    onClick(u.cmdShowEditorBig, QStringLiteral("Editor"), [this] { ShowBigEditor(m_ui->EditDestinationUserdefinedFilter); });
    onClick(u.cmdShowEditorUserScript, QStringLiteral("Editor"), [this] { ShowBigEditor(m_ui->EditScript); });
    onClick(u.cmdCloseEditor, QStringLiteral("Editor übernehmen"), [this] { closeBigEditor(true); });
    onClick(u.cmdCancelEditor, QStringLiteral("Editor abbrechen"), [this] { closeBigEditor(false); });
    onClick(u.cmdCreateScript, QStringLiteral("Script Neu erzeugen"), [this] { onCreateScript(); });
}

// The overlay covers the whole dialog and starts with a copy of the target's text. The target is
// remembered for closeBigEditor.
void frmJob::ShowBigEditor(QPlainTextEdit *target)
{
    JobEditorUi &u = *m_ui;
    m_editorTarget = target;
    u.panelEditorBig->setGeometry(0, 0, width(), height());
    u.panelEditorBig->show();
    u.panelEditorBig->raise();
    setBoxText(u.EditorBig, boxText(target));
    layoutBigEditor();
    u.EditorBig->setFocus();
}

void frmJob::layoutBigEditor()
{
    JobEditorUi &u = *m_ui;
    const int w = u.panelEditorBig->width();
    const int h = u.panelEditorBig->height();
    // The margins of the overlay, in pixels: 50, 150, 250 and 650 twips at 15 twips a pixel.
    u.EditorBig->setGeometry(3, u.cmdCloseEditor->height() + 13, w - 10, h - 43);
    // The close button sits 17 px from the right edge. The cancel button goes one close-button
    // width plus 17 px to the left of it.
    u.cmdCloseEditor->move(w - u.cmdCloseEditor->width() - 17, u.cmdCloseEditor->y());
    u.cmdCancelEditor->move(u.cmdCloseEditor->x() - u.cmdCloseEditor->width() - 17, u.cmdCancelEditor->y());
}

void frmJob::resizeEvent(QResizeEvent *event)
{
    ModalDialog::resizeEvent(event);
    // The overlay is made before the first resize can arrive, so it is checked; while visible, it
    // keeps covering the dialog.
    if (m_ui->panelEditorBig && m_ui->panelEditorBig->isVisible()) {
        m_ui->panelEditorBig->setGeometry(0, 0, width(), height());
        layoutBigEditor();
    }
}

void frmJob::closeBigEditor(bool takeOver)
{
    JobEditorUi &u = *m_ui;
    u.panelEditorBig->hide();
    // With takeOver false, the overlay's text is dropped and the target keeps its own.
    if (takeOver && m_editorTarget) {
        setBoxText(m_editorTarget, boxText(u.EditorBig));
        m_editorTarget->repaint();
    }
    // The keyboard goes on where the editor was opened.
    if (m_editorTarget && m_editorTarget->isEnabled() && m_editorTarget->isVisible())
        m_editorTarget->setFocus();
}

void frmJob::onCreateScript()
{
    const int answer = ui::prompts().msgBox(
        QStringLiteral("Wenn Sie diese Meldung mit Ja bestätigen wird das Script Neu geschrieben.\r\n"
                       "Eventuelle eigene Zeilen werden überschrieben!\r\nMöchten Sie jetzt forfahren ??? "),
        ui::vbYesNo | ui::vbInformation, QStringLiteral("Warnung"), this);
    // Anything but Yes leaves the script untouched.
    if (answer != ui::vbYes)
        return;
    QString error;
    const QString script = GenerateScript(error);
    // On an error, the shown script stays; an empty result also leaves the box unchanged.
    if (!error.isEmpty()) {
        ui::prompts().msgBox(error, ui::vbOKOnly, QString(), this);
        return;
    }
    if (!script.isEmpty())
        setBoxText(m_ui->EditScript, script);
}
