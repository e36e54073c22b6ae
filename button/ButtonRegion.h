#pragma once

#include <QRegion>

#include "button/ButtonGlobal.h"

namespace vk {

// The window shape of a look: corners cut off, or an ellipse.
DRC_BUTTON_EXPORT QRegion buttonRegion(int buttonType, int width, int height);

} // namespace vk
