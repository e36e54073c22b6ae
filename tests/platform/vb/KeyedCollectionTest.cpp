/*
 * Tests KeyedCollection<QString>, a list of items with optional keys. Positions start at 1, and
 * keys match regardless of case. A Variant index is taken as a position when it holds a number and
 * as a key when it holds text. Misuse throws Error with VB numbers. The fixture adds three keyed
 * items before each test, and errorOf turns a thrown Error into its number.
 */
#include <gtest/gtest.h>

#include "platform/vb/KeyedCollection.h"

using namespace vb;

namespace {

// Returns 0 when f throws nothing. Exceptions other than Error pass through and fail the test.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.number();
    }
    return 0;
}

class KeyedCollectionTest : public testing::Test
{
protected:
    // "a", "b", "c" under the keys "K1".."K3"
    void SetUp() override
    {
        c.add(QStringLiteral("a"), QStringLiteral("K1"));
        c.add(QStringLiteral("b"), QStringLiteral("K2"));
        c.add(QStringLiteral("c"), QStringLiteral("K3"));
    }

    // Joins the items in iteration order, so a text such as "ac" shows both the contents and their
    // order after a change.
    QString order() const
    {
        QString s;
        for (const QString &item : c)
            s += item;
        return s;
    }

    KeyedCollection<QString> c;
};

TEST_F(KeyedCollectionTest, ItemByPositionAndCaseInsensitiveKey)
{
    EXPECT_EQ(c.count(), 3);
    EXPECT_EQ(c.item(1), QStringLiteral("a"));
    EXPECT_EQ(c.item(QStringLiteral("k2")), QStringLiteral("b"));
    EXPECT_EQ(c.item(Variant("K3")), QStringLiteral("c"));
    // A numeric Variant, even a Double, is taken as a position, not as a key.
    EXPECT_EQ(c.item(Variant(2.0)), QStringLiteral("b"));
    EXPECT_EQ(c.keyAt(3), QStringLiteral("K3"));
}

TEST_F(KeyedCollectionTest, VbErrors)
{
    // Position 0 and one past the count give 9. An unknown key, a Null index, and giving both a
    // before and an after give 5. A key that differs from K1 only in case gives 457. A before
    // position past the end gives 9.
    EXPECT_EQ(errorOf([&] { c.item(0); }), 9);
    EXPECT_EQ(errorOf([&] { c.item(4); }), 9);
    EXPECT_EQ(errorOf([&] { c.item(QStringLiteral("nope")); }), 5);
    EXPECT_EQ(errorOf([&] { c.remove(QStringLiteral("nope")); }), 5);
    EXPECT_EQ(errorOf([&] { c.item(Variant::null()); }), 5);
    EXPECT_EQ(errorOf([&] { c.add(QStringLiteral("d"), QStringLiteral("k1")); }), 457);
    EXPECT_EQ(errorOf([&] { c.add(QStringLiteral("d"), QString(), Variant(qint32(1)), Variant(qint32(2))); }), 5);
    EXPECT_EQ(errorOf([&] { c.add(QStringLiteral("d"), QString(), Variant(qint32(9)), Variant()); }), 9);
    EXPECT_EQ(c.count(), 3) << "a failed Add adds nothing";
}

TEST_F(KeyedCollectionTest, PositionsAfterRemoveAndInsert)
{
    // Removing position 2 moves "c" down to position 2 and frees the key K2.
    EXPECT_EQ(c.remove(2), QStringLiteral("b"));
    EXPECT_EQ(order(), QStringLiteral("ac"));
    EXPECT_EQ(c.item(2), QStringLiteral("c"));
    EXPECT_FALSE(c.containsKey(QStringLiteral("K2")));

    c.add(QStringLiteral("x"), QStringLiteral("X"), Variant(qint32(1)), Variant());      // before 1
    c.add(QStringLiteral("y"), QString(), Variant(), Variant("k1"));                    // after "a"
    c.add(QStringLiteral("z"), QString(), Variant(), Variant(qint32(4)));               // after the last
    EXPECT_EQ(order(), QStringLiteral("xaycz"));
    EXPECT_EQ(c.item(QStringLiteral("x")), QStringLiteral("x"));
    // Items added without a key, like "y" at position 3, report an empty key.
    EXPECT_EQ(c.keyAt(3), QString());

    // The key freed by Remove can be used again.
    c.add(QStringLiteral("b2"), QStringLiteral("K2"));
    EXPECT_EQ(c.item(QStringLiteral("K2")), QStringLiteral("b2"));
    // Removing by a text Variant finds the item by key and returns it.
    EXPECT_EQ(c.remove(Variant("K1")), QStringLiteral("a"));
    EXPECT_EQ(errorOf([&] { c.item(QStringLiteral("K1")); }), 5);
}

} // namespace
