/*
 * Checks the common date helpers. ToLocalDate turns date values and date texts into the machine's
 * local date pattern, and ToDisplayDate turns them into the dotted day-month-year form shown for
 * both machines here. InitDateSettings takes the regional settings once, optionally with a given
 * pattern in place of the machine's. The fixture therefore installs settings through
 * ScopedRegionalSettings and resets the taken state around each case.
 */
#include "common/DateHelpers.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <optional>

namespace {

vb::Variant dateValue(int year, int month, int day)
{
    return vb::Variant(QDateTime(QDate(year, month, day), QTime(0, 0)));
}

// The machine's settings are taken once per process; each case starts afresh.
class DateHelpersTest : public ::testing::Test
{
protected:
    // emplace destroys any earlier scoped settings before installing the new ones, so a test may
    // call use twice. ResetDateSettings must come before InitDateSettings, because a later Init
    // keeps settings already taken.
    void use(const vb::RegionalSettings &settings, const QString &fmt = QString())
    {
        m_regional.emplace(settings);
        common::ResetDateSettings();
        common::InitDateSettings(fmt);
    }
    // The date settings are reset while the test's regional settings are still installed, and only
    // then is the scoped settings object destroyed.
    void TearDown() override
    {
        common::ResetDateSettings();
        m_regional.reset();
    }

private:
    std::optional<vb::ScopedRegionalSettings> m_regional;
};

} // namespace

// Day and month are padded to two digits, so "5.3.2004" becomes "05.03.2004". DecimalPointIsDot
// gives 0 here and 1 for the English settings.
TEST_F(DateHelpersTest, DayFirstMachine)
{
    use(vb::RegionalSettings::german());
    EXPECT_EQ(common::CurrentDateSettings().machinePattern, QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(common::CurrentDateSettings().machineSeparator, QStringLiteral("."));
    EXPECT_EQ(common::ToLocalDate(dateValue(2004, 3, 5)), QStringLiteral("05.03.2004"));
    EXPECT_EQ(common::ToDisplayDate(dateValue(2004, 3, 5)), QStringLiteral("05.03.2004"));
    EXPECT_EQ(common::ToLocalDate(vb::Variant(QStringLiteral("5.3.2004"))), QStringLiteral("05.03.2004"));
    EXPECT_EQ(common::DecimalPointIsDot(), 0);
}

// The local form puts the month first, while the display form stays day first. The short dotted
// texts show that one-digit parts are padded and the two-digit year 04 becomes 2004.
TEST_F(DateHelpersTest, MonthFirstMachine)
{
    use(vb::RegionalSettings::english());
    EXPECT_EQ(common::CurrentDateSettings().machinePattern, QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(common::ToLocalDate(dateValue(2004, 3, 5)), QStringLiteral("03/05/2004"));
    EXPECT_EQ(common::ToDisplayDate(dateValue(2004, 3, 5)), QStringLiteral("05.03.2004"));
    EXPECT_EQ(common::DecimalPointIsDot(), 1);
    // On a machine with "." as decimal sign, a dotted text is the display form.
    vb::Variant dotted(QStringLiteral("05.03.2004"));
    EXPECT_EQ(common::ToLocalDate(dotted), QStringLiteral("03/05/2004"));
    EXPECT_EQ(vb::CStr(dotted), QStringLiteral("03/05/2004"));
    const std::pair<const char *, const char *> shortForms[] = {
        {"5.3.2004", "03/05/2004"}, {"15.3.2004", "03/15/2004"}, {"5.11.2004", "11/05/2004"}, {"05.03.04", "03/05/2004"},
    };
    for (const auto &[text, local] : shortForms)
        EXPECT_EQ(common::ToLocalDate(vb::Variant(QString::fromUtf8(text))), QString::fromUtf8(local)) << text;
    // A text longer than 10 characters goes through ToLocalDate first.
    vb::Variant withTime(QStringLiteral("3/5/2004 10:30:00"));
    EXPECT_EQ(common::ToDisplayDate(withTime), QStringLiteral("05.03.2004"));
    EXPECT_EQ(vb::CStr(withTime), QStringLiteral("03/05/2004"));
    // The German name tables are used where the decimal sign is ".".
    EXPECT_EQ(common::CurrentDateSettings().weekdayNames.value(0), QStringLiteral("Montag"));
}

// Years below 1000 are padded with zeros, so year 105 prints as "0105".
TEST_F(DateHelpersTest, YearsAlwaysHaveFourDigits)
{
    use(vb::RegionalSettings::german());
    EXPECT_EQ(common::ToLocalDate(dateValue(105, 1, 2)), QStringLiteral("02.01.0105"));
    EXPECT_EQ(common::ToLocalDate(dateValue(999, 12, 31)), QStringLiteral("31.12.0999"));
    EXPECT_EQ(common::ToDisplayDate(dateValue(999, 12, 31)), QStringLiteral("31.12.0999"));
    EXPECT_EQ(common::ToLocalDate(dateValue(9999, 12, 31)), QStringLiteral("31.12.9999"));
}

// With a year-first order, neither helper has a layout and both return an empty string. Empty,
// non-date and null values give an empty local date, but ToDisplayDate throws vb::Error on null.
TEST_F(DateHelpersTest, UnknownOrderAndBadValues)
{
    vb::RegionalSettings iso = vb::RegionalSettings::german();
    iso.dateOrder = vb::RegionalSettings::YMD;
    iso.dateSeparator = u'-';
    use(iso);
    EXPECT_EQ(common::ToLocalDate(dateValue(2004, 3, 5)), QString());
    EXPECT_EQ(common::ToDisplayDate(dateValue(2004, 3, 5)), QString());

    use(vb::RegionalSettings::german());
    EXPECT_EQ(common::ToLocalDate(vb::Variant()), QString());
    EXPECT_EQ(common::ToLocalDate(vb::Variant(QStringLiteral("kein Datum"))), QString());
    EXPECT_EQ(common::ToLocalDate(vb::Variant::null()), QString());
    EXPECT_THROW(common::ToDisplayDate(vb::Variant::null()), vb::Error);
}

// The English settings installed after use() are ignored by the second InitDateSettings, because
// nothing reset the German settings already taken.
TEST_F(DateHelpersTest, SettingsAreTakenOnce)
{
    use(vb::RegionalSettings::german());
    vb::ScopedRegionalSettings later(vb::RegionalSettings::english());
    common::InitDateSettings();
    EXPECT_EQ(common::ToLocalDate(dateValue(2004, 3, 5)), QStringLiteral("05.03.2004"));
}

// The given pattern replaces the German machine's own, so the month comes first with "-" between
// the parts.
TEST_F(DateHelpersTest, GivenFormatInPlaceOfTheMachines)
{
    use(vb::RegionalSettings::german(), QStringLiteral("mm-dd-yyyy"));
    EXPECT_EQ(common::CurrentDateSettings().machinePattern, QStringLiteral("mm-dd-yyyy"));
    EXPECT_EQ(common::ToLocalDate(dateValue(2004, 3, 5)), QStringLiteral("03-05-2004"));
}
