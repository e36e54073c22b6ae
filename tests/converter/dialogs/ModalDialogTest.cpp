/*
 * Tests the shared modal dialog base through a small probe subclass. `prepare()` builds a combo
 * box and a list widget, registers their click handlers with `onListClick` and fills them, all
 * under the loading flag. The handlers count their runs and note whether that flag was set. The
 * first test changes the selection in several ways, in a fixed order on one dialog, and checks
 * which changes reach a handler. The second test throws a `vb::Error` inside `guarded` and checks
 * that it becomes a critical message naming the step, and that the dialog stays open and usable.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

#include "converter/dialogs/ModalDialog.h"
#include "platform/vb/Error.h"
#include "converter/dialogs/DialogTestSupport.h"

namespace {

// A dialog with one list of each kind whose click handlers count their runs and note
// whether the loading flag was set.
class ProbeDialog : public converter::ModalDialog
{
public:
    QComboBox *combo = nullptr;
    QListWidget *list = nullptr;
    int comboClicks = 0;
    int listClicks = 0;
    int clicksWhileLoading = 0;
    std::function<void()> failing;

    // Makes the protected `guarded` reachable from the test, with "Probe" as the step name that
    // the error message must contain.
    void callGuarded(const std::function<void()> &body) { guarded(QStringLiteral("Probe"), body); }

protected:
    void build() override
    {
        auto *layout = new QVBoxLayout(this);
        combo = new QComboBox(this);
        list = new QListWidget(this);
        layout->addWidget(combo);
        layout->addWidget(list);
        // Both lists share one step name; only the counter each lambda passes tells the combo box
        // and the list widget apart.
        onListClick(combo, QStringLiteral("Liste"), [this] { count(comboClicks); });
        onListClick(list, QStringLiteral("Liste"), [this] { count(listClicks); });
    }
    bool fill() override
    {
        combo->clear();
        combo->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        list->clear();
        list->addItems({QStringLiteral("A"), QStringLiteral("B")});
        return true;
    }

private:
    void count(int &clicks)
    {
        ++clicks;
        // A click while `isLoading()` is true comes from the dialog filling itself, not from the
        // user, so it is counted a second time here.
        if (isLoading())
            ++clicksWhileLoading;
    }
};

// Which changes of a list reach its click handler: every change of the selection, by
// the user or by code; none that leaves the selection where it is.
TEST(ModalDialogTest, ListClicksFollowEverySelectionChange)
{
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.prepare());
    EXPECT_GT(dialog.clicksWhileLoading, 0); // filling the lists clicked them, under the flag
    EXPECT_EQ(dialog.clicksWhileLoading, dialog.comboClicks + dialog.listClicks);
    dialog.show();
    // The key click below reaches the combo box only if its window is the active one.
    QApplication::setActiveWindow(&dialog);

    struct Case
    {
        const char *change;
        std::function<void()> act;
        int comboClicks;
        int listClicks;
    };
    // The cases run in order on the same dialog, and each starts from what the one before left.
    // Index 2 is set twice, so the second time changes nothing. Key_Up then moves from 2 to 1.
    // `clear()` drops to -1 and counts once. The list goes to row 1, and the mouse then picks row
    // 0.
    const Case cases[] = {
        {"code selects another entry", [&] { dialog.combo->setCurrentIndex(2); }, 1, 0},
        {"code selects the same entry", [&] { dialog.combo->setCurrentIndex(2); }, 0, 0},
        {"user moves with the keyboard", [&] { dialog.combo->setFocus(); QTest::keyClick(dialog.combo, Qt::Key_Up); }, 1, 0},
        {"code empties the list", [&] { dialog.combo->clear(); }, 1, 0},
        {"code selects a row", [&] { dialog.list->setCurrentRow(1); }, 0, 1},
        {"user clicks another row", [&] {
             QTest::mouseClick(dialog.list->viewport(), Qt::LeftButton, {},
                               dialog.list->visualItemRect(dialog.list->item(0)).center());
         }, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        const int combo = dialog.comboClicks;
        const int list = dialog.listClicks;
        const int loading = dialog.clicksWhileLoading;
        c.act();
        EXPECT_EQ(dialog.comboClicks - combo, c.comboClicks);
        EXPECT_EQ(dialog.listClicks - list, c.listClicks);
        // Once `prepare()` has returned, no change counts as loading, whoever makes it.
        EXPECT_EQ(dialog.clicksWhileLoading, loading);
    }
    dialog.hide();
}

TEST(ModalDialogTest, AFailingHandlerIsReportedAndTheDialogStaysUsable)
{
    ui::ScriptedPromptService prompts;
    dialogtest::failOnUnexpectedPrompts(prompts);
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.prepare());
    prompts.expectMessage(ui::vbOK, QStringLiteral("Die Datei fehlt"));
    bool flag = false;
    dialog.callGuarded([&] {
        converter::FlagGuard busy(flag);
        throw vb::Error(53, QStringLiteral("Die Datei fehlt"), QStringLiteral("Probe"));
    });
    EXPECT_FALSE(flag); // the guard put the flag back
    EXPECT_EQ(prompts.pendingCount(), 0);
    EXPECT_TRUE(prompts.shown().last().text.contains(QStringLiteral("Probe"))); // the step
    EXPECT_EQ(prompts.shown().last().style, ui::vbCritical);
    EXPECT_EQ(dialog.resultFlag(), converter::ModalDialog::Open);
    // After the reported error the combo box still takes a new selection.
    dialog.combo->setCurrentIndex(1);
    EXPECT_EQ(dialog.combo->currentIndex(), 1);
}

} // namespace
