/*
 * Tests transBlt, which copies a picture onto a surface pixel by pixel under a BlitMode, and
 * opaquePicture, which turns a pixmap's transparent pixels into a mask colour. It also tests the
 * picture drawing that renderButton does for several looks and states. The first tests call
 * transBlt directly on small single-colour canvases. ButtonPictureTest keeps one ButtonDrawInput
 * holding an 8 by 8 picture whose top-left pixel is the mask colour. Each of its tests changes
 * that input, then reads pixels through at().
 */
#include "button/ButtonEnums.h"
#include "button/ButtonRenderer.h"
#include "button/PictureBlit.h"
#include "button/PixelSurface.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace vk;

namespace {

// This mask colour is also the ForceStandard face colour, so a masked picture pixel that is left
// out shows as C0C0C0 in a button render.
constexpr Rgb Mask = 0xC0C0C0;

QImage canvas(int w, int h, Rgb color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(toQColor(color));
    return image;
}

// With 15 columns, each picture row holds an odd number of pixels. The row-by-row comparison shows
// that every row lands at its own destination row. (17,1), the first column right of the 15 copied
// from x = 2, must keep the canvas black.
TEST(TransBltTest, OddWidthPictureKeepsItsRowsAligned)
{
    QImage picture(15, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 15; ++x)
            picture.setPixel(x, y, qRgb(x * 10, y * 50, 7));
    QImage surface = canvas(20, 8, 0);
    transBlt(surface, 2, 1, 15, 3, picture, BlitMode{});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(surface.pixel(2 + x, 1 + y), picture.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(surface.pixel(17, 1), qRgb(0, 0, 0));
}

TEST(TransBltTest, ModesPerPixel)
{
    QImage picture = canvas(4, 1, 0);
    picture.setPixel(0, 0, toQRgb(Mask));           // transparent
    picture.setPixel(1, 0, qRgb(15, 0, 0));         // dark
    picture.setPixel(2, 0, qRgb(200, 200, 200));    // light (600 > 384)
    picture.setPixel(3, 0, qRgb(90, 30, 0));

    struct Case { const char *name; BlitMode mode; Rgb expected[4]; };
    BlitMode plain;
    plain.transparent = Mask;
    BlitMode noMask = plain;
    noMask.useTransparent = false;
    BlitMode grey = plain;
    grey.grey = true;
    BlitMode blended = plain;
    blended.blend = true;
    BlitMode brush = plain;
    brush.brush = Rgb(0x0000FF);
    BlitMode silhouette = brush;
    silhouette.skipLight = true;
    const Rgb bg = 0x306090;
    // In blend mode, each channel becomes (2 * picture + background) / 3 with integer division.
    // For example, pixel 1's red is (30 + 0x90) / 3 = 58, since bg 0x306090 has red 0x90 in its
    // low byte. brush paints every non-mask pixel in the brush colour, and skipLight also leaves
    // out the light pixel 2 so the background shows there. noMask turns the mask test off, so
    // pixel 0 is drawn as C0C0C0.
    const Case cases[] = {
        {"plain", plain, {bg, rgb(15, 0, 0), rgb(200, 200, 200), rgb(90, 30, 0)}},
        {"noMask", noMask, {Mask, rgb(15, 0, 0), rgb(200, 200, 200), rgb(90, 30, 0)}},
        {"grey", grey, {bg, rgb(4, 4, 4), rgb(200, 200, 200), rgb(45, 45, 45)}},
        {"blend", blended, {bg, rgb((30 + 0x90) / 3, 0x60 / 3, 0x30 / 3), rgb((400 + 0x90) / 3, (400 + 0x60) / 3, (400 + 0x30) / 3),
                            rgb((180 + 0x90) / 3, (60 + 0x60) / 3, 0x30 / 3)}},
        {"brush", brush, {bg, 0x0000FF, 0x0000FF, 0x0000FF}},
        {"silhouette", silhouette, {bg, 0x0000FF, bg, 0x0000FF}},
    };
    for (const Case &c : cases) {
        QImage surface = canvas(4, 1, bg);
        // A width and height of -1 are expected to draw the whole 4 by 1 picture, since all four
        // pixels are checked.
        transBlt(surface, 0, 0, -1, -1, picture, c.mode);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelSurface(surface).pixel(x, 0), c.expected[x]) << c.name << " pixel " << x;
    }
}

// The 4 by 4 source placed at (8,-2) maps its rows 0 to 3 onto surface rows -2 to 1 and its
// columns onto 8 to 11, of which only 8 and 9 exist. So (8,0) and (9,1) come from source rows 2
// and 3, (9,2) would need a row 4, and (7,0) lies left of the destination.
TEST(TransBltTest, ClipsToSourceAndSurface)
{
    const QImage small = canvas(4, 4, 0x0000FF);
    QImage surface = canvas(10, 10, 0);
    transBlt(surface, 8, -2, 8, 8, small, BlitMode{});
    const PixelSurface pixels(surface);
    EXPECT_EQ(pixels.pixel(8, 0), 0x0000FFu);
    EXPECT_EQ(pixels.pixel(9, 1), 0x0000FFu);
    EXPECT_EQ(pixels.pixel(9, 2), 0u);  // past the source's last row
    EXPECT_EQ(pixels.pixel(7, 0), 0u);
}

// The fully transparent pixel must become the mask colour, and the opaque red pixel must keep its
// colour, read back as 0x0000FF.
TEST(TransBltTest, IconTransparencyTakesTheMaskColour)
{
    QImage icon(2, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    icon.setPixel(1, 0, qRgba(255, 0, 0, 255));
    const QImage opaque = opaquePicture(QPixmap::fromImage(icon), Mask);
    EXPECT_EQ(fromQRgb(opaque.pixel(0, 0)), Mask);
    EXPECT_EQ(fromQRgb(opaque.pixel(1, 0)), 0x0000FFu);
}

// The picture fill QColor(0, 0, 0x80) reads back as 0x800000. With its top-left at (10,6), the
// unshifted picture covers columns 10 to 17 and rows 6 to 13. buttonType is left for each test to
// set.
class ButtonPictureTest : public ::testing::Test
{
protected:
    ButtonPictureTest()
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 0x80));
        picture.setPixel(0, 0, toQRgb(Mask));
        in.pictureNormal = QPixmap::fromImage(picture);
        in.pictureSize = QSize(8, 8);
        in.colorInputs.scheme = ForceStandard;
        in.colors = ColorSet::derive(in.colorInputs);
        in.layout.pictureLeft = 10;
        in.layout.pictureTop = 6;
    }
    // Redraws a 40 by 20 surface from the current state of in on every call.
    Rgb at(int x, int y)
    {
        QImage surface(40, 20, QImage::Format_RGB32);
        renderButton(surface, in);
        return PixelSurface(surface).pixel(x, y);
    }
    ButtonDrawInput in;
};

