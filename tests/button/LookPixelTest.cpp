/*
 * Renders one button look at a time on a fresh 40 by 20 surface and checks single pixels against
 * the colours each look should produce under the ForceStandard scheme. standardInput turns a look
 * number and a flag mask into a ButtonDrawInput and derives its ColorSet. pixelOf draws that input
 * with renderButton and reads one pixel back through PixelSurface. The table-driven cases all run
 * through the one parameterised test, while the single tests change inputs after standardInput and
 * redraw. The last two tests check buttonRegion, first against fixed points and then against the
 * pixels the oval look paints.
 */
#include "button/ButtonEnums.h"
#include "button/ButtonRegion.h"
#include "button/ButtonRenderer.h"
#include "button/PixelSurface.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace vk;

namespace {

// Every surface and region here has this size, so expected coordinates such as W - 2 or H / 2
// follow it. Changing W or H moves every edge case and also changes the gradient steps worked out
// in the comments of the Gradient suite.
constexpr int W = 40;
constexpr int H = 20;

// Force Standard: face C0C0C0, shadow 808080, light DFDFDF, dark shadow 0,
// highlight FFFFFF, text 0, hover border 800000, hover fill D1ADAD, tint F0F0F0.
enum Flags { Up = 0, Pressed = 1, Disabled = 2, Over = 4, Focus = 8, Default = 16 };

// Flags are bits, so Up | Focus is 8 and Pressed | Default is 17. Up adds nothing, and any case
// without Pressed is drawn in StateUp. The look number goes both into the input and into its
// colour inputs, since the colours are derived from the latter. The focus rectangle sits four
// pixels inside the button, here from (4,4) and 32 by 12.
ButtonDrawInput standardInput(int type, int flags)
{
    ButtonDrawInput in;
    in.buttonType = type;
    in.state = (flags & Pressed) ? StatePressed : StateUp;
    in.enabled = !(flags & Disabled);
    in.isOver = flags & Over;
    in.hasFocus = flags & Focus;
    in.displayAsDefault = flags & Default;
    in.colorInputs.scheme = ForceStandard;
    in.colorInputs.buttonType = type;
    in.colors = ColorSet::derive(in.colorInputs);
    in.focusRect = QRect(4, 4, W - 8, H - 8);
    return in;
}

// Each call draws on a new surface, so a test may change its input between calls and each reading
// reflects only that input.
Rgb pixelOf(const ButtonDrawInput &in, int x, int y)
{
    QImage surface(W, H, QImage::Format_RGB32);
    renderButton(surface, in);
    return PixelSurface(surface).pixel(x, y);
}

// The name also becomes the test name through the instantiation's name generator, so it must be
// unique within its suite and made only of letters, digits and underscores. expected is the packed
// Rgb value as PixelSurface reports it.
struct PixelCase
{
    const char *name;
    int type;
    int flags;
    int x, y;
    Rgb expected;
};

// Lets gtest name a failing case by its name instead of printing the struct's raw bytes.
std::ostream &operator<<(std::ostream &out, const PixelCase &c) { return out << c.name; }

// Every PixelCase in the two instantiations below runs through the single test
// PixelHasTheLooksColour.
class LookPixelTest : public ::testing::TestWithParam<PixelCase> {};

// The failure message draws the button a second time to print the actual pixel, in hex, next to
// the expected one.
TEST_P(LookPixelTest, PixelHasTheLooksColour)
{
    const PixelCase &c = GetParam();
    EXPECT_EQ(pixelOf(standardInput(c.type, c.flags), c.x, c.y), c.expected)
        << std::hex << "got " << pixelOf(standardInput(c.type, c.flags), c.x, c.y);
}

// Corner pixels where a bevel's lines meet show which segment owns the corner:
// a line leaves out its end point, so the next colour owns it.
INSTANTIATE_TEST_SUITE_P(
    Bevelled, LookPixelTest,
    ::testing::Values(
        PixelCase{"Win16UpInnerTopLeft", Windows16Bit, Up, 1, 1, 0xFFFFFF},
        PixelCase{"Win16UpInnerTopRightOwnedByShadow", Windows16Bit, Up, W - 2, 1, 0x808080},
        PixelCase{"Win16UpInnerBottomLeftOwnedByShadow", Windows16Bit, Up, 1, H - 2, 0x808080},
        PixelCase{"Win16UpOuterFrame", Windows16Bit, Up, 10, 0, 0x000000},
        PixelCase{"Win16UpFace", Windows16Bit, Up, 20, 10, 0xC0C0C0},
        PixelCase{"Win16PressedTopLeft", Windows16Bit, Pressed, 1, 1, 0x808080},
        PixelCase{"Win16PressedTopRight", Windows16Bit, Pressed, W - 2, 1, 0xFFFFFF},
        PixelCase{"Win16DisabledLikeUp", Windows16Bit, Disabled, W - 2, 1, 0x808080},
        PixelCase{"Win16FocusDotInverted", Windows16Bit, Up | Focus, 4, 4, 0x3F3F3F},
        PixelCase{"Win16FocusDotWithText", Windows16Bit, Up | Focus, 5, 4, 0xC0C0C0},
        PixelCase{"Win16DisabledNoFocus", Windows16Bit, Disabled | Focus, 4, 4, 0xC0C0C0},
        PixelCase{"Win32UpOuterTopLeft", Windows32Bit, Up, 0, 0, 0xFFFFFF},
        PixelCase{"Win32UpOuterTopRight", Windows32Bit, Up, W - 1, 0, 0x000000},
        PixelCase{"Win32UpOuterBottomLeft", Windows32Bit, Up, 0, H - 1, 0x000000},
        PixelCase{"Win32UpInnerTopLeft", Windows32Bit, Up, 1, 1, 0xDFDFDF},
        PixelCase{"Win32UpInnerTopRight", Windows32Bit, Up, W - 2, 1, 0x808080},
        PixelCase{"Win32UpInnerBottomLeft", Windows32Bit, Up, 1, H - 2, 0x808080},
        PixelCase{"Win32FocusNeedsDefault", Windows32Bit, Up | Focus, 4, 4, 0xC0C0C0},
        PixelCase{"Win32DefaultFrame", Windows32Bit, Up | Default, 0, 0, 0x000000},
        PixelCase{"Win32DefaultBevelInside", Windows32Bit, Up | Default, 1, 1, 0xFFFFFF},
        PixelCase{"Win32DefaultFocus", Windows32Bit, Up | Default | Focus, 4, 4, 0x3F3F3F},
        PixelCase{"Win32PressedOuter", Windows32Bit, Pressed, 0, 0, 0x000000},
        PixelCase{"Win32PressedOuterTopRight", Windows32Bit, Pressed, W - 1, 0, 0xFFFFFF},
        PixelCase{"Win32DefaultPressedInnerFrame", Windows32Bit, Pressed | Default, W - 2, H - 2, 0x808080},
        PixelCase{"MacUpCorner", Mac, Up, 1, 1, 0x000000},
        PixelCase{"MacUpDiagonal", Mac, Up, 1, 2, 0xC0C0C0},
        PixelCase{"MacUpTopHighlight", Mac, Up, 20, 2, 0xFFFFFF},
        PixelCase{"MacUpLightFace", Mac, Up, 10, 10, 0xDFDFDF},
        PixelCase{"MacUpRightShadow", Mac, Up, W - 2, 10, 0x808080},
        PixelCase{"MacUpNoFocus", Mac, Up | Focus, 4, 4, 0xDFDFDF},
        PixelCase{"MacPressedFace", Mac, Pressed, 10, 10, 0x707070},
        PixelCase{"MacPressedInnerFrame", Mac, Pressed, 10, 1, 0x404040},
        PixelCase{"JavaUpFace", JavaMetal, Up, 10, 10, 0xCCCCCC},
        PixelCase{"JavaUpOuter", JavaMetal, Up, 0, 0, 0x666666},
        PixelCase{"JavaUpHighlightRightEdge", JavaMetal, Up, W - 1, 10, 0xFFFFFF},
        PixelCase{"JavaUpCornerDot", JavaMetal, Up, 1, H - 2, 0x9A9A9A},
        PixelCase{"JavaPressedFace", JavaMetal, Pressed, 10, 10, 0x909090},
        PixelCase{"JavaPressedBottomRight", JavaMetal, Pressed, W - 1, H - 1, 0xFFFFFF},
        PixelCase{"JavaPressedTopRightIsFace", JavaMetal, Pressed, W - 1, 0, 0xC0C0C0},
        PixelCase{"JavaDisabledFrame", JavaMetal, Disabled, W - 1, H - 1, 0x808080},
        PixelCase{"NetscapeUp", Netscape6, Up, 0, 0, 0xE7E7E7},
        PixelCase{"NetscapeUpTopRight", Netscape6, Up, W - 1, 0, 0x808080},
        PixelCase{"NetscapePressed", Netscape6, Pressed, 0, 0, 0x808080},
        PixelCase{"SimpleFlatUp", SimpleFlat, Up, 0, 0, 0xFFFFFF},
        PixelCase{"SimpleFlatUpOuterOnly", SimpleFlat, Up, 1, 1, 0xC0C0C0},
        PixelCase{"SimpleFlatUpBottomLeft", SimpleFlat, Up, 0, H - 1, 0x808080},
        PixelCase{"SimpleFlatPressed", SimpleFlat, Pressed, W - 1, 0, 0xFFFFFF},
        PixelCase{"SimpleFlatDisabled", SimpleFlat, Disabled, 0, 0, 0xFFFFFF},
        PixelCase{"FlatHighlightNotOver", FlatHighlight, Up, 0, 0, 0xC0C0C0},
        PixelCase{"FlatHighlightOver", FlatHighlight, Up | Over, 0, 0, 0xFFFFFF},
        PixelCase{"FlatHighlightDisabled", FlatHighlight, Disabled, 0, 0, 0xC0C0C0},
        PixelCase{"Hover3DNotOver", Hover3D, Up, 0, 0, 0xC0C0C0},
        PixelCase{"Hover3DOver", Hover3D, Up | Over, W - 1, 0, 0x000000},
        PixelCase{"Hover3DOverInner", Hover3D, Up | Over, 1, 1, 0xDFDFDF},
        PixelCase{"Hover3DPressed", Hover3D, Pressed, 1, 1, 0x808080},
        PixelCase{"Hover3DFocus", Hover3D, Up | Focus, 4, 4, 0x3F3F3F},
        PixelCase{"OvalUpBorderIsFace", OvalFlat, Up, 0, 10, 0xC0C0C0},
        PixelCase{"OvalOverBorder", OvalFlat, Up | Over, 0, 10, 0x808080},
        PixelCase{"OvalPressedBorder", OvalFlat, Pressed, 1, 10, 0x000000},
        PixelCase{"OvalPressedFill", OvalFlat, Pressed, 20, 10, 0xA0A0A0},
        PixelCase{"OvalNoFocus", OvalFlat, Up | Focus, 4, 4, 0xC0C0C0},
        PixelCase{"NoLookOnlyFace", 10, Up | Focus, 0, 0, 0xC0C0C0}),
    [](const auto &info) { return std::string(info.param.name); });

// Windows XP with tint F0F0F0 (blue scaling: blue moves by blue * n / 192).
INSTANTIATE_TEST_SUITE_P(
    Gradient, LookPixelTest,
    ::testing::Values(
        PixelCase{"XPOuterFrame", WindowsXP, Up, 0, 10, 0x733C00},
        PixelCase{"XPInnerCorner", WindowsXP, Up, W - 2, H - 2, 0x7B4D10},
        PixelCase{"XPTopFrame", WindowsXP, Up, 20, 0, 0x733C00},
        // H = 20: step 1.25; row 10 shifts by -12.5 -> -12, row 14 by -17.5 -> -18.
        PixelCase{"XPGradientTieRoundsDown", WindowsXP, Up, 20, 10, 0xE1E4E4},
        PixelCase{"XPGradientTieRoundsUp", WindowsXP, Up, 20, 14, 0xDADEDE},
        PixelCase{"XPPlainBottomEdge", WindowsXP, Up, 20, H - 2, 0xB4C0C0},
        PixelCase{"XPPlainRightEdge", WindowsXP, Up, W - 2, 10, 0xC3CCCC},
        PixelCase{"XPHoverFrame", WindowsXP, Up | Over, 1, 10, 0x31B2FF},
        PixelCase{"XPHoverBottom", WindowsXP, Up | Over, 20, H - 2, 0x0096E7},
        PixelCase{"XPHoverTop", WindowsXP, Up | Over, 20, 1, 0xCEF3FF},
        PixelCase{"XPHoverSecond", WindowsXP, Up | Over, 20, 2, 0x8CDBFF},
        PixelCase{"XPHoverSide", WindowsXP, Up | Over, W - 3, 10, 0x6BCBFF},
        PixelCase{"XPHoverWinsOverFocus", WindowsXP, Up | Over | Focus, 1, 10, 0x31B2FF},
        PixelCase{"XPFocusFrame", WindowsXP, Up | Focus, 1, 10, 0xE7AE8C},
        PixelCase{"XPFocusBottom", WindowsXP, Up | Focus, 20, H - 2, 0xEF826B},
        PixelCase{"XPDefaultFrame", WindowsXP, Up | Default, 2, 10, 0xF0D1B5},
        PixelCase{"XPFocusHasNoDottedRect", WindowsXP, Up | Focus, 4, 10, 0xE1E4E4},
        // Pressed: base = tint - 32 (C8D0D0); the gradient runs bottom up.
        PixelCase{"XPPressedGradient", WindowsXP, Pressed, 20, 10, 0xBCC4C4},
        PixelCase{"XPPressedBottomEdge", WindowsXP, Pressed, 20, H - 2, 0xD8E0E0},
        PixelCase{"XPPressedInnerRight", WindowsXP, Pressed, W - 3, 10, 0xF0F0F0},
        PixelCase{"XPDisabledFace", WindowsXP, Disabled, 20, 10, 0xD2D8D8},
        PixelCase{"XPDisabledFrame", WindowsXP, Disabled, 0, 10, 0x879C9C},
        PixelCase{"XPDisabledCorner", WindowsXP, Disabled, 1, 1, 0x96A8A8},
        PixelCase{"OfficeUpPlain", OfficeXP, Up, 0, 0, 0xC0C0C0},
        PixelCase{"OfficeOverBorder", OfficeXP, Up | Over, 0, 0, 0x800000},
        PixelCase{"OfficeOverFill", OfficeXP, Up | Over, 10, 10, 0xD1ADAD},
        PixelCase{"OfficePressedOverFill", OfficeXP, Pressed | Over, 10, 10, 0xBF8080},
        PixelCase{"OfficePressedByKeyNoFill", OfficeXP, Pressed, 10, 10, 0xC0C0C0},
        PixelCase{"OfficePressedByKeyBorder", OfficeXP, Pressed, 0, 0, 0x800000},
        PixelCase{"OfficeDisabled", OfficeXP, Disabled | Over, 0, 0, 0xC0C0C0},
        // KDE 2: highlight FFFFFF, step 58 / 20 = 2.9; row 10 shifts by -29.
        PixelCase{"KdeGradient", KDE2, Up, 20, 10, 0xE2E2E2},
        PixelCase{"KdeOuterFrame", KDE2, Up, 0, 10, 0x4E4E4E},
        PixelCase{"KdeInnerFrame", KDE2, Up, 1, 10, 0xB7B7B7},
        PixelCase{"KdeTopBand", KDE2, Up, 20, 3, 0xFFFFFF},
        PixelCase{"KdeOverLight", KDE2, Up | Over, 20, 10, 0xDFDFDF},
        PixelCase{"KdePressedFace", KDE2, Pressed, 20, 10, 0xB7B7B7},
        PixelCase{"KdePressedCornerOwnedByRightLine", KDE2, Pressed, W - 2, H - 2, 0xFFFFFF},
        PixelCase{"KdePressedFrame", KDE2, Pressed, 0, 10, 0x505050},
        PixelCase{"KdeDisabledGradientAlways", KDE2, Disabled | Over, 20, 10, 0xE2E2E2},
        PixelCase{"KdeFocus", KDE2, Up | Focus, 4, 10, 0x1D1D1D}),
    [](const auto &info) { return std::string(info.param.name); });

// softBevel lives in the colour inputs, so the ColorSet is derived again here; the set that
// standardInput derived was made without the flag.
TEST(LookPixelTest, SoftBevelHalvesTheGradient)
{
    ButtonDrawInput in = standardInput(WindowsXP, Up);
    in.colorInputs.softBevel = true;
    in.colors = ColorSet::derive(in.colorInputs);
    // tint: F0F0F0 -> face C0C0C0 + 24 (scaled blue 192 + 24) = D8D8D8;
    // row 10: -12 halved to -6: red/green 210, blue 216 - 6.75 -> 210.
    EXPECT_EQ(pixelOf(in, 20, 10), 0xD2D2D2u);
}

// The caption rectangle spans columns 10 to 29 and rows 5 to 14. The expected frame pixels (8,4)
// and (31,15) lie two columns outside it and one row above or below it. Pressing keeps the frame.
// Only clearing showFocusRect removes it, which leaves the pressed face colour also seen in
// JavaPressedFace.
TEST(LookPixelTest, JavaMetalFramesTheCaptionInsteadOfAFocusRectangle)
{
    ButtonDrawInput in = standardInput(JavaMetal, Up | Focus);
    in.layout.captionRect = QRect(10, 5, 20, 10);
    in.layout.captionWidth = 20;
    in.layout.captionHeight = 10;
    EXPECT_EQ(pixelOf(in, 8, 4), 0xCC9999u);
    EXPECT_EQ(pixelOf(in, 31, 15), 0xCC9999u);
    EXPECT_EQ(pixelOf(in, 4, 4), 0xCCCCCCu); // no dotted rectangle
    in.state = StatePressed;
    EXPECT_EQ(pixelOf(in, 8, 4), 0xCC9999u);
    in.showFocusRect = false;
    EXPECT_EQ(pixelOf(in, 8, 4), 0x909090u);
}

// Under Custom, the hover face is taken from in.backOver, a field of the draw input and not of the
// colour inputs. The normal face follows backColor, and the same pixel switches between the two on
// isOver alone.
TEST(LookPixelTest, HoveredCustomButtonUsesItsHoverFace)
{
    ButtonDrawInput in = standardInput(Windows16Bit, Up | Over);
    in.colorInputs.scheme = Custom;
    in.colorInputs.backColor = 0x00FF00;
    in.backOver = 0x0000FF;
    in.colors = ColorSet::derive(in.colorInputs);
    EXPECT_EQ(pixelOf(in, 20, 10), 0x0000FFu);
    in.isOver = false;
    EXPECT_EQ(pixelOf(in, 20, 10), 0x00FF00u);
}

// The Transparent look is expected to copy the background image into the button pixel for pixel,
// including a single changed pixel.
TEST(LookPixelTest, TransparentShowsTheBackground)
{
    ButtonDrawInput in = standardInput(Transparent, Up);
    in.background = QImage(W, H, QImage::Format_RGB32);
    in.background.fill(QColor(0x11, 0x22, 0x33));
    in.background.setPixel(7, 5, qRgb(0x44, 0x55, 0x66));
    // Rgb holds red in the low byte, so qRgb(0x44, 0x55, 0x66) reads back as 0x665544, and the
    // fill 11, 22, 33 reads back as 0x332211.
    EXPECT_EQ(pixelOf(in, 7, 5), 0x665544u);
    EXPECT_EQ(pixelOf(in, 20, 10), 0x332211u);
    // A background smaller than the button covers only its own area.
    in.background = in.background.copy(0, 0, 10, 10);
    // The 10 by 10 copy covers only columns and rows 0 to 9, so (20,10) lies outside it and shows
    // the face colour.
    EXPECT_EQ(pixelOf(in, 20, 10), 0xC0C0C0u);
}

// One point the look's region must contain and one it must leave out, both in button coordinates.
struct RegionCase
{
    int type;
    QPoint in;
    QPoint out;
};

// In each case the inside point sits next to a cut corner and the outside point lies on it. For
// example, Windows16Bit keeps (1,0) but drops (0,0), and WindowsXP keeps (2,0) and (1,1) but drops
// (1,0) and (0,1). The looks in the second loop, including the bare number 10, must give the whole
// W by H rectangle.
TEST(ButtonRegionTest, CornersAreCutPerLook)
{
    const RegionCase cases[] = {
        {Windows16Bit, {1, 0}, {0, 0}},     {Windows16Bit, {W - 2, H - 1}, {W - 1, H - 1}},
        {KDE2, {0, 1}, {W - 1, 0}},         {KDE2, {1, H - 1}, {0, H - 1}},
        {JavaMetal, {0, 0}, {0, H - 1}},    {JavaMetal, {W - 1, H - 1}, {W - 1, 0}},
        {WindowsXP, {2, 0}, {1, 0}},        {WindowsXP, {1, 1}, {0, 1}},
        {WindowsXP, {W - 3, 0}, {W - 2, 0}}, {WindowsXP, {W - 2, 1}, {W - 1, 1}},
        {WindowsXP, {0, H - 3}, {0, H - 2}}, {WindowsXP, {W - 2, H - 2}, {W - 2, H - 1}},
        {Mac, {1, 1}, {W - 1, H - 2}},
        {OvalFlat, {0, H / 2}, {0, 0}},     {OvalFlat, {W / 2, 0}, {W - 1, H - 1}},
    };
    for (const RegionCase &c : cases) {
        const QRegion region = buttonRegion(c.type, W, H);
        // One test walks every case, so each message carries the look number and the point to show
        // which case failed.
        EXPECT_TRUE(region.contains(c.in)) << c.type << " " << c.in.x() << "," << c.in.y();
        EXPECT_FALSE(region.contains(c.out)) << c.type << " " << c.out.x() << "," << c.out.y();
    }
    // The int casts let the enum values share one initializer list with the bare number 10.
    for (int type : {int(Windows32Bit), int(Netscape6), int(SimpleFlat), int(OfficeXP), int(Transparent), 10})
        EXPECT_EQ(buttonRegion(type, W, H), QRegion(0, 0, W, H)) << type;
}

// The pressed state is used because its black border and A0A0A0 fill both differ from the face
// colour C0C0C0. The Up border is drawn in the face colour itself, as OvalUpBorderIsFace shows, so
// it could not be told apart. All 800 pixels are checked: a pixel must be in the region exactly
// when it was painted in something other than C0C0C0.
TEST(ButtonRegionTest, OvalRegionMatchesTheDrawnEllipse)
{
    ButtonDrawInput in = standardInput(OvalFlat, Pressed);
    QImage surface(W, H, QImage::Format_RGB32);
    renderButton(surface, in);
    const QRegion region = buttonRegion(OvalFlat, W, H);
    const PixelSurface pixels(surface);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            EXPECT_EQ(region.contains(QPoint(x, y)), pixels.pixel(x, y) != 0xC0C0C0u) << x << "," << y;
}

} // namespace
