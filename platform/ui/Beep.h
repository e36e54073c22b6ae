#pragma once

#include "platform/ui/UiGlobal.h"

namespace ui {

// Sounds the bell where a widget application runs; without one (command-line tools, an
// unattended run) nothing happens.
DRC_UI_EXPORT void beep();

} // namespace ui
