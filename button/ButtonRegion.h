#pragma once

#include <QRegion>

namespace vk {

// The window shape of a look: corners cut off, or an ellipse.
QRegion buttonRegion(int buttonType, int width, int height);

} // namespace vk
