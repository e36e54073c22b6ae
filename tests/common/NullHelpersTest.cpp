/*
 * Checks Nz, NzTrim and NzTrimSafe on plain variants and on a recordset field object, whose value
 * is read through its default member. The fixture builds a one-field recordset and can leave it on
 * a row, at its end or closed. At the end, Nz returns the default unchanged. A closed recordset
 * makes Nz return a neutral value of the default's kind and write it into the default as well.
 */
#include "common/NullHelpers.h"

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// A recordset field as the data layer gives it; its value is read through its default
// member, which fails while the recordset stands at its end or is closed.
class NullHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The field must be appended before Open, and the "Value" assertion shows the field object
        // really has the default member Nz reads.
        m_records.fields()->Append(QStringLiteral("Preis"), ado::adVarWChar, 50);
        m_records.Open();
        ASSERT_TRUE(com::hasMember(field(), u"Value"));
    }

    // The field on a row that holds value.
    vb::Variant fieldHolding(const vb::Variant &value)
    {
        // AddNew, then setting the value, then Update stores the row, and the recordset stays on
        // it. The variant wraps the field object, not its value.
        m_records.AddNew();
        field()->setValue(value);
        m_records.Update();
        return vb::Variant(field());
    }
    vb::Variant fieldAtTheEnd()
    {
        // MoveNext past the last row leaves the recordset at its end, where reading the field's
        // value fails.
        m_records.MoveLast();
        m_records.MoveNext();
        return vb::Variant(field());
    }
    vb::Variant fieldOfAClosedRecordset()
    {
        m_records.Close();
        return vb::Variant(field());
    }

private:
    // Field 0 is the recordset's only field.
    ado::Field *field() const { return m_records.fields()->Item(vb::Variant(qint32(0))); }

    ado::Recordset m_records;
};

} // namespace

TEST_F(NullHelpersTest, NzGivesTheDefaultForNull)
{
    vb::Variant def(QStringLiteral("d"));
    EXPECT_TRUE(common::Nz(vb::Variant::null(), def).isIdenticalTo(def));
    EXPECT_TRUE(common::Nz(vb::Variant(qint32(4)), def).isIdenticalTo(vb::Variant(qint32(4))));
    // An Empty variant is not Null, so Nz returns it instead of the default.
    EXPECT_TRUE(common::Nz(vb::Variant(), def).isEmpty());

    EXPECT_TRUE(common::Nz(fieldHolding(vb::Variant::null()), def).isIdenticalTo(def));
    EXPECT_EQ(vb::CStr(common::Nz(fieldHolding(vb::Variant(QStringLiteral("Wert"))), def)), QStringLiteral("Wert"));
}

TEST_F(NullHelpersTest, AtTheEndOfTheRecordsetTheDefaultStaysAsItIs)
{
    fieldHolding(vb::Variant(QStringLiteral("Wert")));
    const vb::Variant field = fieldAtTheEnd();
    vb::Variant def(1.5);
    EXPECT_TRUE(common::Nz(field, def).isIdenticalTo(vb::Variant(1.5)));
    EXPECT_TRUE(def.isIdenticalTo(vb::Variant(1.5)));
    // NzTrimSafe falls back to the default and trims it, giving "leer".
    EXPECT_EQ(vb::CStr(common::NzTrimSafe(field, vb::Variant(QStringLiteral(" leer ")))), QStringLiteral("leer"));
}

TEST_F(NullHelpersTest, OtherFailedReadsGiveANeutralValueOfTheDefaultsKind)
{
    const vb::Variant field = fieldOfAClosedRecordset();
    struct Case
    {
        vb::Variant defaultValue;
        vb::Variant neutral;
    };
    // Numeric defaults give the text "0", text, Boolean and Null defaults give an empty string,
    // and a date default gives today at midnight.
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
        EXPECT_TRUE(common::Nz(field, d).isIdenticalTo(c.neutral)) << d.typeName().toStdString();
        // The default is passed by reference and is overwritten with the neutral value.
        EXPECT_TRUE(d.isIdenticalTo(c.neutral));
    }
}

TEST_F(NullHelpersTest, NzTrim)
{
    vb::Variant value = vb::Variant::null();
    vb::Variant def(QStringLiteral("  x "));
    EXPECT_EQ(vb::CStr(common::NzTrim(value, def)), QStringLiteral("x"));
    EXPECT_EQ(vb::CStr(value), QStringLiteral("  x ")); // the Nz result went back into value
    EXPECT_EQ(vb::CStr(def), QStringLiteral("  x "));

    // Text that trims to nothing is replaced by the default.
    EXPECT_EQ(vb::CStr(common::NzTrim(vb::Variant(QStringLiteral("  ")), vb::Variant(QStringLiteral("d")))), QStringLiteral("d"));
    EXPECT_EQ(vb::CStr(common::NzTrim(vb::Variant(QStringLiteral(" a b ")), vb::Variant(QString()))), QStringLiteral("a b"));
    // A number is turned into its text before trimming, so the result is a string.
    const vb::Variant number = common::NzTrim(vb::Variant(qint32(12)), vb::Variant(QString()));
    EXPECT_TRUE(number.isString());
    EXPECT_EQ(number.stringValue(), QStringLiteral("12"));
}

TEST_F(NullHelpersTest, NzTrimSafeFallsBackToTheUntrimmedDefault)
{
    // Null in value and default cannot become text: the default as it is.
    const vb::Variant result = common::NzTrimSafe(vb::Variant::null(), vb::Variant::null());
    EXPECT_TRUE(result.isNull());
}
