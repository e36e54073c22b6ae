/*
 * Checks the drawing path without a widget: layoutCaption places the caption on a 60×40 image and
 * renderButton paints a ButtonDrawInput onto it. The fixture keeps one input whose colours and
 * layout relayout must derive again after any change to the button type, caption or font, because
 * render only draws what is stored. Tests read single pixels to check the text colour per style
 * and state, where the light and dark copies of the text fall for each effect, and that a
 * background picture is painted under the caption.
 */
#include "button/ButtonEnums.h"
#include "button/ButtonRenderer.h"

#include <QFont>

#include <gtest/gtest.h>

using namespace vk;

namespace {

constexpr int W = 60;
constexpr int H = 40;

// A caption of one full block glyph: solid inside, so the colours of the text
// and of its effect copies can be read off single pixels.
class CaptionDrawingTest : public ::testing::Test
{
protected:
    CaptionDrawingTest()
    {
        in.caption = QString(QChar(0x2588));
        in.font = QFont(QStringLiteral("DejaVu Sans"));
        in.font.setPixelSize(20);
        // Without antialiasing the glyph edges have no blended pixels, so exact colour comparisons
        // hold.
        in.font.setStyleStrategy(QFont::NoAntialias);
        in.colorInputs.scheme = ForceStandard;
        in.buttonType = Windows32Bit;
        relayout();
    }

    void relayout()
    {
        // Colour derivation reads the button type from colorInputs, so it has to be copied in on
        // every relayout.
        in.colorInputs.buttonType = in.buttonType;
        in.colors = ColorSet::derive(in.colorInputs);
        // The image only serves layoutCaption for font metrics and is dropped when relayout
        // returns.
        QImage device(W, H, QImage::Format_RGB32);
        CaptionLayoutInputs layout;
        layout.width = W;
        layout.height = H;
        layout.caption = in.caption;
        layout.font = in.font;
        layout.device = &device;
        // An empty previous layout is passed in as the starting point.
        in.layout = layoutCaption(layout, CaptionLayout());
    }

    QImage render()
    {
        QImage surface(W, H, QImage::Format_RGB32);
        renderButton(surface, in);
        return surface;
    }

    // The run of pixels in the caption's middle row that have exactly the colour.
    std::pair<int, int> solidRun(const QImage &image, Rgb color)
    {
        const int y = in.layout.captionRect.center().y();
        int first = -1, last = -1;
        const QRect &caption = in.layout.captionRect;
        // Scans three pixels beyond each side of the caption rectangle so that effect copies next
        // to the text are found too; if nothing matches, both ends stay -1.
        for (int x = caption.left() - 3; x <= caption.right() + 3; ++x) {
            if (fromQRgb(image.pixel(x, y)) == color) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        return {first, last};
    }

    Rgb centre(const QImage &image)
    {
        const QPoint c = in.layout.captionRect.center();
        return fromQRgb(image.pixel(c.x(), c.y()));
    }

    ButtonDrawInput in;
};

TEST_F(CaptionDrawingTest, TextColourPerCaptionStyle)
{
    struct Case { const char *name; int type; bool enabled; int state; bool over; Rgb expected; };
    const Case cases[] = {
        {"up", Windows32Bit, true, StateUp, false, 0x000000},
        {"pressedMacIsLight", Mac, true, StatePressed, false, 0xDFDFDF},
        {"disabledEngraved", Windows16Bit, false, StateUp, false, 0x808080},
        {"disabledFlat", Netscape6, false, StateUp, false, 0x808080},
        {"disabledTinted", WindowsXP, false, StateUp, false, shiftColor(0xF0F0F0, -104, true, false)},
        {"disabledLight", KDE2, false, StateUp, false, 0xC0C0C0},
        {"darkShadowed", KDE2, true, StatePressed, false, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        in.buttonType = c.type;
        in.enabled = c.enabled;
        in.state = c.state;
        in.isOver = c.over;
        relayout();
        const QImage image = render();
        // The pressed Mac case reads its pixel at the centre of the pressed caption rectangle; all
        // other cases read the centre of captionRect.
        const QPoint pressed = in.layout.pressedCaptionRect.center();
        const Rgb got = c.state == StatePressed && c.type == Mac ? fromQRgb(image.pixel(pressed.x(), pressed.y()))
                                                                 : centre(image);
        EXPECT_EQ(got, c.expected) << c.name << std::hex << " got " << got;
    }
}

TEST_F(CaptionDrawingTest, EffectCopiesLieBesideTheText)
{
    // With no effect set, the black run on the middle row is the text's own extent, and the pixels
    // just outside it are where the copies land.
    const auto [first, last] = solidRun(render(), 0x000000);
    ASSERT_GT(last, first);
    const int y = in.layout.captionRect.center().y();
    auto at = [&](const QImage &image, int x) { return fromQRgb(image.pixel(x, y)); };

    // Face C0C0C0: the dark copy is 989898, the light one E8E8E8.
    in.specialEffect = cbShadowed;
    QImage image = render();
    EXPECT_EQ(at(image, last + 1), 0x989898u);
    EXPECT_NE(at(image, first - 1), 0xE8E8E8u);

    in.specialEffect = cbEmbossed;
    image = render();
    EXPECT_EQ(at(image, last + 1), 0x989898u);
    EXPECT_EQ(at(image, first - 1), 0xE8E8E8u);

    // Engraved swaps the sides that Embossed uses: light on the right, dark on the left.
    in.specialEffect = cbEngraved;
    image = render();
    EXPECT_EQ(at(image, last + 1), 0xE8E8E8u);
    EXPECT_EQ(at(image, first - 1), 0x989898u);
    EXPECT_EQ(at(image, (first + last) / 2), 0x000000u); // the text lies on top
}

TEST_F(CaptionDrawingTest, BackgroundPictureLiesUnderTheCaption)
{
    QImage picture(W, H, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 0xFF));
    // The picture covers the whole 60×40 image, so any pixel away from the caption shows it.
    in.pictureNormal = QPixmap::fromImage(picture);
    in.pictureSize = picture.size();
    in.picturePosition = cbBackground;
    const QImage image = render();
    EXPECT_EQ(centre(image), 0x000000u);                                   // caption drawn again on top
    // QColor(0, 0, 0xFF) is blue, which the stored byte order writes as 0xFF0000.
    EXPECT_EQ(fromQRgb(image.pixel(2, 2)), 0xFF0000u); // the picture around it
}

} // namespace
