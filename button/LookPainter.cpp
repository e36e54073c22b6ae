/*
 * Draws one button into an image. renderButton builds a LookPainter holding working copies of the
 * input's colour set, font, layout and caption state. paint() clears the surface, fills the face,
 * picks a mode from Enabled and the state, hands off to the look's painter and then draws the
 * pictures. drawCaption records each caption code, so the picture pass and the caller both see the
 * last one.
 */
#include "button/LookPainter_p.h"

#include "button/ButtonEnums.h"

#include <QPainter>

#include <cmath>

namespace vk {

// If paint() stops early for an unknown state, the input's caption state comes back unchanged.
int renderButton(QImage &surface, const ButtonDrawInput &input)
{
    LookPainter painter(surface, input);
    painter.paint();
    return painter.captionState();
}

// The colour set, font and layout become working copies that one drawing may change; width and
// height stay fixed at the surface's size.
LookPainter::LookPainter(QImage &surface, const ButtonDrawInput &input)
    : m_image(surface)
    , m_s(surface)
    , m_in(input)
    , m_c(input.colors)
    , m_font(input.font)
    , m_layout(input.layout)
    , m_captionState(input.captionState)
    , W(surface.width())
    , H(surface.height())
{
}

Rgb LookPainter::shift(Rgb color, int amount) const
{
    return shiftColor(color, amount, false, m_in.colorInputs.softBevel);
}

// Like shift, but with blue scaling, which the XP frames, the XP gradients and caption code 5 use.
Rgb LookPainter::shiftXP(Rgb color, int amount) const
{
    return shiftColor(color, amount, true, m_in.colorInputs.softBevel);
}

void LookPainter::paint()
{
    m_image.fill(Qt::black);
    // The hover face goes through the full derivation, so the bevel colours and tint follow it as
    // well.
    if (m_in.isOver && m_in.colorInputs.scheme == Custom) {
        // A hovered custom button is drawn with its hover face; the stored
        // colours stay as they are.
        ColorInputs hover = m_in.colorInputs;
        hover.backColor = m_in.backOver;
        m_c = ColorSet::derive(hover);
    }
    m_s.fillRect(0, 0, W, H, m_c.face);

    // Disabled wins over any state; a state other than up or pressed leaves only the face, with no
    // caption or picture.
    Mode mode;
    if (!m_in.enabled)
        mode = Mode::Disabled;
    else if (m_in.state == StateUp)
        mode = Mode::Up;
    else if (m_in.state == StatePressed)
        mode = Mode::Pressed;
    else
        return;

    switch (m_in.buttonType) {
    case Windows16Bit: paintWindows16(mode); break;
    case Windows32Bit: paintWindows32(mode); break;
    case WindowsXP: paintWindowsXP(mode); break;
    case Mac: paintMac(mode); break;
    case JavaMetal: paintJavaMetal(mode); break;
    case Netscape6: paintNetscape(mode); break;
    case SimpleFlat:
    case FlatHighlight:
    case Hover3D: paintFlat(mode); break;
    case OfficeXP: paintOfficeXP(mode); break;
    case Transparent: paintTransparent(mode); break;
    case OvalFlat: paintOval(mode); break;
    case KDE2: paintKDE2(mode); break;
    default: break; // no look: face and picture only
    }
    // Picture codes are 0 for up, 1 for pressed and 2 for disabled.
    drawPictures(mode == Mode::Disabled ? 2 : mode == Mode::Up ? 0 : 1);
}

void LookPainter::drawText(const QRect &rect, Rgb color)
{
    if (m_in.caption.isEmpty())
        return;
    QPainter painter(&m_image);
    painter.setFont(m_font);
    painter.setPen(toQColor(color));
    // Uses the flags that layoutCaption measured with, so the text wraps as it does in the
    // measured box.
    painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter | captionTextFlags(), m_in.caption);
}

