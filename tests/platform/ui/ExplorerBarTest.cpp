/*
 * Exercises ExplorerBar through a Navigator fixture that builds two bars of keyed entries and
 * shows the bar on screen, so lookups, key clashes, clicks, pictures and clearing can be checked
 * against real list widgets. Bars and entries are counted from one, while the QListWidget rows
 * that display them count from zero, so click() subtracts one to find an entry's row. Pictures
 * come from an ImageList set on the bar. The last test rebuilds the bars from inside the
 * itemClicked handler and flushes deferred deletions before checking the result.
 */
#include "platform/ui/ExplorerBar.h"

#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ui/ImageList.h"
#include "support/VbErrorOf.h"

using namespace ui;

namespace {

// Builds a 16x16 picture of one colour, so a test can read a pixel of an entry's icon and tell
// which image list picture it shows.
QPixmap filled(Qt::GlobalColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// A navigator as the host's snap-ins fill it: two bars, entries tagged with their bar's key.
struct Navigator
{
    Navigator()
    {
        bar.resize(200, 300);
        ExplorerBarGroup *project = bar.addBar(QStringLiteral("Projekt"), QStringLiteral("Projekt"));
        // Each entry's text is the part of its key after the dot, so "drConverterCTL.frmJobs" is
        // shown as "frmJobs", as the first test checks.
        for (const char *key : {"drConverterCTL.frmFirstSteps", "drConverter.frmProjectSource", "drConverterCTL.frmJobs"}) {
            ExplorerBarItem *item = project->addItem(QString::fromLatin1(key), QString::fromLatin1(key).section(u'.', 1));
            // The tag holds the owning bar's key, so an entry can be traced to its bar; the first
            // test expects "Projekt" on frmJobs.
            item->setTag(project->key());
        }
        bar.addBar(QStringLiteral("Scripting"), QStringLiteral("Scripting"))
            ->addItem(QStringLiteral("drConverterCTL.frmModules"), QStringLiteral("Module"));
        // Clicks and visualItemRect need a laid-out, visible widget, so the fixture waits until
        // the window is exposed before any test runs.
        bar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    // Clicks the entry where a user would: on its text in the bar's list.
    void click(ExplorerBarItem *item)
    {
        // The entry's bar is made current first, so its list is the one on screen when the click
        // lands.
        bar.setCurrentBar(item->bar());
        QListWidget *list = item->bar()->list();
        // Entry indexes start at one and list rows at zero, so entry 2 is found at row 1.
        const QRect rect = list->visualItemRect(list->item(item->index() - 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    ExplorerBar bar;
};

} // namespace

TEST(ExplorerBar, BarsAndEntriesAreCountedFromOneAndFoundByKeyIgnoringCase)
{
    Navigator navigator;
    ExplorerBar &bar = navigator.bar;

    ASSERT_EQ(bar.barCount(), 2);
    EXPECT_EQ(bar.bar(1)->title(), QStringLiteral("Projekt"));
    // Lookup by key ignores case: "SCRIPTING" finds the bar added as "Scripting".
    EXPECT_EQ(bar.bar(QStringLiteral("SCRIPTING")), bar.bar(2));
    EXPECT_EQ(bar.bar(2)->index(), 2);
    // Index 0 and one past the count both give null rather than raising.
    EXPECT_EQ(bar.bar(0), nullptr);
    EXPECT_EQ(bar.bar(3), nullptr);
    EXPECT_EQ(bar.bar(QStringLiteral("Ziel")), nullptr);

    ExplorerBarGroup *project = bar.bar(1);
    ASSERT_EQ(project->itemCount(), 3);
    ExplorerBarItem *jobs = project->item(QStringLiteral("drconverterctl.FRMJOBS"));
    ASSERT_NE(jobs, nullptr);
    EXPECT_EQ(jobs, project->item(3));
    EXPECT_EQ(jobs->index(), 3);
    EXPECT_EQ(jobs->text(), QStringLiteral("frmJobs"));
    EXPECT_EQ(jobs->tag(), QStringLiteral("Projekt"));
    EXPECT_EQ(project->item(4), nullptr);
    // An empty key finds no entry.
    EXPECT_EQ(project->item(QString()), nullptr);
}

TEST(ExplorerBar, KeysAreUniqueWithinTheirCollection)
{
    Navigator navigator;
    ExplorerBar &bar = navigator.bar;

    // errorOf reports 457 for a bar key that matches an existing one in any case; "projekt"
    // clashes with "Projekt".
    EXPECT_EQ(errorOf([&] { bar.addBar(QStringLiteral("projekt"), QStringLiteral("Noch einmal")); }), 457);
    EXPECT_EQ(errorOf([&] { bar.bar(1)->addItem(QStringLiteral("DRCONVERTERCTL.FRMJOBS"), {}); }), 457);
    // The same key in another bar, and entries without a key, are no clash.
    EXPECT_EQ(errorOf([&] { bar.bar(2)->addItem(QStringLiteral("drConverterCTL.frmJobs"), {}); }), 0);
    EXPECT_EQ(errorOf([&] {
                  bar.bar(2)->addItem({}, QStringLiteral("a"));
                  bar.bar(2)->addItem({}, QStringLiteral("b"));
              }),
              0);
    // The failed adds left the counts unchanged; the successful ones went to bar 2, which is not
    // counted here.
    EXPECT_EQ(bar.barCount(), 2);
    EXPECT_EQ(bar.bar(1)->itemCount(), 3);
}

TEST(ExplorerBar, ClickAndKeyboardReportTheEntryButNotADisabledOne)
{
    Navigator navigator;
    // The spy records each itemClicked emission, with the entry as its first argument.
    QSignalSpy clicked(&navigator.bar, &ExplorerBar::itemClicked);

    ExplorerBarItem *source = navigator.bar.bar(1)->item(2);
    navigator.click(source);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<ExplorerBarItem *>(), source);

    QListWidget *list = source->bar()->list();
    // Row 2 is entry 3, so Return on the current row reports frmJobs.
    list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(1).at(0).value<ExplorerBarItem *>(), navigator.bar.bar(1)->item(3));

    source->setEnabled(false);
    navigator.click(source);
    // A click on a disabled entry emits nothing, so the count stays at 2.
    EXPECT_EQ(clicked.count(), 2);
}

TEST(ExplorerBar, PicturesComeFromTheImageListAndFollowIt)
{
    Navigator navigator;
    ImageList images;
    navigator.bar.setImageList(&images);
    ExplorerBarItem *item = navigator.bar.bar(1)->item(1);
    QListWidget *list = item->bar()->list();

    // The picture that the index names arrives later, as snap-ins load theirs.
    item->setIconIndex(2);
    // Index 2 names no picture yet, so the icon is empty.
    EXPECT_TRUE(list->item(0)->icon().isNull());
    images.add(QStringLiteral("DRCONVERTER_BTN_A"), filled(Qt::red));
    // Only the second add fills index 2, and the list's icon updates without another setIconIndex
    // call: the entry follows the image list.
    images.add(QStringLiteral("DRCONVERTER_BTN_ITEM"), filled(Qt::blue));
    ASSERT_FALSE(list->item(0)->icon().isNull());
    // A blue centre pixel shows the picture came from index 2, not from the red one at index 1.
    EXPECT_EQ(list->item(0)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));

    // Index 0 names no picture, since indexes count from one, so the icon is cleared.
    item->setIconIndex(0);
    EXPECT_TRUE(list->item(0)->icon().isNull());
}

TEST(ExplorerBar, ClearingFromInsideAClickHandlerIsSafe)
{
    Navigator navigator;
    ExplorerBar &bar = navigator.bar;
    int rebuilt = 0;
    // The handler clears and rebuilds the bars while the clicked list is still handling the click.
    QObject::connect(&bar, &ExplorerBar::itemClicked, &bar, [&](ExplorerBarItem *) {
        bar.clearBars();
        bar.addBar(QStringLiteral("Projekt"), QStringLiteral("Projekt"))->addItem(QStringLiteral("neu"), QStringLiteral("Neu"));
        ++rebuilt;
    });

    navigator.click(bar.bar(1)->item(1));
    // Posted events run first, then the deferred deletes explicitly, since processEvents alone
    // does not deliver DeferredDelete events; whatever clearBars scheduled for deletion is gone
    // before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The handler ran only once, so the rebuild emitted no further click.
    EXPECT_EQ(rebuilt, 1);
    ASSERT_EQ(bar.barCount(), 1);
    EXPECT_EQ(bar.bar(1)->itemCount(), 1);
    EXPECT_EQ(bar.bar(1)->item(1)->key(), QStringLiteral("neu"));
}
