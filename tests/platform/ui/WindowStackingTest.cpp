/*
 * Checks that setStaysOnTop switches a shown window's stay-on-top state, as read back by
 * staysOnTop, without moving, resizing or hiding it, and returns false for a null window.
 */
#include "platform/ui/WindowStacking.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace ui;

TEST(WindowStacking, SwitchesTopmostKeepingGeometryAndVisibility)
{
    QWidget window;
    window.setGeometry(40, 50, 200, 120);
    window.show();
    const QRect before = window.geometry();

    EXPECT_TRUE(setStaysOnTop(&window, true));
    EXPECT_TRUE(staysOnTop(&window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), before);

    EXPECT_TRUE(setStaysOnTop(&window, false));
    EXPECT_FALSE(staysOnTop(&window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(setStaysOnTop(nullptr, true));
}
