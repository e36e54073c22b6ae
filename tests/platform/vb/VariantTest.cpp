/*
 * Tests of the Variant value and its Array. They cover the subtype each kind of value reports, how
 * an object reference reads once its QObject is gone, and arrays that share data until written,
 * with their bounds and ReDim. They also cover conversion to and from QVariant, including the
 * bound on nesting depth. Errors are checked by the number a vb::Error carries, through catch
 * blocks or errorOf. The printer header makes failed comparisons show a value's subtype and text.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <memory>

#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/vb/VariantTestPrinter.h"
#include "support/VbErrorOf.h"

using namespace vb;

namespace {

TEST(VariantValue, IsSmallAndNumbersNeedNoHeap)
{
    // The size bound keeps a Variant small enough to pass by value, and a copied number must still
    // compare identical to its source.
    EXPECT_LE(sizeof(Variant), 32u);
    const Variant a(qint32(5));
    Variant b = a;
    EXPECT_TRUE(b.isIdenticalTo(a));
}

TEST(VariantValue, VarTypeAndTypeName)
{
    // Each case pairs a value with the VarType number and the TypeName text expected of it.
    struct Case { Variant value; int varType; const char *typeName; };
    QObject object;
    object.setObjectName(QStringLiteral("x"));
    // An object reports its class name, Nothing shares vbObject but is named "Nothing", Missing
    // reads as vbError, and an array adds vbArray to its element type, here vbVariant named
    // "Variant()".
    const Case cases[] = {
        {Variant(), vbEmpty, "Empty"},
        {Variant::null(), vbNull, "Null"},
        {Variant(qint16(1)), vbInteger, "Integer"},
        {Variant(qint32(1)), vbLong, "Long"},
        {Variant(1.0f), vbSingle, "Single"},
        {Variant(1.0), vbDouble, "Double"},
        {Variant(Currency{1}), vbCurrency, "Currency"},
        {Variant::fromDate(1), vbDate, "Date"},
        {Variant("a"), vbString, "String"},
        {Variant(&object), vbObject, "QObject"},
        {Variant::nothing(), vbObject, "Nothing"},
        {Variant::missing(), vbError, "Error"},
        {Variant(true), vbBoolean, "Boolean"},
        {Variant(quint8(1)), vbByte, "Byte"},
        {Variant(Array({2})), vbArray | vbVariant, "Variant()"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.varType(), c.varType) << c.typeName;
        EXPECT_EQ(c.value.typeName(), QString::fromLatin1(c.typeName));
    }
}

// The Variant does not own the object: after reset deletes it, the value keeps the object subtype
// but reads as Nothing and yields a null pointer.
TEST(VariantValue, DeletedObjectReadsAsNothing)
{
    auto object = std::make_unique<QObject>();
    const Variant v(object.get());
    EXPECT_FALSE(v.isNothing());
    object.reset();
    EXPECT_TRUE(v.isObject());
    EXPECT_TRUE(v.isNothing());
    EXPECT_EQ(v.objectValue(), nullptr);
}

TEST(VariantArray, CopyIsIndependentOfTheOriginal)
{
    Variant original(Array({2}));
    original.arrayRef().at({0}) = Variant("a");
    Variant copy = original;
    // The copy shares the original's data until it writes; the write through arrayRef separates
    // the two, so the original still holds "a".
    EXPECT_TRUE(copy.arrayValue().sharesDataWith(original.arrayValue()));
    copy.arrayRef().at({0}) = Variant("b");
    EXPECT_EQ(original.arrayValue().at({0}).stringValue(), QStringLiteral("a"));
    EXPECT_EQ(copy.arrayValue().at({0}).stringValue(), QStringLiteral("b"));
}

TEST(VariantArray, MultiDimensionalIndexingAndBounds)
{
    // Each bound given is an upper bound over a lower bound of 0, so {2, 3} gives 3 rows of 4, 12
    // elements; dimensions are numbered from 1.
    Array a({2, 3});   // 3 x 4
    EXPECT_EQ(a.dimensions(), 2);
    EXPECT_EQ(a.size(), 12);
    EXPECT_EQ(a.upperBound(1), 2);
    EXPECT_EQ(a.upperBound(2), 3);
    EXPECT_EQ(a.lowerBound(2), 0);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 3; ++j)
            a.at({i, j}) = Variant(qint32(i * 10 + j));
    EXPECT_EQ(a.at({2, 3}).longValue(), 23);
    EXPECT_EQ(a.at({1, 0}).longValue(), 10);
    // An index past its bound, too few indices, or a dimension number past the count all raise
    // Error.
    EXPECT_THROW(a.at({3, 0}), Error);
    EXPECT_THROW(a.at({0}), Error);
    EXPECT_THROW(a.upperBound(3), Error);
    try {
        a.at({0, -1});
        FAIL();
    } catch (const Error &e) {
        // A negative index raises error number 9.
        EXPECT_EQ(e.number(), 9);
    }
}

// With preserve, elements whose indices still fit keep their values: growing the last bound from 1
// to 3 adds Empty elements, and shrinking it to 0 drops index 1.
TEST(VariantArray, RedimPreserveKeepsElementsOfTheLastDimension)
{
    Array a({1, 1});
    a.at({0, 0}) = Variant(qint32(1));
    a.at({1, 1}) = Variant(qint32(4));
    a.redim({1, 3}, true);
    EXPECT_EQ(a.at({0, 0}).longValue(), 1);
    EXPECT_EQ(a.at({1, 1}).longValue(), 4);
    EXPECT_TRUE(a.at({1, 3}).isEmpty());
    a.redim({1, 0}, true);
    EXPECT_EQ(a.at({0, 0}).longValue(), 1);
    EXPECT_THROW(a.at({1, 1}), Error);

    try {
        // With preserve, changing any bound but the last raises error number 9.
        a.redim({2, 0}, true);   // only the last dimension may change
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.number(), 9);
    }
    // Without preserve, the dimension count may change and every element starts out Empty.
    a.redim({4}, false);
    EXPECT_EQ(a.dimensions(), 1);
    EXPECT_TRUE(a.at({0}).isEmpty());

    Array fixed({3});
    fixed.setFixed(true);
    try {
        fixed.redim({5}, true);
        FAIL();
    } catch (const Error &e) {
        // A fixed array refuses redim with error number 10.
        EXPECT_EQ(e.number(), 10);
    }
}

// An Array made without bounds has no dimensions, and asking any bound raises Error. An upper
// bound of -1 makes an empty array of size 0, while -2 is rejected.
TEST(VariantArray, EmptyAndUndimensioned)
{
    Array undimensioned;
    EXPECT_EQ(undimensioned.dimensions(), 0);
    EXPECT_THROW(undimensioned.upperBound(1), Error);
    Array empty({-1});
    EXPECT_EQ(empty.upperBound(1), -1);
    EXPECT_EQ(empty.size(), 0);
    EXPECT_THROW(Array({-2}), Error);
}

TEST(VariantQVariant, RoundTrips)
{
    QObject object;
    const Variant values[] = {
        Variant(), Variant::null(), Variant(true), Variant(quint8(200)), Variant(qint16(-5)),
        Variant(qint32(70000)), Variant(1.5f), Variant(2.25), Variant("text"), Variant(&object),
        Variant::fromDate(37621.5), Variant::missing(),
    };
    // Each value goes to QVariant and back and must come out identical, object references and
    // Missing included.
    for (const Variant &v : values)
        EXPECT_TRUE(Variant::fromQVariant(v.toQVariant()).isIdenticalTo(v)) << v.typeName().toStdString();
}

TEST(VariantQVariant, FromQtTypes)
{
    // A null QVariant becomes Null, not a zero. A qlonglong that fits 32 bits becomes Long, while
    // 1 << 40 becomes Double. QDate 2002-12-31 becomes serial 37621, and 18:00 becomes 0.75 of a
    // day (18 / 24).
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QMetaType::fromType<int>())).isNull());
    EXPECT_TRUE(Variant::fromQVariant(QVariant(qlonglong(5))).isIdenticalTo(Variant(qint32(5))));
    EXPECT_TRUE(Variant::fromQVariant(QVariant(qlonglong(1) << 40)).isIdenticalTo(Variant(double(qlonglong(1) << 40))));
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QDate(2002, 12, 31))).isIdenticalTo(Variant::fromDate(37621)));
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QTime(18, 0))).isIdenticalTo(Variant::fromDate(0.75)));
    // An invalid QDateTime becomes Null, while a valid date in the year 50 raises Error.
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QDateTime())).isNull()) << "an unreadable date is no value";
    EXPECT_THROW(Variant::fromQVariant(QVariant(QDateTime(QDate(50, 1, 1), QTime(0, 0)))), Error);

    // A QByteArray becomes an array of Byte and converts back to the same bytes.
    const Variant bytes = Variant::fromQVariant(QVariant(QByteArray("\x01\xff", 2)));
    EXPECT_EQ(bytes.varType(), vbArray | vbByte);
    EXPECT_EQ(bytes.arrayValue().at({1}).byteValue(), 255);
    EXPECT_EQ(bytes.toQVariant().toByteArray(), QByteArray("\x01\xff", 2));

    // A QStringList becomes a one-dimensional array: two strings give an upper bound of 1.
    const Variant list = Variant::fromQVariant(QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.arrayValue().upperBound(), 1);
    EXPECT_EQ(list.arrayValue().at({1}).stringValue(), QStringLiteral("b"));
}

TEST(VariantQVariant, ArraysBecomeNestedListsFirstIndexOutermost)
{
    // Bounds {1, 2} give 2 outer lists of 3 each; the first index picks the outer list.
    Array a({1, 2});
    a.at({1, 2}) = Variant("x");
    a.at({0, 1}) = Variant(qint32(7));
    const QVariantList rows = Variant(a).toQVariant().toList();
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows.at(1).toList().size(), 3);
    EXPECT_EQ(rows.at(1).toList().at(2).toString(), QStringLiteral("x"));
    EXPECT_EQ(rows.at(0).toList().at(1).toInt(), 7);
}

TEST(VariantQVariant, CarriesItselfThroughQVariant)
{
    // Variant is registered as a Qt metatype under "vb::Variant", so a QVariant carrying one
    // converts back intact, currency included.
    const QVariant carried = QVariant::fromValue(Variant(Currency{12345}));
    EXPECT_TRUE(Variant::fromQVariant(carried).isIdenticalTo(Variant(Currency{12345})));
    EXPECT_EQ(QMetaType::fromName("vb::Variant"), QMetaType::fromType<Variant>());
}

// An array holding an array, and so on, `levels` deep around a text.
Variant nested(int levels)
{
    Variant value(QStringLiteral("innen"));
    // Each pass wraps the value so far as the one element of a new array, so levels passes give
    // that many arrays around the text.
    for (int i = 0; i < levels; ++i) {
        Array outer({0});
        outer.at({0}) = std::move(value);
        value = Variant(std::move(outer));
    }
    return value;
}

// The QVariantList counterpart of nested: levels lists, one inside the other, around the text.
QVariant nestedList(int levels)
{
    QVariant value(QStringLiteral("innen"));
    for (int i = 0; i < levels; ++i)
        value = QVariantList{value};
    return value;
}

// Arrays in arrays convert up to a bound of nesting and fail with error 28 past it, before
// the stack runs out; values far deeper still compare and go without a crash.
TEST(VariantNesting, DeepArraysFailToConvertAndCompareUnequal)
{
    // Exactly MaxNesting levels convert both ways; one level more raises OutOfStackSpace instead
    // of overrunning the stack.
    EXPECT_TRUE(Variant(nested(Variant::MaxNesting)).toQVariant().isValid());
    EXPECT_TRUE(Variant::fromQVariant(nestedList(Variant::MaxNesting)).isArray());
    const Variant tooDeep = nested(Variant::MaxNesting + 1);
    EXPECT_EQ(errorOf([&] { tooDeep.toQVariant(); }), int(OutOfStackSpace));
    EXPECT_EQ(errorOf([&] { Variant::fromQVariant(nestedList(Variant::MaxNesting + 1)); }), int(OutOfStackSpace));

    // At 200000 levels conversion still fails with the same error. Comparing two such chains built
    // apart gives false rather than crashing, a value is identical to itself, and equal shallow
    // chains compare identical.
    const Variant deep = nested(200000);
    EXPECT_EQ(errorOf([&] { deep.toQVariant(); }), int(OutOfStackSpace));
    EXPECT_FALSE(deep.isIdenticalTo(nested(200000)));
    EXPECT_TRUE(deep.isIdenticalTo(deep));
    EXPECT_TRUE(nested(10).isIdenticalTo(nested(10)));
}

} // namespace
