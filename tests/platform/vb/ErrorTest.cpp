/*
 * Checks the standard VB runtime error texts looked up by number, and the description, what() text
 * and source of the Error exception. Also checks PendingError, a shared slot that records an error
 * set from a caught exception and is emptied by clear.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/vb/Error.h"

using namespace vb;

namespace {

TEST(VbError, StandardTexts)
{
    EXPECT_EQ(standardErrorText(13), QStringLiteral("Type mismatch"));
    EXPECT_EQ(standardErrorText(457), QStringLiteral("This key is already associated with an element of this collection"));
    // A number with no standard text, such as 12345, gets the generic text.
    EXPECT_EQ(standardErrorText(12345), QStringLiteral("Unknown runtime error"));
    const Error e(94);
    EXPECT_EQ(e.description(), QStringLiteral("Invalid use of Null"));
    // what() joins the number and the description with a space.
    EXPECT_STREQ(e.what(), "94 Invalid use of Null");
    EXPECT_EQ(e.withSource(QStringLiteral("drConverter")).source(), QStringLiteral("drConverter"));
}

class PendingErrorTest : public testing::Test
{
protected:
    // PendingError is used through static calls, so TearDown empties it to keep one test's error
    // from showing in the next.
    void TearDown() override { PendingError::clear(); }
};

TEST_F(PendingErrorTest, SetFromCaughtExceptions)
{
    EXPECT_FALSE(PendingError::isSet());
    PendingError::set(Error(13, QStringLiteral("Typen unverträglich"), QStringLiteral("drConverter")));
    EXPECT_EQ(PendingError::current(), (ErrorInfo{13, QStringLiteral("Typen unverträglich"), QStringLiteral("drConverter")}));

    // Through the std::exception overload a VB error keeps its number.
    const std::exception &asStd = Error(438);
    // set sees only a std::exception reference here and still recovers 438, so it tells an Error
    // apart from other standard exceptions.
    PendingError::set(asStd);
    EXPECT_EQ(PendingError::current().number, 438);

    // Other standard exceptions map to fixed numbers: 51 with the what() text as the description,
    // and 7 for bad_alloc.
    PendingError::set(std::runtime_error("disk on fire"));
    EXPECT_EQ(PendingError::current().number, 51);
    EXPECT_EQ(PendingError::current().description, QStringLiteral("disk on fire"));

    PendingError::set(std::bad_alloc());
    EXPECT_EQ(PendingError::current().number, 7);

    PendingError::clear();
    EXPECT_FALSE(PendingError::isSet());
    // Once cleared, current() gives an empty description.
    EXPECT_EQ(PendingError::current().description, QString());
}

} // namespace
