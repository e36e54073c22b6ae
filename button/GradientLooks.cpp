/*
 * Paints four of the button looks (WindowsXP, OfficeXP, Transparent, KDE2) for the Up, Pressed and
 * Disabled modes. Each starts from the face that paint() has already filled and draws its caption
 * through drawCaption with a look-specific code. Frames drawn after the caption paint over its
 * edges. paint() adds the pictures once these functions return.
 */
#include "button/LookPainter_p.h"

#include "button/ButtonEnums.h"

#include <algorithm>

namespace vk {
namespace {

// Frame, bottom, top, second and the two side lines of the "Windows XP" hover
// and focus frames.
constexpr Rgb XPHoverColors[6] = {0x31B2FF, 0x0096E7, 0xCEF3FF, 0x8CDBFF, 0x6BCBFF, 0x6BCBFF};
constexpr Rgb XPFocusColors[6] = {0xE7AE8C, 0xEF826B, 0xFFE7CE, 0xF7D7BD, 0xF0D1B5, 0xF0D1B5};
// The outer frame of the up and pressed XP drawings; the inner corner colour goes on the pixel
// just inside each corner.
constexpr Rgb XPOuterFrame = 0x733C00;
constexpr Rgb XPInnerCorner = 0x7B4D10;

} // namespace

// Draws a six-colour frame inside the outer frame. Index 0 is a frame from (1, 2), 1 the bottom
// line, 2 the top line, 3 the line below it, and 4 and 5 the left and right lines at x 2 and W -
// 3.
void LookPainter::xpFrame(const Rgb (&colors)[6])
{
    m_s.frameRect(1, 2, W - 2, H - 4, colors[0]);
    m_s.line(2, H - 2, W - 2, H - 2, colors[1]);
    m_s.line(2, 1, W - 2, 1, colors[2]);
    m_s.line(1, 2, W - 1, 2, colors[3]);
    m_s.line(2, 3, 2, H - 3, colors[4]);
    m_s.line(W - 3, 3, W - 3, H - 3, colors[5]);
}

void LookPainter::paintWindowsXP(Mode mode)
{
    const Rgb tint = m_c.tint;
    switch (mode) {
    case Mode::Up:
        gradient(25.0f, tint, false, true);
        drawCaption(hoverCode());
        m_s.frameRect(0, 0, W, H, XPOuterFrame);
        cornerPixels(XPInnerCorner);
        // Hover takes precedence over focus. The focus frame also marks the default button, but
        // only while showFocusRect is set.
        if (m_in.isOver) {
            xpFrame(XPHoverColors);
        } else if (m_in.showFocusRect && (m_in.hasFocus || m_in.displayAsDefault)) {
            xpFrame(XPFocusColors);
        } else {
            // Without a frame, darker lines at the bottom and right and lighter ones at the top
            // and left give a raised bevel.
            m_s.line(2, H - 2, W - 2, H - 2, shiftXP(tint, -48));
            m_s.line(1, H - 3, W - 2, H - 3, shiftXP(tint, -32));
            m_s.line(W - 2, 2, W - 2, H - 2, shiftXP(tint, -36));
            m_s.line(W - 3, 3, W - 3, H - 3, shiftXP(tint, -24));
            m_s.line(2, 1, W - 2, 1, shiftXP(tint, 16));
            m_s.line(1, 2, W - 2, 2, shiftXP(tint, 10));
            m_s.line(1, 2, 1, H - 2, shiftXP(tint, -5));
            m_s.line(2, 3, 2, H - 3, shiftXP(tint, -10));
        }
        break;
    case Mode::Pressed: {
        // Pressed starts 32 darker and runs the gradient bottom-up, with the bevel reversed so the
        // button looks sunk.
        const Rgb base = shiftXP(tint, -32);
        gradient(25.0f, base, true, true);
        drawCaption(2);
        m_s.frameRect(0, 0, W, H, XPOuterFrame);
        cornerPixels(XPInnerCorner);
        m_s.line(2, H - 2, W - 2, H - 2, shiftXP(base, 16));
        m_s.line(1, H - 3, W - 2, H - 3, shiftXP(base, 10));
        m_s.line(W - 2, 2, W - 2, H - 2, shiftXP(base, 5));
        m_s.line(W - 3, 3, W - 3, H - 3, tint);
        m_s.line(2, 1, W - 2, 1, shiftXP(base, -32));
        m_s.line(1, 2, W - 2, 2, shiftXP(base, -24));
        m_s.line(1, 2, 1, H - 2, shiftXP(base, -32));
        m_s.line(2, 2, 2, H - 2, shiftXP(base, -22));
        break;
    }
    case Mode::Disabled:
        // Disabled is flat, with no gradient or hover frame; drawCaption code 5 gives it text in
        // the tint shifted by -104.
        m_s.fillRect(0, 0, W, H, shiftXP(tint, -24));
        drawCaption(5);
        m_s.frameRect(0, 0, W, H, shiftXP(tint, -84));
        cornerPixels(shiftXP(tint, -72));
        break;
    }
}

void LookPainter::paintOfficeXP(Mode mode)
{
    const ColorSet &c = m_c;
    switch (mode) {
    case Mode::Up:
        if (m_in.isOver)
            m_s.fillRect(1, 1, W, H, c.hoverFill);
        drawCaption(hoverCode());
        if (m_in.isOver)
            m_s.frameRect(0, 0, W, H, c.hoverBorder);
        drawFocus();
        break;
    case Mode::Pressed:
        if (m_in.isOver) {
            // A Custom button darkens its hover fill, which equals its face; other schemes lighten
            // the hover border by 128.
            const Rgb fill = m_in.colorInputs.scheme == Custom ? shift(c.hoverFill, -32)
                                                               : lighten(c.hoverBorder, 128);
            m_s.fillRect(0, 0, W, H, fill);
        }
        drawCaption(2);
        m_s.frameRect(0, 0, W, H, c.hoverBorder);
        drawFocus();
        break;
    case Mode::Disabled:
        drawCaption(4);
        break;
    }
}

void LookPainter::paintTransparent(Mode mode)
{
    // The background replaces the face fill; without one, the face stays. Rows and columns are
    // clipped to the smaller of the two sizes.
    if (!m_in.background.isNull()) {
        const QImage background = m_in.background.convertToFormat(QImage::Format_RGB32);
        const int rows = std::min(H, background.height());
        const int columns = std::min(W, background.width());
        for (int y = 0; y < rows; ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(background.constScanLine(y));
            // Writes 32-bit pixels straight into the surface rows, so the surface needs a 32-bit
            // format.
            QRgb *out = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            std::copy(in, in + columns, out);
        }
    }
    switch (mode) {
    case Mode::Up:
        drawCaption(hoverCode());
        drawFocus();
        break;
    case Mode::Pressed:
        drawCaption(2);
        drawFocus();
        break;
    case Mode::Disabled:
        // Disabled text is drawn twice: highlight at the pressed rectangle, then shadow on top at
        // the normal one.
        drawCaption(3);
        break;
    }
}

void LookPainter::paintKDE2(Mode mode)
{
    const ColorSet &c = m_c;
    // An outer frame from the darkened shadow, an inner frame from the darkened face, and
    // two-pixel highlight bands along the top and left edges.
    auto frames = [&]() {
        m_s.frameRect(0, 0, W, H, shift(c.shadow, -50));
        m_s.frameRect(1, 1, W - 2, H - 2, shift(c.face, -9));
        m_s.fillRect(2, 2, W - 4, 2, c.highlight);
        m_s.fillRect(2, 4, 2, H - 6, c.highlight);
    };
    switch (mode) {
    case Mode::Up:
        if (!m_in.isOver)
            gradient(58.0f, c.highlight, false, false);
        else
            m_s.fillRect(0, 0, W, H, c.light);
        // The bold layout is computed from the current one and dropped after drawing, so
        // drawPictures later uses the non-bold picture position.
        if (m_in.displayAsDefault) {
            // The default button's caption is bold in this drawing only; the
            // stored font and layout are not touched.
            const CaptionLayout stored = m_layout;
            m_font.setBold(true);
            CaptionLayoutInputs bold;
            bold.width = W;
            bold.height = H;
            bold.caption = m_in.caption;
            bold.font = m_font;
            bold.picturePosition = m_in.picturePosition;
            bold.pictureSize = m_in.pictureSize;
            bold.hasPicture = !m_in.pictureNormal.isNull() || !m_in.pictureOver.isNull();
            bold.device = &m_image;
            m_layout = layoutCaption(bold, m_layout);
            drawCaption(hoverCode());
            m_font = m_in.font;
            m_layout = stored;
        } else {
            drawCaption(hoverCode());
        }
        frames();
        drawFocus();
        break;
    case Mode::Pressed:
        // Pressed has no gradient: a flat, darker face with highlight lines at the bottom and
        // right.
        m_s.fillRect(1, 1, W, H, shift(c.face, -9));
        m_s.frameRect(0, 0, W, H, shift(c.shadow, -48));
        m_s.line(2, H - 2, W - 2, H - 2, c.highlight);
        m_s.line(W - 2, 2, W - 2, H - 1, c.highlight);
        drawCaption(7);
        drawFocus();
        break;
    case Mode::Disabled:
        gradient(58.0f, c.highlight, false, false);
        frames();
        drawCaption(6);
        break;
    }
}

} // namespace vk
