#pragma once

#include "converter/ConverterGlobal.h"

class QWidget;

namespace converter {

// Colours are RGB values with red in the lowest byte, as stored colours use them.

// Mixes c1 and c2 channel by channel: c1 * alpha / 255 + c2 * (255 - alpha) / 255, each
// sum rounded to the nearest integer, halves to the even neighbour.
DRC_CONVERTER_EXPORT int BlendColor(int c1, int c2, int alpha);

// Gives the edit and combo boxes of form a flat one-pixel frame that turns to the
// highlight colour while the mouse rests on the control or it has the focus, and the
// combo boxes a flat drop-down button. A control whose "Tag" property holds "NoFlat" (in
// any letter case) and every group box keep their own look. Runs once per form, as the
// last step of building it; controls added later keep the plain look.
DRC_CONVERTER_EXPORT void MakeFlat(QWidget *form);

// Whether MakeFlat gave the control the flat look.
DRC_CONVERTER_EXPORT bool IsFlat(const QWidget *control);

} // namespace converter
