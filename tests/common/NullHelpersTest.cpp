#include "common/NullHelpers.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <gtest/gtest.h>

namespace {

// A recordset field as the data layer gives it: its value is read through the default
// member, which fails while the recordset stands at its end.
class Field : public QObject
{
    Q_OBJECT
public:
    vb::Variant value;
    int failWith = 0;
};

vb::Variant readField(QObject *object)
{
    auto *field = static_cast<Field *>(object);
    if (field->failWith)
        throw vb::Error(field->failWith);
    return field->value;
}

class NullHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override { vb::setObjectValueReader(readField); }
    void TearDown() override { vb::setObjectValueReader(nullptr); }
};

} // namespace

TEST_F(NullHelpersTest, NzGivesTheDefaultForNull)
{
    vb::Variant def(QStringLiteral("d"));
    EXPECT_TRUE(Nz(vb::Variant::null(), def).isIdenticalTo(def));
    EXPECT_TRUE(Nz(vb::Variant(qint32(4)), def).isIdenticalTo(vb::Variant(qint32(4))));
    EXPECT_TRUE(Nz(vb::Variant(), def).isEmpty());

    Field field;
    field.value = vb::Variant::null();
    EXPECT_TRUE(Nz(vb::Variant(&field), def).isIdenticalTo(def));
    field.value = vb::Variant(QStringLiteral("Wert"));
    EXPECT_EQ(vb::CStr(Nz(vb::Variant(&field), def)), QStringLiteral("Wert"));
}

TEST_F(NullHelpersTest, FailedReadsGiveTheDefaultOrANeutralValue)
{
    Field field;
    field.setObjectName(QStringLiteral("Preis"));

    // At the end of the recordset: the default unchanged.
    field.failWith = 3021;
    vb::Variant def(1.5);
    EXPECT_TRUE(Nz(vb::Variant(&field), def).isIdenticalTo(vb::Variant(1.5)));
    EXPECT_TRUE(def.isIdenticalTo(vb::Variant(1.5)));

    // Any other failure: a neutral value of the default's kind, also in the caller's default.
    field.failWith = 13;
    struct Case
    {
        vb::Variant defaultValue;
        vb::Variant neutral;
    };
    const Case cases[] = {
        {vb::Variant(1.5), vb::Variant(QStringLiteral("0"))},
        {vb::Variant(qint16(3)), vb::Variant(QStringLiteral("0"))},
        {vb::Variant(QStringLiteral("x")), vb::Variant(QString())},
        {vb::Variant(true), vb::Variant(QString())},
        {vb::Variant::null(), vb::Variant(QString())},
        {vb::Variant(QDateTime(QDate(2000, 1, 2), QTime(0, 0))), vb::Variant(QDateTime(QDate::currentDate(), QTime(0, 0)))},
    };
    for (const Case &c : cases) {
        vb::Variant d = c.defaultValue;
        EXPECT_TRUE(Nz(vb::Variant(&field), d).isIdenticalTo(c.neutral)) << d.typeName().toStdString();
        EXPECT_TRUE(d.isIdenticalTo(c.neutral));
    }
}

TEST_F(NullHelpersTest, NzTrim)
{
    vb::Variant value = vb::Variant::null();
    vb::Variant def(QStringLiteral("  x "));
    EXPECT_EQ(vb::CStr(NzTrim(value, def)), QStringLiteral("x"));
    EXPECT_EQ(vb::CStr(value), QStringLiteral("  x ")); // the Nz result went back into value
    EXPECT_EQ(vb::CStr(def), QStringLiteral("  x "));

    EXPECT_EQ(vb::CStr(NzTrim(vb::Variant(QStringLiteral("  ")), vb::Variant(QStringLiteral("d")))), QStringLiteral("d"));
    EXPECT_EQ(vb::CStr(NzTrim(vb::Variant(QStringLiteral(" a b ")), vb::Variant(QString()))), QStringLiteral("a b"));
    const vb::Variant number = NzTrim(vb::Variant(qint32(12)), vb::Variant(QString()));
    EXPECT_TRUE(number.isString());
    EXPECT_EQ(number.stringValue(), QStringLiteral("12"));
}

TEST_F(NullHelpersTest, NzTrimSafeFallsBackToTheUntrimmedDefault)
{
    Field field;
    field.failWith = 3021;
    EXPECT_EQ(vb::CStr(NzTrimSafe(vb::Variant(&field), vb::Variant(QStringLiteral(" leer ")))), QStringLiteral("leer"));
    // Null in value and default cannot become text: the default as it is.
    const vb::Variant result = NzTrimSafe(vb::Variant::null(), vb::Variant::null());
    EXPECT_TRUE(result.isNull());
}

#include "NullHelpersTest.moc"