TEST_F(ButtonPictureTest, PlacementPerStateAndLook)
{
    in.buttonType = Windows32Bit;
    EXPECT_EQ(at(10, 6), 0xC0C0C0u);  // mask colour pixel left out
    EXPECT_EQ(at(11, 6), 0x800000u);
    // Pressing moves the picture one pixel right and down, so picture pixel (1,0) now appears at
    // (12,7).
    in.state = StatePressed;
    EXPECT_EQ(at(12, 7), 0x800000u);  // moved one pixel right and down
    EXPECT_EQ(at(11, 7), 0xC0C0C0u);  // its mask pixel moved along
    in.buttonType = WindowsXP;
    in.state = StateUp;
    in.enabled = false;
    EXPECT_EQ(at(12, 7), greyOf(0x800000));  // grey and moved
    in.buttonType = Windows32Bit;
    // Disabled: highlight silhouette below right, shadow silhouette on top.
    EXPECT_EQ(at(18, 14), 0xFFFFFFu);
    EXPECT_EQ(at(11, 6), 0x808080u);
}

TEST_F(ButtonPictureTest, GreyscaleOnlyWhileNotHovered)
{
    in.buttonType = Windows32Bit;
    in.useGreyscale = true;
    EXPECT_EQ(at(11, 6), greyOf(0x800000));
    in.isOver = true;
    EXPECT_EQ(at(11, 6), 0x800000u);
}

// The 4 by 4 hover picture covers columns 10 to 13 and rows 6 to 9. (17,13) lies inside the normal
// picture's area yet shows the face, so the normal picture is not drawn under the hover one.
TEST_F(ButtonPictureTest, SmallerHoverPictureIsClipped)
{
    QImage over(4, 4, QImage::Format_RGB32);
    over.fill(QColor(0, 0x80, 0));
    in.pictureOver = QPixmap::fromImage(over);
    in.buttonType = Windows32Bit;
    in.isOver = true;
    EXPECT_EQ(at(13, 9), 0x008000u);
    EXPECT_EQ(at(14, 10), 0xC0C0C0u);  // beyond the hover picture: face, not garbage
    EXPECT_EQ(at(17, 13), 0xC0C0C0u);
}

// The lifted picture sits one pixel up and left, so its pixel (1,0) appears at (10,5) and its mask
// pixel at (9,5). The shadow pixel (17,14) lies below the picture's unlifted rows 6 to 13.
TEST_F(ButtonPictureTest, OfficeHoverLiftsThePictureOffItsShadow)
{
    in.buttonType = OfficeXP;
    in.isOver = true;
    EXPECT_EQ(at(9, 5), 0xD1ADADu);   // mask pixel of the lifted picture: hover fill
    EXPECT_EQ(at(10, 5), 0x800000u);  // lifted picture
    EXPECT_EQ(at(17, 14), 0x808080u); // shadow silhouette below right
}

// The hover picture is a copy of the normal one, yet nothing is drawn once pictureNormal is null.
TEST_F(ButtonPictureTest, NoNormalPictureDrawsNoHoverPicture)
{
    in.pictureOver = in.pictureNormal;
    in.pictureNormal = QPixmap();
    in.isOver = true;
    in.buttonType = Windows32Bit;
    EXPECT_EQ(at(11, 6), 0xC0C0C0u);
}

} // namespace
