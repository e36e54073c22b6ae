/*
 * Implements the per-component colour arithmetic declared in the header, all on the
 * red-in-lowest-byte Rgb layout.
 */
#include "button/ColorMath.h"

#include <algorithm>
#include <cmath>

namespace vk {

Rgb fromQColor(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}

QColor toQColor(Rgb color)
{
    return QColor(redOf(color), greenOf(color), blueOf(color));
}

QRgb toQRgb(Rgb color)
{
    return qRgb(redOf(color), greenOf(color), blueOf(color));
}

Rgb fromQRgb(QRgb pixel)
{
    return rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

Rgb shiftColor(Rgb color, int amount, bool blueScaling, bool softBevel)
{
    if (softBevel)
        amount /= 2; // truncates toward zero, as the stored looks expect
    int red = redOf(color) + amount;
    int green = greenOf(color) + amount;
    int blue = blueOf(color);
    // With blue scaling, blue 192 shifted by 48 gains 48, but blue 96 gains only 24.
    blue += blueScaling ? (blue * amount) / 192 : amount;
    // Only the bound in the direction of the shift is clamped; a zero amount clamps nothing.
    if (amount > 0) {
        red = std::min(red, 255);
        green = std::min(green, 255);
        blue = std::min(blue, 255);
    } else if (amount < 0) {
        red = std::max(red, 0);
        green = std::max(green, 0);
        blue = std::max(blue, 0);
    }
    return rgb(red, green, blue);
}

Rgb lighten(Rgb color, int amount)
{
    // With amount 176, component 0 maps to 176 and component 255 stays 255.
    auto up = [amount](int c) { return std::min(255, amount + ((255 - amount) * c) / 255); };
    return rgb(up(redOf(color)), up(greenOf(color)), up(blueOf(color)));
}

Rgb greyOf(Rgb color)
{
    // nearbyint rounds half to even in the default rounding mode.
    const double r = std::nearbyint(redOf(color) * 0.3);
    // Red is rounded on its own before the sum is rounded: red 5 gives 1.5, which rounds to 2.
    const int g = int(std::nearbyint(r + greenOf(color) * 0.59 + blueOf(color) * 0.11));
    const int v = std::clamp(g, 0, 255);
    return rgb(v, v, v);
}

Rgb blend(Rgb picture, Rgb background)
{
    // Integer division truncates: picture 255 over background 0 gives 170.
    auto mix = [](int p, int b) { return (2 * p + b) / 3; };
    return rgb(mix(redOf(picture), redOf(background)), mix(greenOf(picture), greenOf(background)),
               mix(blueOf(picture), blueOf(background)));
}

bool isLight(Rgb color)
{
    // A sum of 385 counts as light; 384 (128 in each component) does not.
    return redOf(color) + greenOf(color) + blueOf(color) > 384;
}

} // namespace vk