void LookPainter::drawCaption(int code)
{
    // Recorded first, so that a background picture can later be overdrawn with the same caption
    // drawing.
    m_captionState = code;
    const QRect &normal = m_layout.captionRect;
    const QRect &pressed = m_layout.pressedCaptionRect;
    // Codes 0 and 1 draw normal and hover text, and 2 draws pressed text at the shifted rectangle.
    // Codes 3, 6 and 7 draw the text twice, one pixel apart, for an etched look; unknown codes
    // draw plain text.
    switch (code) {
    case 0:
        drawCaptionEffect(normal);
        drawText(normal, m_c.text);
        break;
    case 1:
        drawCaptionEffect(normal);
        drawText(normal, m_c.textOver);
        break;
    case 2:
        drawCaptionEffect(pressed);
        // A pressed Mac button shows its text in the light colour.
        drawText(pressed, isLook(Mac) ? m_c.light : m_c.textOver);
        break;
    case 3:
        drawText(pressed, m_c.highlight);
        drawText(normal, m_c.shadow);
        break;
    case 4:
        drawText(normal, m_c.shadow);
        break;
    case 5:
        drawText(normal, shiftXP(m_c.tint, -104));
        break;
    case 6:
        drawText(pressed, m_c.highlight);
        drawText(normal, m_c.face);
        break;
    case 7:
        drawText(pressed, shift(m_c.shadow, -50));
        drawText(normal, m_c.highlight);
        break;
    default:
        drawText(normal, m_c.text);
        break;
    }
}

void LookPainter::drawCaptionEffect(const QRect &rect)
{
    const int effect = m_in.specialEffect;
    if (effect == cbNone)
        return;
    // Effects are shades of the colour the caption sits on: the tint for WindowsXP, Mac and KDE2,
    // or the hover fill on a hovered OfficeXP up button outside Custom.
    Rgb base = m_c.face;
    if (isLook(WindowsXP) || isLook(Mac) || isLook(KDE2))
        base = m_c.tint;
    else if (isLook(OfficeXP) && m_in.isOver && m_in.state == StateUp && m_in.colorInputs.scheme != Custom)
        base = m_c.hoverFill;
    // With a face of 192, an embossed caption gets a 152 copy at (+1, +1) and a 232 copy at (-1,
    // -1); engraved swaps them, and shadowed draws only the first.
    drawText(rect.translated(1, 1), shift(base, effect == cbEngraved ? 40 : -40));
    if (effect == cbEmbossed || effect == cbEngraved)
        drawText(rect.translated(-1, -1), shift(base, effect == cbEngraved ? -40 : 40));
}

void LookPainter::drawFocus()
{
    // Unlike the XP frame, the default-button flag plays no part here.
    if (m_in.showFocusRect && m_in.hasFocus)
        m_s.focusFrame(m_in.focusRect, m_c.text);
}

BlitMode LookPainter::plain() const
{
    BlitMode mode;
    mode.transparent = m_c.mask;
    // The mask colour is made transparent only when UseMaskColor is set.
    mode.useTransparent = m_in.useMaskColor;
    return mode;
}

// Keeps the mask settings and sets a single brush colour; the disabled drawings pass skipLight.
BlitMode LookPainter::silhouette(Rgb color, bool skipLight) const
{
    BlitMode mode = plain();
    mode.brush = color;
    mode.skipLight = skipLight;
    return mode;
}

void LookPainter::blit(const QImage &picture, int x, int y, BlitMode mode)
{
    // Every picture is blitted at pictureSize, the normal picture's size, the hover picture
    // included.
    transBlt(m_image, x, y, m_in.pictureSize.width(), m_in.pictureSize.height(), picture, mode);
}

