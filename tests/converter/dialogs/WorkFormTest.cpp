/*
 * Tests the free functions behind one shared progress window. SetWorkLabels only changes a window
 * that is already open, while SetWorkText and SetWorkProgress open one when none exists.
 * ShowWorkForm replaces the current window, and CloseWorkForm destroys it, after which
 * currentWorkForm() returns null.
 */
#include "converter/dialogs/frmWork.h"
#include "converter/model/WorkProgress.h"

#include <QPointer>
#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

class WorkFormTest : public ::testing::Test
{
protected:
    // Closing after each test keeps one test's window from being found by the next.
    void TearDown() override { CloseWorkForm(); }
};

TEST_F(WorkFormTest, LabelsNeverOpenAWindow)
{
    SetWorkLabels(QStringLiteral("x"), QString());
    EXPECT_EQ(currentWorkForm(), nullptr);
    CloseWorkForm();
    EXPECT_EQ(currentWorkForm(), nullptr);
}

TEST_F(WorkFormTest, TextOpensAWindowWithoutBar)
{
    SetWorkText(QString(), QStringLiteral("A"), QString());
    frmWork *form = currentWorkForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QString());
    EXPECT_EQ(form->Label1->text(), QStringLiteral("A"));
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // An empty first label leaves Label1 as it was and changes only the second.
    SetWorkLabels(QString(), QStringLiteral("unten"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("A"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("unten"));
}

// ShowWorkForm takes the maximum by reference and raises an empty range, 0 to 0, to a maximum of
// 1. The QPointer turns null once the first window is deleted by the second call.
TEST_F(WorkFormTest, ShowReplacesTheWindowAndFixesAnEmptyRange)
{
    int maximum = 0;
    ShowWorkForm(QStringLiteral("Eins"), QString(), QString(), 0, maximum, 0);
    EXPECT_EQ(maximum, 1);
    QPointer<frmWork> first = currentWorkForm();
    ShowWorkForm(QStringLiteral("Zwei"), QString(), QString(), 0, maximum, 0);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(currentWorkForm(), nullptr);
    EXPECT_EQ(currentWorkForm()->windowTitle(), QStringLiteral("Zwei"));
}

TEST_F(WorkFormTest, ProgressShowsAndHidesTheBar)
{
    SetWorkProgress(1, 10, 3);
    frmWork *form = currentWorkForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->ProgressBar1->isVisible());
    EXPECT_EQ(form->ProgressBar1->minimum(), 1);
    EXPECT_EQ(form->ProgressBar1->maximum(), 10);
    EXPECT_EQ(form->ProgressBar1->value(), 3);
    // A range of 0 to 1 at value 0 hides the bar without closing the window.
    SetWorkProgress(0, 1, 0);
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    SetWorkProgress(5, 2, 1); // a range the bar cannot show changes nothing
    EXPECT_EQ(form->ProgressBar1->maximum(), 10);
    CloseWorkForm();
    EXPECT_EQ(currentWorkForm(), nullptr);
}

} // namespace
