#pragma once

#include <QColor>
#include <QtGlobal>

#include "button/ButtonGlobal.h"

// Colour arithmetic of the button looks. Colours are RGB values with red in the
// lowest byte (&HBBGGRR), the layout that stored forms and the colour
// properties use; conversion to and from QColor/QRgb happens only at the edges.
namespace vk {

using Rgb = quint32;

constexpr Rgb rgb(int red, int green, int blue)
{
    return Rgb(red) | (Rgb(green) << 8) | (Rgb(blue) << 16);
}
constexpr int redOf(Rgb c) { return int(c & 0xFF); }
constexpr int greenOf(Rgb c) { return int((c >> 8) & 0xFF); }
constexpr int blueOf(Rgb c) { return int((c >> 16) & 0xFF); }

DRC_BUTTON_EXPORT Rgb fromQColor(const QColor &color);
DRC_BUTTON_EXPORT QColor toQColor(Rgb color);
// The surface's pixel value (0xFFRRGGBB) of a colour, and back.
DRC_BUTTON_EXPORT QRgb toQRgb(Rgb color);
DRC_BUTTON_EXPORT Rgb fromQRgb(QRgb pixel);

// Shifts red, green and blue by amount (clamped to 0..255). SoftBevel halves the
// amount first; blue scaling weighs the blue shift by the blue value itself.
DRC_BUTTON_EXPORT Rgb shiftColor(Rgb color, int amount, bool blueScaling, bool softBevel);

// Moves every component towards white: amount + (255 - amount) * c / 255.
DRC_BUTTON_EXPORT Rgb lighten(Rgb color, int amount);

// Grey value of a picture pixel, rounded half to even in two steps.
DRC_BUTTON_EXPORT Rgb greyOf(Rgb color);

// Two thirds picture, one third background.
DRC_BUTTON_EXPORT Rgb blend(Rgb picture, Rgb background);

// A light pixel is left out of a silhouette.
DRC_BUTTON_EXPORT bool isLight(Rgb color);

} // namespace vk
