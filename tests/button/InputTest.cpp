/*
 * Drives the fixture's button with synthetic mouse, key, shortcut and leave events and checks its
 * look (lastState, isOver, surface pixels, mask) together with the event log. The rules covered:
 * only the left button clicks, and only when released over the button; space clicks on release
 * unless another key comes between; handlers can change event arguments and so cancel a press;
 * toggle buttons flip Value; hover sends Over and Out once each; access keys come from the
 * caption's &; the Transparent type copies what lies beneath and captures it again after a resize;
 * a button of zero height is never drawn.
 */
#include "ButtonFixture.h"

#include <QShortcutEvent>

namespace {

using Log = QStringList;

TEST_F(ButtonFixture, MouseButtonsPressedLookAndClick)
{
    const struct {
        const char *name;
        Qt::MouseButton button;
        int stateWhileDown;
        Log expected;
    } cases[] = {
        {"left", Qt::LeftButton, vk::StatePressed, {"Down1", "Up1", "Click"}},
        {"right", Qt::RightButton, vk::StateUp, {"Down2", "Up2"}},
        {"middle", Qt::MiddleButton, vk::StatePressed, {"Down4", "Up4"}},
    };
    // Right presses give no pressed look and no click; middle presses look pressed but do not
    // click either.
    for (const auto &c : cases) {
        log.clear();
        press(c.button);
        EXPECT_EQ(button->lastState(), c.stateWhileDown) << c.name;
        release(c.button);
        EXPECT_EQ(button->lastState(), vk::StateUp) << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(ButtonFixture, DragOutShowsUpLookAndReleasingOutsideDoesNotClick)
{
    press(Qt::LeftButton);
    move(Outside, Qt::LeftButton);
    // Dragging out with the left button held shows the up look, and coming back in shows pressed
    // again.
    EXPECT_EQ(button->lastState(), vk::StateUp);
    move(Inside, Qt::LeftButton);
    EXPECT_EQ(button->lastState(), vk::StatePressed);
    move(Outside, Qt::LeftButton);
    // Releasing outside still sends Up1 but no Click.
    release(Qt::LeftButton, Outside);
    EXPECT_EQ(log, (Log{"Down1", "Up1"}));

    log.clear();
    press(Qt::LeftButton);
    move(Outside, Qt::LeftButton);
    move(Inside, Qt::LeftButton);
    release(Qt::LeftButton);
    EXPECT_EQ(log, (Log{"Down1", "Up1", "Click"}));
}

TEST_F(ButtonFixture, DoubleClickClicksOnceAndShowsTheSecondPress)
{
    // The sequence Qt delivers for a double click.
    press(Qt::LeftButton);
    release(Qt::LeftButton);
    press(Qt::LeftButton);
    // The double-click event adds no further Down entry: the log ends with one Down1 and one Up1
    // for the second press, and only the first press clicks.
    mouse(QEvent::MouseButtonDblClick, Inside, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(button->lastState(), vk::StatePressed);
    release(Qt::LeftButton);
    EXPECT_EQ(log, (Log{"Down1", "Up1", "Click", "Down1", "Up1"}));
    EXPECT_EQ(button->lastState(), vk::StateUp);
}

TEST_F(ButtonFixture, SpaceBarWithAutoRepeatClicksOnRelease)
{
    key(QEvent::KeyPress, Qt::Key_Space, " ");
    EXPECT_EQ(button->lastState(), vk::StatePressed);
    // Auto-repeat sends release and press pairs marked as repeats; they add KeyDown and KeyPress
    // entries but no KeyUp, and the button stays pressed.
    key(QEvent::KeyRelease, Qt::Key_Space, " ", true);
    key(QEvent::KeyPress, Qt::Key_Space, " ", true);
    EXPECT_EQ(button->lastState(), vk::StatePressed);
    key(QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_EQ(button->lastState(), vk::StateUp);
    EXPECT_EQ(log, (Log{"KeyDown32", "KeyPress32", "KeyDown32", "KeyPress32", "KeyUp32", "Click"}));
}

TEST_F(ButtonFixture, AnotherKeyDuringSpaceCancelsTheClick)
{
    key(QEvent::KeyPress, Qt::Key_Space, " ");
    // A second key while space is held cancels the click; both KeyUp entries still come, A (65)
    // first.
    key(QEvent::KeyPress, Qt::Key_A, "a");
    key(QEvent::KeyRelease, Qt::Key_A, "a");
    key(QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_FALSE(log.contains("Click"));
    EXPECT_EQ(log.filter("KeyUp"), (Log{"KeyUp65", "KeyUp32"}));
}

TEST_F(ButtonFixture, HandlersChangeTheArguments)
{
    // These handlers are connected after the fixture's, so the log still shows the original
    // values; the arguments are passed by reference, so the button acts on the changed ones: a
    // left press counted as button 2 gets no pressed look, and key code 0 stops space from
    // clicking.
    QObject::connect(button, &vkButton::MouseDown, [](vkMouseEventArgs &a) { a.Button = 2; });
    QObject::connect(button, &vkButton::KeyDown, [](vkKeyEventArgs &a) { a.KeyCode = 0; });
    press(Qt::LeftButton);
    EXPECT_EQ(button->lastState(), vk::StateUp);
    release(Qt::LeftButton);
    key(QEvent::KeyPress, Qt::Key_Space, " ");
    key(QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_FALSE(log.contains("Click"));
}

TEST_F(ButtonFixture, ToggleButtonFlipsValueWithoutNotifyingTheContainer)
{
    button->setCheckBoxBehaviour(true);
    int notifications = 0;
    // Counts PropertyChanged signals; the toggling below must raise none.
    QObject::connect(button, &vkButton::PropertyChanged, [&] { ++notifications; });
    press(Qt::LeftButton);
    release(Qt::LeftButton);
    EXPECT_TRUE(button->Value());
    EXPECT_EQ(button->lastState(), vk::StatePressed); // a toggle that is on looks pressed
    // A move over the button keeps the pressed look of a toggle that is on.
    move(Inside);
    EXPECT_EQ(button->lastState(), vk::StatePressed);
    key(QEvent::KeyPress, Qt::Key_Space, " ");
    key(QEvent::KeyRelease, Qt::Key_Space, " ");
    EXPECT_FALSE(button->Value());
    EXPECT_EQ(button->lastState(), vk::StateUp);
    EXPECT_EQ(log.count("Click"), 2);
    EXPECT_EQ(notifications, 0);
}

TEST_F(ButtonFixture, HoverStartsOnceAndEndsWhenThePointerLeaves)
{
    // Without focus the focus frame does not colour pixel (1, 10), so the hover frame shows there.
    button->clearFocus();
    move(Inside);
    // A second move inside adds no second Over entry.
    move(Inside + QPoint(5, 0));
    EXPECT_TRUE(button->isOver());
    EXPECT_EQ(pixel(1, 10), 0x31B2FFu); // the hover frame
    leave();
    EXPECT_FALSE(button->isOver());
    // Without hover or focus, the edge pixel is the tint shifted by -5.
    EXPECT_EQ(pixel(1, 10), vk::shiftColor(button->colors().tint, -5, true, false)); // plain edge
    EXPECT_EQ(log, (Log{"Over", "Out"}));

    // A hover under way when the button goes down still ends with MouseOut.
    log.clear();
    move(Inside);
    press(Qt::LeftButton);
    move(Inside, Qt::LeftButton);
    // Pressing ends the hover look at once, but Out is only logged when the pointer leaves.
    EXPECT_FALSE(button->isOver());
    move(Outside, Qt::LeftButton);
    release(Qt::LeftButton, Outside);
    leave();
    EXPECT_EQ(log, (Log{"Over", "Down1", "Up1", "Out"}));
}

TEST_F(ButtonFixture, ArrowKeysMoveTheFocus)
{
    auto *second = new vkButton(form.get());
    second->setGeometry(100, 10, 75, 23);
    second->show();
    button->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(button->hasFocus());
    // The arrow key sends focus to the next button and never clicks.
    key(QEvent::KeyPress, Qt::Key_Right, QString());
    EXPECT_TRUE(second->hasFocus());
    // Sent to the second button directly, because the key helper always targets the fixture's
    // button.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(second, &left);
    EXPECT_TRUE(button->hasFocus());
    EXPECT_FALSE(log.contains("Click"));
}

TEST_F(ButtonFixture, FocusFrameFollowsTheFocus)
{
    button->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(pixel(1, 10), 0xE7AE8Cu);
    button->clearFocus();
    QApplication::processEvents();
    EXPECT_NE(pixel(1, 10), 0xE7AE8Cu);
}

TEST_F(ButtonFixture, AccessKeyClicksOnlyWhileEnabled)
{
    button->setCaption(QStringLiteral("&Speichern"));
    EXPECT_EQ(button->shortcut(), QKeySequence::mnemonic(QStringLiteral("&s")));
    // A shortcut event with id 0 sent straight to the button, outside the application's shortcut
    // map.
    QShortcutEvent access(button->shortcut(), 0);
    button->setEnabled(false);
    QApplication::sendEvent(button, &access);
    EXPECT_TRUE(log.isEmpty());
    button->setEnabled(true);
    QApplication::sendEvent(button, &access);
    EXPECT_EQ(log, (Log{"Click"}));

    // A doubled ampersand is a literal one, so this caption has no access key.
    button->setCaption(QStringLiteral("Drag && Drop"));
    EXPECT_TRUE(button->shortcut().isEmpty());
}

TEST_F(ButtonFixture, AccessKeyThroughTheShortcutSystem)
{
    button->setCaption(QStringLiteral("&Weiter"));
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        GTEST_SKIP() << "the platform cannot activate windows";
    // Alt+W goes through the application's shortcut handling instead of a direct event.
    QTest::keyClick(form.get(), Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(log.count("Click"), 1);
}

TEST_F(ButtonFixture, HoveredCustomFaceLeavesTheStoredColoursAlone)
{
    button->setColorScheme(vk::Custom);
    button->setBackColor(0x00FF00);
    button->setBackOver(0x0000FF);
    button->setButtonType(vk::Windows16Bit);
    move(Inside);
    // Hover paints the BackOver colour, while BackColor and the derived face keep the stored
    // green.
    EXPECT_EQ(pixel(30, 11), 0x0000FFu);
    EXPECT_EQ(button->BackColor(), 0x00FF00);
    EXPECT_EQ(button->colors().face, 0x00FF00u);
    leave();
    EXPECT_EQ(pixel(30, 11), 0x00FF00u);
}

TEST_F(ButtonFixture, BoldCaptionOfTheDefaultKdeButtonIsLocal)
{
    button->setCaption(QStringLiteral("Übernehmen"));
    button->setButtonType(vk::KDE2);
    const vk::CaptionLayout before = button->captionLayout();
    const QImage plain = button->surface();
    button->setAmbientDisplayAsDefault(true);
    // The default look draws the caption bold, but neither the FontBold property nor the caption
    // rectangle changes.
    EXPECT_NE(button->surface(), plain); // drawn bold
    EXPECT_FALSE(button->FontBold());
    EXPECT_EQ(button->captionLayout().captionRect, before.captionRect);
    button->setAmbientDisplayAsDefault(false);
    EXPECT_EQ(button->surface(), plain);
}

TEST_F(ButtonFixture, TransparentShowsWhatLiesBelowAndRecapturesAfterResize)
{
    auto *under = new QWidget(form.get());
    under->setAutoFillBackground(true);
    QPalette palette = under->palette();
    palette.setColor(QPalette::Window, QColor(0, 0x80, 0));
    under->setPalette(palette);
    under->setGeometry(0, 50, 240, 70);
    auto *glass = new vkButton(form.get());
    // The glass button spans form rows 40 to 70 and the green widget starts at 50, so its row 5
    // lies over the form and row 20 over green.
    glass->setGeometry(20, 40, 60, 30); // half over the green widget
    glass->setButtonType(vk::Transparent);
    // Lowered so that the green widget lies beneath the glass button.
    under->lower();
    under->show();
    glass->show();
    QApplication::processEvents();
    QImage surface = glass->surface();
    const QColor formColor = form->palette().color(QPalette::Window);
    EXPECT_EQ(QColor(surface.pixel(30, 5)), formColor);
    EXPECT_EQ(QColor(surface.pixel(30, 20)), QColor(0, 0x80, 0));

    button->setButtonType(vk::Transparent); // already shown: captured at once
    EXPECT_EQ(QColor(button->surface().pixel(30, 11)), formColor);

    // At 60 pixels tall, row 55 lies at form row 95, over green, which is only seen if the surface
    // is captured again.
    glass->setGeometry(20, 40, 60, 60);
    QApplication::processEvents();
    surface = glass->surface();
    EXPECT_EQ(QColor(surface.pixel(30, 55)), QColor(0, 0x80, 0));
}

TEST_F(ButtonFixture, ZeroHeightIsNeverDrawn)
{
    auto *flat = new vkButton(form.get());
    // With zero height the surface stays null until the resize gives the button a size.
    flat->setGeometry(0, 0, 75, 0);
    flat->show();
    QApplication::processEvents();
    EXPECT_TRUE(flat->surface().isNull());
    flat->resize(75, 23);
    QApplication::processEvents();
    ASSERT_FALSE(flat->surface().isNull());
    EXPECT_EQ(vk::fromQRgb(flat->surface().pixel(0, 0)), 0xFFFFFFu); // Windows 32-bit: highlight edge
}

TEST_F(ButtonFixture, WindowRegionFollowsLookAndSize)
{
    // The WindowsXP mask leaves out the corner pixels: (1, 0) is outside while (2, 0) is inside.
    EXPECT_FALSE(button->mask().contains(QPoint(1, 0)));
    EXPECT_TRUE(button->mask().contains(QPoint(2, 0)));
    button->resize(100, 30);
    QApplication::processEvents();
    // After the resize to 100×30 the corner cut moves with the size: (99, 28) is out and (98, 28)
    // in.
    EXPECT_FALSE(button->mask().contains(QPoint(99, 28)));
    EXPECT_TRUE(button->mask().contains(QPoint(98, 28)));
    button->setButtonType(vk::Windows32Bit);
    EXPECT_TRUE(button->mask().isEmpty()); // full rectangle: no mask at all
}

} // namespace
