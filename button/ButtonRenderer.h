#pragma once

#include "button/ButtonGlobal.h"
#include "button/CaptionLayout.h"
#include "button/ColorSet.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace vk {

// Everything one drawing of the button depends on. The renderer keeps nothing
// between drawings, so any look can be drawn into an image without a widget.
struct DRC_BUTTON_EXPORT ButtonDrawInput
{
    int buttonType = 3;
    int state = 0;              // 0 up (hovered included), 2 pressed
    bool enabled = true;
    bool isOver = false;
    bool hasFocus = false;
    bool showFocusRect = true;
    bool displayAsDefault = false;  // the container's default button

    ColorInputs colorInputs;    // scheme and colour properties
    OleColor backOver = 0;      // face while a "Custom" button is hovered
    ColorSet colors;            // derived from colorInputs at the last recompute

    QString caption;
    QFont font;
    CaptionLayout layout;
    QRect focusRect;
    int captionState = 0;       // style of the previous caption drawing

    QPixmap pictureNormal;
    QPixmap pictureOver;
    int picturePosition = 0;
    QSize pictureSize;
    bool useMaskColor = true;
    bool useGreyscale = false;
    int specialEffect = 0;

    QImage background;          // what lies under a "Transparent" button
};

// Draws the button into the surface (which has the button's size) and returns
// the style of the last caption drawing.
DRC_BUTTON_EXPORT int renderButton(QImage &surface, const ButtonDrawInput &input);

} // namespace vk
