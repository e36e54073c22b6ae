#pragma once

#include "button/ButtonGlobal.h"
#include "button/ColorMath.h"

class QPalette;

namespace vk {

// The system colours that stored colours may refer to (&H80000000 + index),
// taken from the application palette. Tests fix the palette so that drawings
// do not depend on the desktop theme.
class DRC_BUTTON_EXPORT SystemColors
{
public:
    enum Index {
        ScrollBar = 0, Desktop = 1, ActiveCaption = 2, InactiveCaption = 3, Menu = 4,
        Window = 5, WindowFrame = 6, MenuText = 7, WindowText = 8, CaptionText = 9,
        ActiveBorder = 10, InactiveBorder = 11, AppWorkspace = 12, Highlight = 13,
        HighlightText = 14, ButtonFace = 15, ButtonShadow = 16, GrayText = 17,
        ButtonText = 18, InactiveCaptionText = 19, ButtonHighlight = 20,
        DarkShadow3D = 21, Light3D = 22, InfoText = 23, InfoBackground = 24,
        HotLight = 26, GradientActiveCaption = 27, GradientInactiveCaption = 28,
        MenuHighlight = 29, MenuBar = 30,
    };

    static bool isValid(int index);
    static Rgb color(int index);

    // Replaces the application palette as the source until release().
    static void fix(const QPalette &palette);
    static void release();
};

} // namespace vk
