/*
 * Tests the registry that maps ProgIDs to factory functions: registering, case-insensitive lookup,
 * creating and removing a class, and the error raised when a ProgID is unknown or its factory
 * gives no object. Each test unregisters what it registered, so later tests find the registry as
 * it was.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <memory>

#include "platform/com/ClassFactory.h"
#include "platform/vb/Error.h"

namespace {

TEST(ClassFactory, CreatesByProgIdIgnoringCase)
{
    com::registerClass(QStringLiteral("Test.Thing"), [] {
        auto *object = new QObject;
        object->setObjectName(QStringLiteral("thing"));
        return object;
    });
    EXPECT_TRUE(com::isClassRegistered(QStringLiteral("TEST.THING")));
    EXPECT_TRUE(com::registeredClasses().contains(QStringLiteral("Test.Thing")));
    // Lookup ignores case, and each call runs the factory again, so the two objects differ and
    // each unique_ptr owns its own object.
    std::unique_ptr<QObject> object(com::createObject(QStringLiteral("test.thing")));
    EXPECT_EQ(object->objectName(), QStringLiteral("thing"));
    std::unique_ptr<QObject> second(com::createObject(QStringLiteral("Test.Thing")));
    EXPECT_NE(object.get(), second.get());

    com::unregisterClass(QStringLiteral("Test.Thing"));
    EXPECT_FALSE(com::isClassRegistered(QStringLiteral("Test.Thing")));
}

TEST(ClassFactory, UnknownProgIdRaises429NamingIt)
{
    try {
        com::createObject(QStringLiteral("No.Such"));
        FAIL();
    } catch (const vb::Error &e) {
        EXPECT_EQ(e.number(), 429);
        EXPECT_TRUE(e.description().contains(QStringLiteral("No.Such")));
    }
    // A factory that returns null also counts as a failure and throws instead of handing back
    // null.
    com::registerClass(QStringLiteral("Test.Nothing"), [] { return static_cast<QObject *>(nullptr); });
    EXPECT_THROW(com::createObject(QStringLiteral("Test.Nothing")), vb::Error);
    com::unregisterClass(QStringLiteral("Test.Nothing"));
}

} // namespace