void LookPainter::drawPictures(int code)
{
    // Without a normal picture nothing is drawn, even if a hover picture is set.
    if (m_in.pictureNormal.isNull())
        return;
    const QImage normal = opaquePicture(m_in.pictureNormal, m_c.mask);
    const QImage over = opaquePicture(m_in.pictureOver, m_c.mask);
    const int left = m_layout.pictureLeft;
    const int top = m_layout.pictureTop;

    switch (code) {
    case 0:
        if (!m_in.isOver) {
            drawPictureEffect(0, normal);
            BlitMode mode = plain();
            mode.grey = m_in.useGreyscale;
            mode.blend = isLook(OfficeXP);
            blit(normal, left, top, mode);
        } else if (isLook(OfficeXP)) {
            drawPictureEffect(-1, normal);
            blit(normal, left + 1, top + 1, silhouette(m_c.shadow, false));
            blit(normal, left - 1, top - 1, plain());
        } else {
            const QImage &shown = over.isNull() ? normal : over;
            drawPictureEffect(0, shown);
            blit(shown, left, top, plain());
        }
        break;
    case 1:
        if (!over.isNull() && !isLook(OfficeXP)) {
            // The pressed hover picture moves one pixel down and right, except on JavaMetal.
            const int d = isLook(JavaMetal) ? 0 : 1;
            blit(over, left + d, top + d, plain());
        } else if (isLook(JavaMetal) || isLook(OfficeXP)) {
            drawPictureEffect(0, normal);
            blit(normal, left, top, plain());
        } else {
            drawPictureEffect(1, normal);
            blit(normal, left + 1, top + 1, plain());
        }
        break;
    case 2:
        if (isLook(WindowsXP)) {
            BlitMode mode = plain();
            mode.grey = true;
            blit(normal, left + 1, top + 1, mode);
        } else if (isLook(JavaMetal) || isLook(Netscape6) || isLook(OfficeXP)) {
            const Rgb color = isLook(OfficeXP) ? shift(m_c.shadow, 13) : m_c.shadow;
            // These looks draw a single silhouette; the others draw a highlight copy one pixel
            // down and right under a shadow copy.
            blit(normal, left, top, silhouette(color, true));
        } else {
            blit(normal, left + 1, top + 1, silhouette(m_c.highlight, true));
            blit(normal, left, top, silhouette(m_c.shadow, true));
        }
        break;
    default:
        break;
    }
    // A background picture was drawn over the caption, so the caption is redrawn with its last
    // code.
    if (m_in.picturePosition == cbBackground)
        drawCaption(m_captionState);
}

void LookPainter::drawPictureEffect(int offset, const QImage &picture)
{
    const int effect = m_in.specialEffect;
    if (effect == cbNone)
        return;
    Rgb base = m_c.face;
    // An offset of -1 marks the lifted OfficeXP hover picture, whose effect sits on the hover
    // fill.
    if (isLook(WindowsXP))
        base = m_c.tint;
    else if (offset == -1 && m_in.colorInputs.scheme != Custom)
        base = m_c.hoverFill;
    const int left = m_layout.pictureLeft + offset;
    const int top = m_layout.pictureTop + offset;
    blit(picture, left + 1, top + 1, silhouette(shift(base, effect == cbEngraved ? 40 : -40), false));
    if (effect == cbEmbossed || effect == cbEngraved)
        blit(picture, left - 1, top - 1, silhouette(shift(base, effect == cbEngraved ? -40 : 40), false));
}

void LookPainter::gradient(float constant, Rgb base, bool bottomUp, bool blueScaling)
{
    // This check also avoids dividing by zero.
    if (H <= 0)
        return;
    const float step = constant / float(H);
    for (int i = 1; i <= H; ++i) {
        // Rounds half to even, like the stored looks were drawn.
        const int amount = -int(std::nearbyint(double(step) * i));
        const Rgb color = blueScaling ? shiftXP(base, amount) : shift(base, amount);
        // Top-down rows run from y 1 to H; bottom-up rows run from H - 1 to 0.
        const int y = bottomUp ? H - i : i;
        m_s.line(0, y, W, y, color);
    }
}

void LookPainter::cornerPixels(Rgb color)
{
    // One pixel diagonally inside each corner.
    m_s.putPixel(1, 1, color);
    m_s.putPixel(1, H - 2, color);
    m_s.putPixel(W - 2, 1, color);
    m_s.putPixel(W - 2, H - 2, color);
}

} // namespace vk
