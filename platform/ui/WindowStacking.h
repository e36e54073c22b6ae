#pragma once

class QWidget;

namespace ui {

// Keeps window above all ordinary windows (or takes it back into the normal band) without
// moving or resizing it. Returns false when window is null.
bool setStaysOnTop(QWidget *window, bool onTop);
bool staysOnTop(const QWidget *window);

} // namespace ui
