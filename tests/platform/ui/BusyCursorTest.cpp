/*
 * Checks that BusyCursor shows the wait cursor and clears the application override cursor as
 * scopes end, even when an exception leaves the scope. It also checks that setBusyPointer works as
 * an on/off switch, not a counter.
 */
#include "platform/ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace ui;

namespace {
bool waitCursorShown()
{
    return QGuiApplication::overrideCursor()
        && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}
} // namespace

TEST(BusyCursor, RestoredAfterExceptionAndWhenNested)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        BusyCursor outer;
        {
            BusyCursor inner;
            EXPECT_TRUE(waitCursorShown());
        }
        EXPECT_TRUE(waitCursorShown());
        // Unwinding the try block destroys outer, which must remove the last override cursor.
        throw std::runtime_error("abgebrochen");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, BusyPointerStateIsNotAStack)
{
    setBusyPointer(true);
    setBusyPointer(true);
    EXPECT_TRUE(waitCursorShown());
    // A single false clears the cursor even after two calls with true.
    setBusyPointer(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Turning it off again when nothing is shown must leave the state off.
    setBusyPointer(false);
    EXPECT_FALSE(busyPointerShown());
}
