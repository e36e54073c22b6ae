/*
 * Grabs what a widget renders and writes it as a PNG into the screenshot folder, making the folder
 * first when it is missing.
 */
#include "support/Screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace support {

bool saveScreenshot(QWidget *widget, const QString &name)
{
    const QDir folder(QStringLiteral(DRC_SCREENSHOT_DIR));
    if (!widget || !folder.mkpath(QStringLiteral(".")))
        return false;
    return widget->grab().save(folder.filePath(name + QStringLiteral(".png")));
}

} // namespace support
