#pragma once

#include <Qt>

class QKeyEvent;

namespace vk {

// Codes in which the button reports input to its event handlers: mouse buttons
// 1 left, 2 right, 4 middle; shift state 1 Shift, 2 Ctrl, 4 Alt; virtual key
// codes as stored scripts and forms compare them (32 space, 37 to 40 arrows).
int mouseButtonCode(Qt::MouseButton button);
int mouseButtonsCode(Qt::MouseButtons buttons);
int shiftCode(Qt::KeyboardModifiers modifiers);
int virtualKeyCode(const QKeyEvent &event);

enum VirtualKey {
    VkSpace = 32,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
};

} // namespace vk
