#pragma once

#include <QObject>

// Named values of the button's enumerated properties. The properties themselves
// are plain integers, as stored forms may hold values without a name (10).
namespace vk {
Q_NAMESPACE

enum ButtonType {
    Windows16Bit = 1,
    Windows32Bit = 2,
    WindowsXP = 3,
    Mac = 4,
    JavaMetal = 5,
    Netscape6 = 6,
    SimpleFlat = 7,
    FlatHighlight = 8,
    OfficeXP = 9,
    Transparent = 11,
    Hover3D = 12,
    OvalFlat = 13,
    KDE2 = 14,
};
Q_ENUM_NS(ButtonType)

enum ColorScheme {
    UseWindows = 1,
    Custom = 2,
    ForceStandard = 3,
    UseContainer = 4,
};
Q_ENUM_NS(ColorScheme)

enum PicturePosition {
    cbLeft = 0,
    cbRight = 1,
    cbTop = 2,
    cbBottom = 3,
    cbBackground = 4,
};
Q_ENUM_NS(PicturePosition)

enum SpecialEffect {
    cbNone = 0,
    cbEmbossed = 1,
    cbEngraved = 2,
    cbShadowed = 3,
};
Q_ENUM_NS(SpecialEffect)

// Redraw states: hovered is a variant of up; disabled is chosen by Enabled.
enum DrawState { StateUp = 0, StatePressed = 2 };

} // namespace vk
