#pragma once

#include <Qt>

#include "button/ButtonGlobal.h"

class QKeyEvent;

namespace vk {

// Codes in which the button reports input to its event handlers: mouse buttons
// 1 left, 2 right, 4 middle; shift state 1 Shift, 2 Ctrl, 4 Alt; virtual key
// codes as stored scripts and forms compare them (32 space, 37 to 40 arrows).
DRC_BUTTON_EXPORT int mouseButtonCode(Qt::MouseButton button);
DRC_BUTTON_EXPORT int mouseButtonsCode(Qt::MouseButtons buttons);
DRC_BUTTON_EXPORT int shiftCode(Qt::KeyboardModifiers modifiers);
DRC_BUTTON_EXPORT int virtualKeyCode(const QKeyEvent &event);

enum VirtualKey {
    VkSpace = 32,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
};

} // namespace vk
