/*
 * Prepares button pictures as opaque RGB32 images and copies them onto the surface pixel by pixel,
 * leaving out keyed pixels and recolouring the rest as the BlitMode says.
 */
#include "button/PictureBlit.h"

#include <QPainter>

#include <algorithm>

namespace vk {

QImage opaquePicture(const QPixmap &picture, Rgb maskColor)
{
    if (picture.isNull())
        return {};
    QImage image = picture.toImage();
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // An icon's transparent pixels end up as the mask colour, so a blit keyed on that colour
    // leaves them out.
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(toQColor(maskColor));
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

void transBlt(QImage &surface, int x, int y, int width, int height, const QImage &source,
              const BlitMode &mode)
{
    if (width == 0 || height == 0 || source.isNull())
        return;
    if (width < 0)
        width = source.width();
    if (height < 0)
        height = source.height();
    // The rows are read as QRgb arrays, so the source must have 32 bits per pixel; a source
    // already in RGB32 is used as it is.
    const QImage src = source.format() == QImage::Format_RGB32 ? source
                                                               : source.convertToFormat(QImage::Format_RGB32);
    // A hover picture may differ in size from the normal one that the layout
    // is measured with: never read past either image.
    const int columns = std::min(width, src.width());
    const int rows = std::min(height, src.height());
    // Clipping happens in source coordinates: at x = -3, drawing starts at source column 3; at x =
    // 70 on a surface 75 wide, a 10-pixel picture stops after column 4.
    const int firstColumn = std::max(0, -x);
    const int firstRow = std::max(0, -y);
    const int lastColumn = std::min(columns, surface.width() - x);
    const int lastRow = std::min(rows, surface.height() - y);

    for (int r = firstRow; r < lastRow; ++r) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(r));
        QRgb *out = reinterpret_cast<QRgb *>(surface.scanLine(y + r)) + x;
        for (int c = firstColumn; c < lastColumn; ++c) {
            const Rgb picture = fromQRgb(in[c]);
            // The key test comes before any recolouring, so keyed pixels stay untouched even under
            // a brush.
            if (mode.useTransparent && picture == mode.transparent)
                continue;
            Rgb result;
            if (mode.brush) {
                if (mode.skipLight && isLight(picture))
                    continue;
                result = *mode.brush;
            } else if (mode.grey) {
                result = greyOf(picture);
            } else if (mode.blend) {
                result = blend(picture, fromQRgb(out[c]));
            } else {
                result = picture;
            }
            out[c] = toQRgb(result);
        }
    }
}

} // namespace vk
