#pragma once

#include <QtGlobal>

#include "button/ButtonGlobal.h"

// Arguments of the button's events. Each travels by reference through all
// handlers in turn, and the button acts on what the handlers leave in it: a
// handler that sets Button to 2 in MouseDown keeps the pressed look away, one
// that changes KeyCode in KeyDown stops the space bar's click.
struct DRC_BUTTON_EXPORT vkMouseEventArgs
{
    qint16 Button = 0; // 1 left, 2 right, 4 middle
    qint16 Shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt
    float X = 0;       // pixels from the left edge
    float Y = 0;       // pixels from the top edge
};

struct DRC_BUTTON_EXPORT vkKeyEventArgs
{
    qint16 KeyCode = 0; // virtual key code
    qint16 Shift = 0;
};

struct DRC_BUTTON_EXPORT vkKeyPressEventArgs
{
    qint16 KeyAscii = 0;
};
