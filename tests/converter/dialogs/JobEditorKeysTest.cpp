// The job editor under the keyboard: no key traps the user or drops edits unasked.

#include "converter/dialogs/JobEditorFixture.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QListWidget>

namespace {

class JobEditorKeys : public JobEditorTest
{
protected:
    // The editor shown and active, as the user has it, on the page at position.
    std::unique_ptr<frmJob> shown(int position = 1)
    {
        auto editor = open();
        editor->show();
        QApplication::setActiveWindow(editor.get());
        if (position != 1)
            showPage(*editor, position);
        return editor;
    }

    static QListWidget *pageList(frmJob &editor)
    {
        return control<ui::ExplorerBar>(editor, "vbaExplorer")->bar(1)->list();
    }
};

// Keys that would change the chosen object or open its popup must do nothing, while the dialog's
// own keys (Tab, Shift+Tab, Return, Esc) still work from inside the list.
TEST_F(JobEditorKeys, TheSourceObjectListRefusesListKeysButLetsTheDialogKeysThrough)
{
    auto editor = shown(2);
    QComboBox *objects = list(*editor, "cboImportDBObjects");
    ASSERT_EQ(objects->currentText(), QStringLiteral("Kunden"));
    // These are QComboBox's own keys: arrows, Home, End and PageDown move the choice, a letter
    // jumps to a matching entry, and Space, F4 and Alt+Down open the popup.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> refused[] = {
        {Qt::Key_Down, {}}, {Qt::Key_Up, {}},     {Qt::Key_End, {}},  {Qt::Key_Home, {}},
        {Qt::Key_PageDown, {}}, {Qt::Key_L, {}},  {Qt::Key_Space, {}}, {Qt::Key_F4, {}},
        {Qt::Key_Down, Qt::AltModifier},
    };
    for (const auto &[key, modifiers] : refused) {
        // Names the key combination in any failure, since one loop body checks every key.
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        // Focus is set again each round, so every key starts from the list even when an earlier
        // key moved focus.
        objects->setFocus();
        QTest::keyClick(objects, key, modifiers);
        EXPECT_EQ(objects->currentText(), QStringLiteral("Kunden"));
        EXPECT_FALSE(objects->view()->isVisible());
        EXPECT_TRUE(objects->hasFocus());
    }
    // Checked after all refused keys, so the job's source object is unchanged as well as the box.
    EXPECT_EQ(editor->editedJob()->JobSource()->ItemObjectName(), QStringLiteral("Kunden"));

    const std::pair<Qt::Key, Qt::KeyboardModifiers> onwards[] = {
        {Qt::Key_Tab, {}}, {Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Return, {}}};
    for (const auto &[key, modifiers] : onwards) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        // Needed here because each of these keys is expected to take focus away from the list.
        objects->setFocus();
        QTest::keyClick(objects, key, modifiers);
        EXPECT_FALSE(objects->hasFocus());
        // Return moves focus on but does not close or accept the editor.
        EXPECT_TRUE(editor->isVisible());
    }
    objects->setFocus();
    QTest::keyClick(objects, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible()) << "Esc closes the unchanged editor from the list too";
    // Closing by Esc leaves the result flag at Open.
    EXPECT_EQ(editor->resultFlag(), converter::ModalDialog::Open);
}

// Esc inside the large editor overlay hides only the overlay, whichever of its three widgets has
// focus, and the typed text never reaches the script field.
TEST_F(JobEditorKeys, EscInTheLargeEditorClosesOnlyTheEditorAndKeepsTheScript)
{
    job->ScriptUserDefined = true;
    job->Script = QStringLiteral("Zeile 1\r\nZeile 2");
    auto editor = shown(5);
    QPlainTextEdit *script = text(*editor, "EditScript");
    QPlainTextEdit *big = text(*editor, "EditorBig");
    auto *overlay = control<QWidget>(*editor, "panelEditorBig");
    const QString original = script->toPlainText();
    for (const char *focused : {"EditorBig", "cmdCancelEditor", "cmdCloseEditor"}) {
        SCOPED_TRACE(focused);
        // The overlay is opened again each round because the previous Esc hid it.
        click(*editor, "cmdShowEditorUserScript");
        ASSERT_TRUE(overlay->isVisible());
        big->setFocus();
        // The typing makes a real change, so a script that took over the big editor's text would
        // differ from original.
        QTest::keyClicks(big, QStringLiteral("getippt"));
        QWidget *target = control<QWidget>(*editor, focused);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(script->toPlainText(), original);
    }
    EXPECT_EQ(editor->resultFlag(), converter::ModalDialog::Open);
}

