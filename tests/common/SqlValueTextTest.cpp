/*
 * Checks how common::SQLNumberText and common::FormatFieldValue turn variants into text, running
 * each test twice, once under German and once under English regional settings. The fixture
 * switches the regional settings through a member held for the whole test and resets the date
 * settings before and after, so no test inherits date state from another. SQLNumberText must write
 * a dot as decimal sign in both runs and give "0" for values SQL would not take, while texts are
 * read with the regional signs. Both functions also write into the variants passed in, and the
 * tests check that alongside the results.
 */
#include "common/SqlValueText.h"

#include "common/DateHelpers.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/RegionalSettings.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Pairs an input variant with the exact SQL text expected for it.
struct NumberCase
{
    vb::Variant value;
    const char *sql;
};

// The bool parameter picks German (true) or English (false) regional settings for the fixture.
class SqlValueTextTest : public ::testing::TestWithParam<bool>
{
protected:
    // m_regional is built from GetParam() before the constructor body runs, so the regional
    // settings are already active when the date settings are reset.
    SqlValueTextTest()
        : m_regional(GetParam() ? vb::RegionalSettings::german() : vb::RegionalSettings::english())
    {
        common::ResetDateSettings();
    }
    // The destructor body runs before m_regional is destroyed, so this reset still happens under
    // the test's regional settings.
    ~SqlValueTextTest() override { common::ResetDateSettings(); }

    bool german() const { return GetParam(); }

private:
    vb::ScopedRegionalSettings m_regional;
};

} // namespace

TEST_P(SqlValueTextTest, NumbersUseADotWhateverTheRegionalSettings)
{
    // Currency values come from a scaled integer: 12345678 gives 1234.5678 and -5000 gives -0.5.
    // Negative zero, null, empty variants and text that is no number all give "0".
    const NumberCase numbers[] = {
        {vb::Variant(1234.56), "1234.56"},
        {vb::Variant(-0.5), "-0.5"},
        {vb::Variant(qint32(42)), "42"},
        {vb::Variant::fromCurrencyScaled(12345678), "1234.5678"},
        {vb::Variant::fromCurrencyScaled(-5000), "-0.5"},
        {vb::Variant(0.1f), "0.1"},
        {vb::Variant(-0.0), "0"},
        {vb::Variant::null(), "0"},
        {vb::Variant(QStringLiteral("abc")), "0"},
        {vb::Variant(), "0"},
        // Texts and values that C reads as numbers but SQL does not take.
        {vb::Variant(QStringLiteral("inf")), "0"},
        {vb::Variant(QStringLiteral("nan")), "0"},
        {vb::Variant(QStringLiteral("0x1A")), "0"},
        {vb::Variant(std::numeric_limits<double>::infinity()), "0"},
        {vb::Variant(std::numeric_limits<double>::quiet_NaN()), "0"},
    };
    for (const NumberCase &c : numbers)
        EXPECT_EQ(common::SQLNumberText(c.value), QString::fromUtf8(c.sql)) << vb::CStr(c.value).toStdString();

    // Texts are written with the regional signs.
    const NumberCase texts[] = {
        {vb::Variant(QStringLiteral("1.234,56")), "1234.56"},
        {vb::Variant(QStringLiteral(",5")), "0.5"},
        {vb::Variant(QStringLiteral(" 7 ")), "7"},
    };
    // In English the comma groups thousands and the dot is the decimal sign, the reverse of the
    // German set; a leading decimal sign gains a 0 and outer blanks are dropped.
    const NumberCase englishTexts[] = {
        {vb::Variant(QStringLiteral("1,234.56")), "1234.56"},
        {vb::Variant(QStringLiteral(".5")), "0.5"},
        {vb::Variant(QStringLiteral(" 7 ")), "7"},
    };
    // Each run feeds only the set written in its own regional signs.
    for (const NumberCase &c : german() ? texts : englishTexts)
        EXPECT_EQ(common::SQLNumberText(c.value), QString::fromUtf8(c.sql)) << vb::CStr(c.value).toStdString();

    // A named variable is needed because the call writes back into it.
    vb::Variant null = vb::Variant::null();
    common::SQLNumberText(null);
    EXPECT_EQ(vb::CLng(null), 0); // Null became 0 in the caller's value
}

TEST_P(SqlValueTextTest, FormatFieldValueOfDecimalTypes)
{
    // Each of the four codes this test treats as decimal types gets an empty format and must come
    // back with two decimals and no thousands separator, although the format filled in is
    // "#,##0.00".
    for (int type : {5, 6, 14, 131}) {
        vb::Variant value(1234.5);
        // A fresh empty format is made for each code, since the call fills it in.
        vb::Variant format{QString()};
        EXPECT_EQ(common::FormatFieldValue(value, type, format, true), QStringLiteral("1234.50")) << type;
        EXPECT_EQ(vb::CStr(format), QStringLiteral("#,##0.00"));
        // -0.004 rounds to zero at two decimals and loses its minus sign.
        EXPECT_EQ(common::FormatFieldValue(vb::Variant(-0.004), type, vb::Variant(QString()), true), QStringLiteral("0.00"));
    }
    // A given format is used as it is: 2/3 at three decimals is 0.667.
    EXPECT_EQ(common::FormatFieldValue(vb::Variant(2.0 / 3), 5, vb::Variant(QStringLiteral("0.000")), true), QStringLiteral("0.667"));
    // A text that is no number comes back unchanged.
    EXPECT_EQ(common::FormatFieldValue(vb::Variant(QStringLiteral("kein")), 5, vb::Variant(QString()), true), QStringLiteral("kein"));
    // A number too large for a Double stays as it was written, never "inf".
    EXPECT_EQ(common::FormatFieldValue(vb::Variant(QStringLiteral("1E400")), 5, vb::Variant(QString()), true), QStringLiteral("1E400"));
}

TEST_P(SqlValueTextTest, FormatFieldValueOfOtherTypes)
{
    vb::Variant value(QStringLiteral("  Text "));
    vb::Variant format{QString()};
    // For code 202 the text is trimmed, and the trimmed form is also written back into value.
    EXPECT_EQ(common::FormatFieldValue(value, 202, format, true), QStringLiteral("Text"));
    EXPECT_EQ(vb::CStr(value), QStringLiteral("Text"));
    EXPECT_EQ(common::FormatFieldValue(vb::Variant::null(), 3, vb::Variant(QString()), true), QString());

    // Date types: the trimmed text is the result; value receives the machine or display form.
    vb::Variant date(QDateTime(QDate(2004, 3, 5), QTime(0, 0)));
    const QString result = common::FormatFieldValue(date, 135, format, true);
    // The result equals CStr of the same date, so it follows the regional settings.
    EXPECT_EQ(result, vb::CStr(vb::Variant(QDateTime(QDate(2004, 3, 5), QTime(0, 0)))));
    // With true as the last argument, value receives the regional short date, day 5 and month 3.
    EXPECT_EQ(vb::CStr(date), german() ? QStringLiteral("05.03.2004") : QStringLiteral("03/05/2004"));
    vb::Variant display(QDateTime(QDate(2004, 3, 5), QTime(0, 0)));
    // With false, display receives 05.03.2004 in both runs.
    common::FormatFieldValue(display, 7, format, false);
    EXPECT_EQ(vb::CStr(display), QStringLiteral("05.03.2004"));
}

// The name generator labels the two runs German and English instead of by index.
INSTANTIATE_TEST_SUITE_P(Regional, SqlValueTextTest, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "German" : "English"; });
