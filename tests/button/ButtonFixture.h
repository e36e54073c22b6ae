/*
 * Gives each button test a shown 240×120 form holding one WindowsXP-type vkButton, with the system
 * colours fixed from a grey palette so that pixel checks see known colours. SetUp fixes the
 * palette before the button exists, connects every signal of interest to an entry in log, shows
 * the form and waits for it to be exposed. TearDown destroys the form, and the button with it,
 * before releasing the colours. The mouse, key and leave helpers send events straight to the
 * button instead of going through the window system.
 */
#pragma once

#include "button/ButtonEnums.h"
#include "button/SystemColors.h"
#include "button/vkButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A shown form with one button on it, the button's events written to a log.
class ButtonFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPalette palette;
        palette.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
        palette.setColor(QPalette::ButtonText, QColor(0, 0, 0));
        vk::SystemColors::fix(palette);

        form = std::make_unique<QWidget>();
        form->resize(240, 120);
        button = new vkButton(form.get());
        button->setGeometry(10, 10, 75, 23);
        button->setButtonType(vk::WindowsXP);
        connect(button);
        form->show();
        // If the wait fails, the test stops here before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Drops anything logged while the form was shown, so each expected log starts with the
        // test's own events.
        log.clear();
    }

    void TearDown() override
    {
        // The form owns the button, so resetting it deletes both before the fixed colours are
        // released.
        form.reset();
        vk::SystemColors::release();
    }

    void connect(vkButton *b)
    {
        QObject::connect(b, &vkButton::Click, [this] { log << QStringLiteral("Click"); });
        // The number after Down is the button field of the arguments, which the tests expect as 1
        // for left, 2 for right and 4 for middle.
        QObject::connect(b, &vkButton::MouseDown, [this](vkMouseEventArgs &a) {
            log << QStringLiteral("Down%1").arg(a.Button);
        });
        QObject::connect(b, &vkButton::MouseUp, [this](vkMouseEventArgs &a) {
            log << QStringLiteral("Up%1").arg(a.Button);
        });
        QObject::connect(b, &vkButton::MouseOver, [this] { log << QStringLiteral("Over"); });
        QObject::connect(b, &vkButton::MouseOut, [this] { log << QStringLiteral("Out"); });
        QObject::connect(b, &vkButton::KeyDown, [this](vkKeyEventArgs &a) {
            log << QStringLiteral("KeyDown%1").arg(a.KeyCode);
        });
        QObject::connect(b, &vkButton::KeyUp, [this](vkKeyEventArgs &a) {
            log << QStringLiteral("KeyUp%1").arg(a.KeyCode);
        });
        QObject::connect(b, &vkButton::KeyPress, [this](vkKeyPressEventArgs &a) {
            log << QStringLiteral("KeyPress%1").arg(a.KeyAscii);
        });
    }

    // Mouse events as the window system delivers them to the grabbing button.
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton changed, Qt::MouseButtons held)
    {
        // changed is the button this event is about and held the set still down afterwards; the
        // global position is derived from the button so both positions agree.
        QMouseEvent event(type, pos, button->mapToGlobal(pos), changed, held, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
    void press(Qt::MouseButton b, QPoint pos = Inside) { mouse(QEvent::MouseButtonPress, pos, b, b); }
    // After a release no button is held any more, hence NoButton.
    void release(Qt::MouseButton b, QPoint pos = Inside) { mouse(QEvent::MouseButtonRelease, pos, b, Qt::NoButton); }
    void move(QPoint pos, Qt::MouseButtons held = Qt::NoButton) { mouse(QEvent::MouseMove, pos, Qt::NoButton, held); }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(button, &event);
    }
    void key(QEvent::Type type, Qt::Key k, const QString &text, bool autoRepeat = false)
    {
        QKeyEvent event(type, k, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(button, &event);
    }

    // Reads the button's own rendered surface, not the screen, and converts it to the stored Rgb
    // byte order.
    vk::Rgb pixel(int x, int y) const { return vk::fromQRgb(button->surface().pixel(x, y)); }

    // Inside lies within the 75×23 button and Outside beyond it, both given in button coordinates.
    static constexpr QPoint Inside{30, 11};
    static constexpr QPoint Outside{150, 60};

    std::unique_ptr<QWidget> form;
    vkButton *button = nullptr;
    QStringList log;
};
