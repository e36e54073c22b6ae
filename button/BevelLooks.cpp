/*
 * Paints LookPainter's button looks, one method per look, each covering up, pressed and disabled
 * mode. Every method draws on the surface m_s over the full W by H area with the colour set m_c.
 * Each calls drawCaption with a code (hoverCode() when up, 2 when pressed, 3 or 4 when disabled)
 * and draws bevels, frames, lines or pixels around the caption; drawFocus adds the focus mark
 * where a look shows one. Drawing order decides what lies on top.
 */
#include "button/LookPainter_p.h"

#include "button/ButtonEnums.h"

namespace vk {

// Pressed swaps the bevel's colour pairs so the edge looks sunk; every mode ends with the dark
// outer frame, and only disabled leaves out the focus mark.
void LookPainter::paintWindows16(Mode mode)
{
    const ColorSet &c = m_c;
    switch (mode) {
    case Mode::Up:
        drawCaption(hoverCode());
        m_s.bevel(c.highlight, c.shadow, c.highlight, c.shadow, -1, false);
        m_s.frameRect(0, 0, W, H, c.darkShadow);
        drawFocus();
        break;
    case Mode::Pressed:
        drawCaption(2);
        m_s.bevel(c.shadow, c.highlight, c.shadow, c.highlight, -1, false);
        m_s.frameRect(0, 0, W, H, c.darkShadow);
        drawFocus();
        break;
    case Mode::Disabled:
        drawCaption(3);
        m_s.bevel(c.highlight, c.shadow, c.highlight, c.shadow, -1, false);
        m_s.frameRect(0, 0, W, H, c.darkShadow);
        break;
    }
}

void LookPainter::paintWindows32(Mode mode)
{
    const ColorSet &c = m_c;
    // Default styling needs both flags; with displayAsDefault alone the button paints like an
    // ordinary one.
    const bool isDefault = m_in.showFocusRect && m_in.displayAsDefault;
    switch (mode) {
    case Mode::Up:
        drawCaption(hoverCode());
        if (isDefault) {
            // The default button draws its focus mark first and then a dark outer frame as the
            // last step.
            m_s.bevel(c.highlight, c.darkShadow, c.light, c.shadow, -1, false);
            drawFocus();
            m_s.frameRect(0, 0, W, H, c.darkShadow);
        } else {
            m_s.bevel(c.highlight, c.darkShadow, c.light, c.shadow, 0, false);
        }
        break;
    case Mode::Pressed:
        drawCaption(2);
        if (isDefault) {
            // A pressed default button gets two flat frames instead of a bevel: darkShadow outside
            // and shadow one pixel in.
            m_s.frameRect(0, 0, W, H, c.darkShadow);
            m_s.frameRect(1, 1, W - 2, H - 2, c.shadow);
            drawFocus();
        } else {
            m_s.bevel(c.darkShadow, c.highlight, c.shadow, c.light, 0, false);
        }
        break;
    case Mode::Disabled:
        drawCaption(3);
        m_s.bevel(c.highlight, c.darkShadow, c.light, c.shadow, 0, false);
        break;
    }
}

void LookPainter::paintMac(Mode mode)
{
    const ColorSet &c = m_c;
    // Up and disabled share one drawing; they differ only in the caption code.
    if (mode != Mode::Pressed) {
        m_s.fillRect(1, 1, W - 2, H - 2, c.light);
        drawCaption(mode == Mode::Up ? hoverCode() : 3);
        m_s.frameRect(0, 0, W, H, c.darkShadow);
        // The corner pixels go after the frame; highlight lines inside the top-left and face and
        // shadow lines inside the bottom-right then shape the raised face.
        cornerPixels(c.darkShadow);
        m_s.line(1, 2, 2, 0, c.face);
        m_s.line(3, 2, W - 3, 2, c.highlight);
        m_s.line(2, 2, 2, H - 3, c.highlight);
        m_s.putPixel(3, 3, c.highlight);
        m_s.line(W - 3, 1, W - 3, H - 3, c.face);
        m_s.line(1, H - 3, W - 3, H - 3, c.face);
        m_s.putPixel(W - 4, H - 4, c.face);
        m_s.line(W - 2, 2, W - 2, H - 2, c.shadow);
        m_s.line(2, H - 2, W - 2, H - 2, c.shadow);
        m_s.putPixel(W - 3, H - 3, c.shadow);
        return;
    }
    // Pressed shades are the shadow colour shifted by -16, -32 and -64; they fill the face and
    // draw the two inner frames.
    const Rgb dark16 = shift(c.shadow, -16);
    const Rgb dark32 = shift(c.shadow, -32);
    const Rgb dark64 = shift(c.shadow, -64);
    m_s.fillRect(1, 1, W - 2, H - 2, dark16);
    const Rgb tint = m_c.tint;
    m_c.tint = dark16; // the caption's effect copies lie on the dark face
    drawCaption(2);
    // c refers to m_c, so c saw the changed tint as well; restoring it right after drawCaption
    // keeps later paints on the original tint.
    m_c.tint = tint;
    m_s.frameRect(0, 0, W, H, c.darkShadow);
    m_s.frameRect(1, 1, W - 2, H - 2, dark64);
    m_s.frameRect(2, 2, W - 4, H - 4, dark32);
    m_s.putPixel(2, 2, dark64);
    m_s.putPixel(3, 3, dark32);
    cornerPixels(c.darkShadow);
    m_s.line(W - 3, 1, W - 3, H - 3, c.shadow);
    m_s.line(1, H - 3, W - 2, H - 3, c.shadow);
    m_s.putPixel(W - 4, H - 4, c.shadow);
    m_s.line(W - 2, 3, W - 2, H - 2, dark16);
    m_s.line(3, H - 2, W - 2, H - 2, dark16);
    m_s.line(W - 2, H - 3, W - 4, H - 1, dark32);
    m_s.putPixel(2, H - 2, dark32);
    m_s.putPixel(W - 2, 2, dark32);
}

void LookPainter::javaCaptionFrame()
{
    // Drawn only when focus is shown: a frame 2 pixels outside the caption on the left and right
    // and 1 pixel above and below, in the fixed colour 0xCC9999.
    if (m_in.hasFocus && m_in.showFocusRect)
        m_s.frameRect(m_layout.captionRect.x() - 2, m_layout.captionRect.y() - 1,
                      m_layout.captionWidth + 4, m_layout.captionHeight + 2, 0xCC9999);
}

void LookPainter::paintJavaMetal(Mode mode)
{
    const ColorSet &c = m_c;
    switch (mode) {
    case Mode::Up:
        // Up: the face is shifted by 12, then come a highlight frame one pixel in and a darker
        // frame at the origin, each W-1 by H-1, giving a double edge.
        m_s.fillRect(1, 1, W - 1, H - 1, shift(c.face, 12));
        drawCaption(hoverCode());
        m_s.frameRect(1, 1, W - 1, H - 1, c.highlight);
        m_s.frameRect(0, 0, W - 1, H - 1, shift(c.shadow, -26));
        m_s.putPixel(1, H - 2, shift(c.shadow, 26));
        m_s.putPixel(W - 2, 1, shift(c.shadow, 26));
        javaCaptionFrame();
        break;
    case Mode::Pressed:
        // Pressed paints the fill and frames first and the caption text last, with highlight lines
        // along the right and bottom edges.
        m_s.fillRect(1, 1, W - 2, H - 2, shift(c.shadow, 16));
        m_s.frameRect(0, 0, W - 1, H - 1, shift(c.shadow, -26));
        m_s.line(W - 1, 1, W - 1, H, c.highlight);
        m_s.line(1, H - 1, W - 1, H - 1, c.highlight);
        drawText(m_layout.captionRect, c.textOver); // no effect copies, caption style kept
        javaCaptionFrame();
        break;
    case Mode::Disabled:
        drawCaption(4);
        m_s.frameRect(0, 0, W, H, c.shadow);
        break;
    }
}

void LookPainter::paintNetscape(Mode mode)
{
    const ColorSet &c = m_c;
    // c.light shifted by 8 is the light side of every Netscape bevel.
    const Rgb light = shift(c.light, 8);
    switch (mode) {
    case Mode::Up:
        drawCaption(hoverCode());
        m_s.bevel(light, c.shadow, light, c.shadow, 0, false);
        drawFocus();
        break;
    case Mode::Pressed:
        drawCaption(2);
        m_s.bevel(c.shadow, light, c.shadow, light, 0, false);
        drawFocus();
        break;
    case Mode::Disabled:
        drawCaption(4);
        m_s.bevel(light, c.shadow, light, c.shadow, 0, false);
        break;
    }
}

// "Simple Flat", "Flat Highlight" and "3D Hover".
void LookPainter::paintFlat(Mode mode)
{
    const ColorSet &c = m_c;
    switch (mode) {
    case Mode::Up:
        drawCaption(hoverCode());
        // SimpleFlat always shows a flat edge and FlatHighlight only while hovered; Hover3D shows
        // its full bevel only while hovered and otherwise shows no edge.
        if (isLook(SimpleFlat) || (isLook(FlatHighlight) && m_in.isOver))
            m_s.bevel(c.highlight, c.shadow, 0, 0, 0, true);
        else if (isLook(Hover3D) && m_in.isOver)
            m_s.bevel(c.highlight, c.darkShadow, c.light, c.shadow, 0, false);
        drawFocus();
        break;
    case Mode::Pressed:
        drawCaption(2);
        // Pressed: Hover3D sinks with a full bevel, and the two flat looks with a flat one.
        if (isLook(Hover3D))
            m_s.bevel(c.darkShadow, c.highlight, c.shadow, c.light, 0, false);
        else
            m_s.bevel(c.shadow, c.highlight, 0, 0, 0, true);
        drawFocus();
        break;
    case Mode::Disabled:
        drawCaption(3);
        // In disabled mode only SimpleFlat keeps an edge.
        if (isLook(SimpleFlat))
            m_s.bevel(c.highlight, c.shadow, 0, 0, 0, true);
        break;
    }
}

void LookPainter::paintOval(Mode mode)
{
    const ColorSet &c = m_c;
    switch (mode) {
    case Mode::Up:
        // The ellipse comes before the caption so the text lies on it; its first colour is shadow
        // while hovered and face otherwise.
        m_s.ellipse(0, 0, W, H, m_in.isOver ? c.shadow : c.face, c.face);
        drawCaption(hoverCode());
        break;
    case Mode::Pressed:
        m_s.ellipse(0, 0, W, H, c.darkShadow, shift(c.face, -32));
        drawCaption(2);
        break;
    // Disabled draws no ellipse, only the caption.
    case Mode::Disabled:
        drawCaption(3);
        break;
    }
}

} // namespace vk
