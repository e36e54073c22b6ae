#pragma once

#include "button/ButtonGlobal.h"
#include "button/ColorMath.h"

#include <QImage>
#include <QPixmap>

#include <optional>

namespace vk {

// How picture pixels are put onto the surface.
struct DRC_BUTTON_EXPORT BlitMode
{
    Rgb transparent = 0;        // pixels of this colour are left out ...
    bool useTransparent = true; // ... when this is on
    std::optional<Rgb> brush;   // silhouette: every drawn pixel takes this colour
    bool skipLight = false;     // with a brush: light pixels are left out
    bool grey = false;
    bool blend = false;         // two thirds picture over one third surface
};

// The picture as opaque pixels: a picture with an alpha channel (an icon) is
// laid over the mask colour first, so that its transparent parts take it.
DRC_BUTTON_EXPORT QImage opaquePicture(const QPixmap &picture, Rgb maskColor);

// Transfers the top-left width x height of the source, unscaled, to (x, y).
// A negative width or height means the source's own. The transfer is clipped
// to both the source and the surface.
DRC_BUTTON_EXPORT void transBlt(QImage &surface, int x, int y, int width, int height, const QImage &source,
              const BlitMode &mode);

} // namespace vk
