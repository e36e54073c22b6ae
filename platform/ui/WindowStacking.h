#pragma once

#include "platform/ui/UiGlobal.h"

class QWidget;

namespace ui {

// Keeps window above all ordinary windows (or takes it back into the normal band) without
// moving or resizing it. Returns false when window is null.
DRC_UI_EXPORT bool setStaysOnTop(QWidget *window, bool onTop);
DRC_UI_EXPORT bool staysOnTop(const QWidget *window);

} // namespace ui
