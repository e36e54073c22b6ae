#pragma once

#include "button/ButtonGlobal.h"
#include "button/ColorMath.h"

namespace vk {

// An OLE colour: an RGB value, or &H80000000 + the index of a system colour.
using OleColor = quint32;

constexpr OleColor systemColorReference(int index) { return 0x80000000u | quint32(index); }

// RGB of an OLE colour; a colour that cannot be translated gives black.
DRC_BUTTON_EXPORT Rgb translateColor(OleColor color);

// What the colour set is derived from.
struct DRC_BUTTON_EXPORT ColorInputs
{
    int scheme = 1;
    int buttonType = 2;
    OleColor backColor = 0;
    OleColor foreColor = 0;
    OleColor foreOver = 0;
    OleColor maskColor = 0xC0C0C0;
    bool softBevel = false;
    // Scheme "Use Container": the colours the parent widget paints with.
    Rgb containerBack = 0;
    Rgb containerText = 0;
};

// The colours every look draws with.
struct DRC_BUTTON_EXPORT ColorSet
{
    Rgb face = 0;
    Rgb light = 0;
    Rgb highlight = 0;
    Rgb shadow = 0;
    Rgb darkShadow = 0;
    Rgb text = 0;
    Rgb textOver = 0;
    Rgb mask = 0;
    Rgb tint = 0;
    Rgb hoverBorder = 0;
    Rgb hoverFill = 0;

    static ColorSet derive(const ColorInputs &inputs);
};

} // namespace vk
