/*
 * Pins the colour arithmetic behind the button: how ColorSet::derive turns a scheme, face colour,
 * button type and SoftBevel flag into bevel, text and hover colours, and the helpers it rests on.
 * Stored colours keep red in the low byte, so QColor(0xD4, 0xD0, 0xC8) is stored as 0xC8D0D4, and
 * several expected values depend on that order. Tests that read system colours fix them from a
 * palette in SetUp and release them in TearDown, so the UseWindows scheme and system colour
 * references resolve to known values.
 */
#include "button/ButtonEnums.h"
#include "button/ColorMath.h"
#include "button/ColorSet.h"
#include "button/SystemColors.h"

#include <QPalette>

#include <gtest/gtest.h>

using namespace vk;

namespace {

// One expected set of derived colours per face, button type and SoftBevel setting.
struct DerivedCase
{
    const char *name;
    OleColor back;
    bool softBevel;
    int buttonType;
    Rgb shadow, light, highlight, darkShadow, tint;
};

class CustomSchemeTest : public ::testing::TestWithParam<DerivedCase> {};

TEST_P(CustomSchemeTest, DerivesTheBevelColoursFromTheFace)
{
    const DerivedCase &c = GetParam();
    ColorInputs in;
    in.scheme = Custom;
    in.backColor = c.back;
    in.buttonType = c.buttonType;
    in.softBevel = c.softBevel;
    const ColorSet set = ColorSet::derive(in);
    EXPECT_EQ(set.face, c.back);
    EXPECT_EQ(set.shadow, c.shadow);
    EXPECT_EQ(set.light, c.light);
    EXPECT_EQ(set.highlight, c.highlight);
    EXPECT_EQ(set.darkShadow, c.darkShadow);
    EXPECT_EQ(set.tint, c.tint);
    // In the Custom scheme the hover fill is the face itself.
    EXPECT_EQ(set.hoverFill, c.back);
}

// Against the beige face C8D0D4 the expected shadow lies 64 lower per byte (889094), light 31
// higher (E7EFF3), highlight 47 higher clamped at FF (F7FFFF) and dark shadow 192 lower (081014);
// on grey C0C0C0 the dark shadow clamps to 0. The lambda turns each case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Faces, CustomSchemeTest,
    ::testing::Values(
        DerivedCase{"grey", 0xC0C0C0, false, Windows32Bit, 0x808080, 0xDFDFDF, 0xEFEFEF, 0, 0xF0F0F0},
        DerivedCase{"greyXP", 0xC0C0C0, false, WindowsXP, 0x808080, 0xDFDFDF, 0xEFEFEF, 0, 0xF0F0F0},
        DerivedCase{"beige", 0xC8D0D4, false, Windows32Bit, 0x889094, 0xE7EFF3, 0xF7FFFF, 0x081014, 0xF8FFFF},
        DerivedCase{"beigeXP", 0xC8D0D4, false, WindowsXP, 0x889094, 0xE7EFF3, 0xF7FFFF, 0x081014, 0xFAFFFF},
        // SoftBevel halves every shift, truncating toward zero (31 -> 15, 47 -> 23).
        DerivedCase{"beigeSoft", 0xC8D0D4, true, Windows32Bit, 0xA8B0B4, 0xD7DFE3, 0xDFE7EB, 0x687074, 0xE0E8EC}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ColorMathTest, HoverBorderOfCustomIsTheFaceDarkenedBy128)
{
    ColorInputs in;
    in.scheme = Custom;
    in.backColor = 0xC0C0C0;
    EXPECT_EQ(ColorSet::derive(in).hoverBorder, 0x404040u);
}

TEST(ColorMathTest, ShiftClampsAndScalesBlue)
{
    struct Case { Rgb color; int amount; bool blue; bool soft; Rgb expected; };
    const Case cases[] = {
        {0xFFFFFF, 40, false, false, 0xFFFFFF},   // white stays white
        {0x000000, -40, false, false, 0x000000},  // black stays black
        {0x102030, 0, true, false, 0x102030},     // no shift, no clamp
        {0xF0F0F0, -12, true, false, 0xE1E4E4},   // blue 240 - 2880/192 = 225, red/green -12
        {0xF0F0F0, -18, true, false, 0xDADEDE},   // blue 240 - 22.5 truncates to 218
        {0x800000, -5, false, true, 0x7E0000},    // soft: -5 becomes -2; red/green clamp at 0
        {0x808080, -64, false, true, 0x606060},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shiftColor(c.color, c.amount, c.blue, c.soft), c.expected)
            << std::hex << c.color << " by " << std::dec << c.amount;
}

TEST(ColorMathTest, LightenBlendGreyAndSilhouetteRounding)
{
    // Bytes that start at zero come out as the amount itself: 176 gives B0, 128 gives 80.
    EXPECT_EQ(lighten(0x800000, 176), 0xD7B0B0u);
    EXPECT_EQ(lighten(0x800000, 128), 0xBF8080u);
    // (2 * 10 + 0) / 3 truncates to 6; (2 * 0 + 255) / 3 = 85.
    EXPECT_EQ(blend(rgb(10, 0, 255), rgb(0, 255, 0)), rgb(6, 85, 170));
    // Both roundings go half to even: 5 * 0.3 = 1.5 -> 2, 15 * 0.3 = 4.5 -> 4.
    EXPECT_EQ(greyOf(rgb(5, 0, 0)), rgb(2, 2, 2));
    EXPECT_EQ(greyOf(rgb(15, 0, 0)), rgb(4, 4, 4));
    // White: 76.5 -> 76, then 76 + 150.45 + 28.05 = 254.5 -> 254.
    EXPECT_EQ(greyOf(rgb(255, 255, 255)), rgb(254, 254, 254));
    // Mid grey 128 is not light, while one step more in one byte is.
    EXPECT_TRUE(isLight(rgb(128, 128, 129)));
    EXPECT_FALSE(isLight(rgb(128, 128, 128)));
}

TEST(ColorMathTest, ByteOrderOfStoredColoursAndQColor)
{
    // QColor's red 0x12 lands in the low byte of the stored value, and blue 0x56 in the high byte.
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(toQColor(0x563412), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(toQRgb(0x563412), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(fromQRgb(qRgb(0x12, 0x34, 0x56)), 0x563412u);
}

class FixedPaletteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPalette palette;
        // Set as D4D0C8 here, the face comes back as C8D0D4 in stored byte order.
        palette.setColor(QPalette::Button, QColor(0xD4, 0xD0, 0xC8));
        palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
        palette.setColor(QPalette::Midlight, QColor(0xE0, 0xE0, 0xE0));
        palette.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
        palette.setColor(QPalette::Light, QColor(0xFF, 0xFF, 0xFF));
        palette.setColor(QPalette::ButtonText, QColor(0x01, 0x02, 0x03));
        palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
        SystemColors::fix(palette);
    }
    void TearDown() override { SystemColors::release(); }
};

TEST_F(FixedPaletteTest, UseWindowsTakesTheSystemColours)
{
    ColorInputs in;
    in.scheme = UseWindows;
    const ColorSet set = ColorSet::derive(in);
    EXPECT_EQ(set.face, 0xC8D0D4u);
    EXPECT_EQ(set.shadow, 0x808080u);
    EXPECT_EQ(set.light, 0xE0E0E0u);
    EXPECT_EQ(set.darkShadow, 0x404040u);
    // UseWindows takes shadow from Dark, light from Midlight, dark shadow from Shadow and
    // highlight from Light.
    EXPECT_EQ(set.highlight, 0xFFFFFFu);
    EXPECT_EQ(set.text, 0x030201u);
    EXPECT_EQ(set.textOver, 0x030201u);
    // The border is the palette's Highlight 000080 in stored order, and the fill is
    // lighten(0x800000, 176), which is D7B0B0 as the lightening test shows.
    EXPECT_EQ(set.hoverBorder, 0x800000u);
    EXPECT_EQ(set.hoverFill, 0xD7B0B0u);
}

TEST_F(FixedPaletteTest, SystemColourReferenceIsTranslatedBeforeArithmetic)
{
    ColorInputs in;
    in.scheme = Custom;
    // The reference is resolved through the fixed palette before shifting, so the shadow comes out
    // as on the beige Custom face, 889094.
    in.backColor = systemColorReference(SystemColors::ButtonFace);
    const ColorSet set = ColorSet::derive(in);
    EXPECT_EQ(set.face, 0xC8D0D4u);
    EXPECT_EQ(set.shadow, 0x889094u);
    EXPECT_EQ(translateColor(0x80FFFFFFu), 0u);  // no such system colour
    EXPECT_EQ(translateColor(0x01000005u), 0u);  // palette index without a palette
    // A value with the 0x02 high byte keeps its low three bytes unchanged.
    EXPECT_EQ(translateColor(0x02123456u), 0x123456u);
}

TEST(ColorSchemeTest, ForceStandardAndContainerColours)
{
    ColorInputs in;
    in.scheme = ForceStandard;
    in.backColor = 0x123456;
    ColorSet set = ColorSet::derive(in);
    // ForceStandard ignores backColor 123456 and uses the grey face C0C0C0.
    EXPECT_EQ(set.face, 0xC0C0C0u);
    EXPECT_EQ(set.hoverFill, 0xD1ADADu); // not Lighten(&H800000, 176)
    EXPECT_EQ(set.hoverBorder, 0x800000u);
    EXPECT_EQ(set.tint, 0xF0F0F0u);

    in.scheme = UseContainer;
    in.containerBack = 0xC0C0C0;
    in.containerText = 0x0000FF;
    set = ColorSet::derive(in);
    EXPECT_EQ(set.face, 0xC0C0C0u);
    EXPECT_EQ(set.text, 0x0000FFu);
    // UseContainer takes face and text from the container, and the shadow is derived from that
    // face just as for the grey Custom case.
    EXPECT_EQ(set.shadow, 0x808080u);
}

} // namespace
