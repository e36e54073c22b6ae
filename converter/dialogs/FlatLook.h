#pragma once

#include "converter/ConverterGlobal.h"

class QWidget;

namespace converter {

// Colours are RGB values with red in the lowest byte, as stored colours use them.

// Mixes c1 and c2 channel by channel: c1 * alpha / 255 + c2 * (255 - alpha) / 255, each
// sum rounded to the nearest integer, halves to the even neighbour.
DRC_CONVERTER_EXPORT int BlendColor(int c1, int c2, int alpha);

// Gives the controls of form a flat one-pixel frame that turns to the highlight colour
// while the mouse rests on the control or the focus is in it: text and combo boxes draw
// it in place of their sunken border, and combo boxes get a flat drop-down button; every
// other control (buttons, check boxes, lists, progress bars, named panels) gets it in
// the two pixels around it. Labels and pictures get none. A control whose "Tag" property
// holds "NoFlat" (in any letter case) and every group box keep their own look, except
// that a text box loses its sunken border all the same. Runs once per form, as the last
// step of building it; controls added later keep the plain look.
DRC_CONVERTER_EXPORT void MakeFlat(QWidget *form);

// Whether MakeFlat gave the control the flat look.
DRC_CONVERTER_EXPORT bool IsFlat(const QWidget *control);

} // namespace converter
