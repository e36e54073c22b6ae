/*
 * Turns OLE colour properties into RGB and derives a button's whole drawing palette from its
 * scheme. translateColor resolves stored colours. derive fills the face, text and bevel colours
 * per scheme, then the mask and tint that every scheme shares.
 */
#include "button/ColorSet.h"

#include "button/ButtonEnums.h"
#include "button/SystemColors.h"

namespace vk {

Rgb translateColor(OleColor color)
{
    // The high byte selects the kind of colour; any high byte other than 0x00, 0x02 or 0x80 gives
    // 0.
    switch (color >> 24) {
    case 0x00:
        return color;
    case 0x02: // palette-relative RGB; there is no palette, so the RGB part counts
        return color & 0xFFFFFF;
    case 0x80: {
        const int index = int(color & 0xFFFFFF);
        return SystemColors::isValid(index) ? SystemColors::color(index) : 0;
    }
    default: // palette index without a palette, or no colour at all
        return 0;
    }
}

ColorSet ColorSet::derive(const ColorInputs &in)
{
    ColorSet c;
    auto shift = [&in](Rgb color, int amount) { return shiftColor(color, amount, false, in.softBevel); };
    // Bevel colours follow the face: a face of 192 in each component gives shadow 128, light 223,
    // highlight 239 and dark shadow 0. SoftBevel halves each of these amounts.
    auto bevelFromFace = [&]() {
        c.shadow = shift(c.face, -64);
        c.light = shift(c.face, 31);
        c.highlight = shift(c.face, 47);
        c.darkShadow = shift(c.face, -192);
    };

    switch (in.scheme) {
    case Custom:
        c.face = translateColor(in.backColor);
        c.text = translateColor(in.foreColor);
        c.textOver = translateColor(in.foreOver);
        bevelFromFace();
        c.hoverBorder = shift(c.face, -128);
        c.hoverFill = c.face;
        break;
    case ForceStandard:
        c.face = 0xC0C0C0;
        c.shadow = 0x808080;
        c.light = 0xDFDFDF;
        c.darkShadow = 0;
        c.highlight = 0xFFFFFF;
        c.text = c.textOver = 0;
        c.hoverBorder = 0x800000;
        c.hoverFill = 0xD1ADAD;
        break;
    case UseContainer:
        c.face = in.containerBack;
        c.text = c.textOver = in.containerText;
        bevelFromFace();
        c.hoverBorder = SystemColors::color(SystemColors::Highlight);
        c.hoverFill = lighten(c.hoverBorder, 176);
        break;
    // UseWindows and any unknown scheme take the system colours.
    default:
        c.face = SystemColors::color(SystemColors::ButtonFace);
        c.shadow = SystemColors::color(SystemColors::ButtonShadow);
        c.light = SystemColors::color(SystemColors::Light3D);
        c.darkShadow = SystemColors::color(SystemColors::DarkShadow3D);
        c.highlight = SystemColors::color(SystemColors::ButtonHighlight);
        c.text = c.textOver = SystemColors::color(SystemColors::ButtonText);
        c.hoverBorder = SystemColors::color(SystemColors::Highlight);
        c.hoverFill = lighten(c.hoverBorder, 176);
        break;
    }
    c.mask = translateColor(in.maskColor);
    // Every scheme gets a mask and a tint; the tint uses blue scaling only for the WindowsXP look.
    c.tint = shiftColor(c.face, 48, in.buttonType == WindowsXP, in.softBevel);
    return c;
}

} // namespace vk