TEST_F(JobEditorKeys, EscAndTheCloseBoxAskBeforeDroppingEdits)
{
    // Snapshot of the job before any editing; it is compared at the end to show that neither way
    // of leaving writes to the job.
    const QStringList before = snapshot(*job);
    {
        SCOPED_TRACE("nothing edited: no question");
        auto editor = shown();
        QTest::keyClick(edit(*editor, "EditJobCaption"), Qt::Key_Escape);
        EXPECT_FALSE(editor->isVisible());
    }
    // The close box and Esc must run the same question, with the same answers, in the same order.
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "Esc");
        auto editor = shown();
        QLineEdit *caption = edit(*editor, "EditJobCaption");
        caption->setFocus();
        // The typed text is appended to the caption, which gives the "Kunden kopieren neu" quoted
        // in the question below.
        QTest::keyClicks(caption, QStringLiteral(" neu"));
        auto leave = [&] {
            if (byCloseBox)
                editor->close();
            else
                QTest::keyClick(caption, Qt::Key_Escape);
        };
        // Answers No to the question about dropping the edits, so the editor and its typed caption
        // must remain.
        prompts.expectMessage(ui::vbNo, QStringLiteral("„Kunden kopieren neu“ wurden nicht übernommen"));
        leave();
        EXPECT_TRUE(editor->isVisible()) << "No keeps the editor open";
        EXPECT_EQ(caption->text(), QStringLiteral("Kunden kopieren neu"));
        // Yes drops the edits: the editor closes and finish() reports nothing to take over.
        prompts.expectMessage(ui::vbYes, QStringLiteral("verworfen"));
        leave();
        EXPECT_FALSE(editor->isVisible());
        EXPECT_FALSE(editor->finish());
        // Zero pending answers means each leave() asked exactly once.
        EXPECT_EQ(prompts.pendingCount(), 0);
    }
    expectSame(before, snapshot(*job));
}

// Moving along the explorer bar only marks a row; Return, Enter or Space switch to the marked
// page, and focus stays on the bar.
TEST_F(JobEditorKeys, TheExplorerBarSwitchesPagesWithArrowsAndEnterOrSpace)
{
    auto editor = shown();
    QListWidget *pages = pageList(*editor);
    pages->setFocus();
    ASSERT_EQ(pages->currentRow(), 0) << "the bar marks the page on show";
    QTest::keyClick(pages, Qt::Key_Down);
    // Down marks row 1, but the page stays at 0 until a key confirms the choice.
    EXPECT_EQ(editor->currentPage(), 0) << "moving along the bar is no choice yet";
    QTest::keyClick(pages, Qt::Key_Return);
    EXPECT_EQ(editor->currentPage(), 1);
    QTest::keyClick(pages, Qt::Key_Down);
    QTest::keyClick(pages, Qt::Key_Down);
    QTest::keyClick(pages, Qt::Key_Space);
    // Trace: row 1, then two Downs reach row 3, and Space opens page 3.
    EXPECT_EQ(editor->currentPage(), 3);
    EXPECT_TRUE(pages->hasFocus());
    QTest::keyClick(pages, Qt::Key_Up);
    QTest::keyClick(pages, Qt::Key_Enter);
    // Up marks row 2 and keypad Enter opens it; the header label then shows that page's title.
    EXPECT_EQ(editor->currentPage(), 2);
    EXPECT_EQ(control<QLabel>(*editor, "LabelHeaderSmall")->text(), QStringLiteral("Ziel wählen"));
    editor->hide();
}

} // namespace
