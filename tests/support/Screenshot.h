#pragma once

#include <QString>

class QWidget;

namespace support {

// Saves what widget shows as <name>.png in the build folder's "screenshots" folder: an
// artefact to look at, never compared. False when the picture could not be written.
bool saveScreenshot(QWidget *widget, const QString &name);

} // namespace support
