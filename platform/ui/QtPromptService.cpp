/*
 * Carries out prompts with real Qt widgets. Each call first checks that a widget application
 * exists, and without one answers as if the dialog had been closed. Message boxes build their
 * German buttons from the style's answer list. The three choosers share one preparation that
 * forces Qt's own dialog with a German-formatted list before the mode is set, and then run modally
 * through chosen.
 */
#include "platform/ui/QtPromptService.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

#include "platform/ui/GermanFileDetails_p.h"

namespace ui {

namespace {

// German label and Qt role of the button for one answer.
struct ButtonChoice
{
    const char *text;
    QMessageBox::ButtonRole role;
};

// Abort and Cancel share one label and the reject role; vbOK and any unlisted value get OK.
ButtonChoice buttonFor(int answer)
{
    switch (answer) {
    case vbCancel: return {"Abbrechen", QMessageBox::RejectRole};
    case vbAbort: return {"Abbrechen", QMessageBox::RejectRole};
    case vbRetry: return {"Wiederholen", QMessageBox::AcceptRole};
    case vbIgnore: return {"Ignorieren", QMessageBox::AcceptRole};
    case vbYes: return {"Ja", QMessageBox::YesRole};
    case vbNo: return {"Nein", QMessageBox::NoRole};
    default: return {"OK", QMessageBox::AcceptRole};
    }
}

// Only the icon bits of the style count; any other value shows no icon.
QMessageBox::Icon iconFor(int style)
{
    switch (iconOf(style)) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Without a parent the active window owns the dialog, and there may be none.
QWidget *ownerOr(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// Without a widget application no dialog can open; the prompt is logged and answered as
// if it had been closed, rather than ending the process.
bool canShowDialogs(const QString &what)
{
    // A QCoreApplication alone, or no application at all, fails this cast.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    qWarning("No dialog without a widget application: %s", qPrintable(what));
    return false;
}

// Qt's own chooser, whatever the desktop offers, so that its list shows sizes and dates in
// German form; its columns take the room their contents need, the name the rest. Runs
// before the chooser is given its mode.
void prepareChooser(QFileDialog &dialog)
{
    // Comes first because only Qt's own dialog has the proxy model and the tree view that the
    // lines below change.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new GermanFileDetails(&dialog));
    dialog.resize(880, 500);
    if (auto *details = dialog.findChild<QTreeView *>()) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        // Column 0 holds the name and takes whatever width the other columns leave.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

// The file or folder chosen; "" when the chooser was cancelled.
QString chosen(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives "" when the dialog is accepted with nothing selected.
    return dialog.selectedFiles().value(0);
}

} // namespace

int QtPromptService::msgBox(const QString &prompt, int style, const QString &title, QWidget *parent)
{
    if (!canShowDialogs(prompt))
        return escapeAnswer(style);
    // Without a widget application the prompt is only logged and the escape answer is returned.
    QMessageBox box(ownerOr(parent));
    box.setIcon(iconFor(style));
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    box.setText(prompt);

    const QList<int> answers = answersOf(style);
    QList<QPushButton *> buttons;
    for (const int answer : answers) {
        const ButtonChoice choice = buttonFor(answer);
        buttons.append(box.addButton(QString::fromUtf8(choice.text), choice.role));
    }
    // The default-button field is clamped to the buttons present: vbYesNo + vbDefaultButton3 gives
    // 2, bounded to 1, so No is the default.
    const int defaultIndex = qBound(0, defaultButtonOf(style), int(buttons.size()) - 1);
    box.setDefaultButton(buttons.at(defaultIndex));

    const int escape = escapeAnswer(style);
    // escapeAnswer always names one of the answers that answersOf gives for the same style, so the
    // index found here is valid.
    box.setEscapeButton(buttons.at(answers.indexOf(escape)));

    box.exec();
    // When the box returns without one of these buttons clicked, the escape answer counts.
    const qsizetype chosen = buttons.indexOf(static_cast<QPushButton *>(box.clickedButton()));
    return chosen < 0 ? escape : answers.at(chosen);
}

QString QtPromptService::openFile(const QString &title, const QString &startPath,
                                  const QString &filter, QWidget *parent)
{
    if (!canShowDialogs(title))
        return {};
    QFileDialog dialog(ownerOr(parent), title, startPath, filter);
    prepareChooser(dialog);
    // ExistingFile accepts only a file that already exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

QString QtPromptService::saveFile(const QString &title, const QString &startPath,
                                  const QString &filter, QWidget *parent)
{
    if (!canShowDialogs(title))
        return {};
    QFileDialog dialog(ownerOr(parent), title, startPath, filter);
    prepareChooser(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The caller asks its own question about an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return chosen(dialog);
}

QString QtPromptService::chooseFolder(const QString &title, const QString &startPath,
                                      QWidget *parent)
{
    if (!canShowDialogs(title))
        return {};
    QFileDialog dialog(ownerOr(parent), title, startPath);
    prepareChooser(dialog);
    // Directory mode returns the folder itself as the single selection.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chosen(dialog);
}

} // namespace ui
