/*
 * Tests two panels through PanelFixture. ucFirstSteps writes its stored properties to a
 * vkPropertyBag and reads them back unchanged, and it falls back to zero and false when the bag is
 * empty. ucModules, placed on a form, picks up the session's gradient colours and the fixture's
 * converter.
 */
#include "PanelFixture.h"

#include "button/vkPropertyBag.h"
#include "panels/ucFirstSteps.h"
#include "panels/ucModules.h"

using FurtherPanelsTest = PanelFixture;

TEST_F(FurtherPanelsTest, FirstStepsKeepsItsStoredProperties)
{
    panels::ucFirstSteps stored;
    stored.setBackColor(0xEFEBE7);
    stored.setForeColor(0x123456);
    stored.setStoredEnabled(true);
    QFont font(QStringLiteral("Tahoma"), 11);
    font.setBold(true);
    stored.setStoredFont(font);
    stored.setBackStyle(1);
    stored.setBorderStyle(1);
    vkPropertyBag bag;
    // The same bag is read back into a fresh panel, so every value below has made the round trip.
    stored.WriteProperties(bag);

    panels::ucFirstSteps read;
    read.ReadProperties(bag);
    EXPECT_EQ(read.BackColor(), 0xEFEBE7);
    EXPECT_EQ(read.ForeColor(), 0x123456);
    EXPECT_TRUE(read.storedEnabled());
    EXPECT_EQ(read.storedFont(), font);
    EXPECT_EQ(read.BackStyle(), 1);
    EXPECT_EQ(read.BorderStyle(), 1);
    // The widget itself stays enabled: the stored value is only kept.
    EXPECT_TRUE(read.isEnabled());

    panels::ucFirstSteps defaults;
    defaults.ReadProperties(vkPropertyBag());
    EXPECT_EQ(defaults.BackColor(), 0);
    EXPECT_FALSE(defaults.storedEnabled());
    EXPECT_EQ(defaults.BorderStyle(), 0);
}

TEST_F(FurtherPanelsTest, ModulesPanelTakesTheSessionColours)
{
    auto *modules = place<panels::ucModules>(QStringLiteral("frmModules"));
    // 15723495 is &HEFEBE7 and 14270901 is &HD9C1B5, the same session colours the job list takes.
    EXPECT_EQ(modules->BackColorStart, 15723495);
    EXPECT_EQ(modules->BackColorEnd, 14270901);
    EXPECT_EQ(modules->converter(), &converter);
}
