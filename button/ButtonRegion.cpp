/*
 * Computes the window shape of each button look as a QRegion: either the full rectangle with a few
 * corner pixels cut away, or an ellipse built row by row from PixelSurface spans.
 */
#include "button/ButtonRegion.h"

#include "button/ButtonEnums.h"
#include "button/PixelSurface.h"

#include <QPoint>

#include <initializer_list>

namespace vk {
namespace {

// Removes each listed pixel as a 1×1 rectangle; a pixel outside the region changes nothing.
QRegion withoutPixels(QRegion region, std::initializer_list<QPoint> pixels)
{
    for (const QPoint &p : pixels)
        region -= QRegion(p.x(), p.y(), 1, 1);
    return region;
}

} // namespace

QRegion buttonRegion(int buttonType, int w, int h)
{
    const QRegion full(0, 0, w, h);
    // An empty or negative size returns the empty full rectangle before any corner arithmetic.
    if (w <= 0 || h <= 0)
        return full;
    switch (buttonType) {
    case Windows16Bit:
    case KDE2:
        return withoutPixels(full, {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}});
    case JavaMetal:
        return withoutPixels(full, {{0, h - 1}, {w - 1, 0}});
    case WindowsXP:
    case Mac:
        // Three pixels are cut at each corner: the corner pixel and its two neighbours, forming an
        // L.
        return withoutPixels(full, {{0, 0}, {1, 0}, {0, 1},
                                    {w - 2, 0}, {w - 1, 0}, {w - 1, 1},
                                    {0, h - 1}, {1, h - 1}, {0, h - 2},
                                    {w - 2, h - 1}, {w - 1, h - 1}, {w - 1, h - 2}});
    case OvalFlat: {
        QRegion ellipse;
        const auto spans = PixelSurface::ellipseSpans(w, h);
        for (int y = 0; y < spans.size(); ++y) {
            const auto [first, last] = spans[y];
            // Each span covers x from first up to but not including last; rows whose span is empty
            // are skipped.
            if (last > first)
                ellipse += QRegion(first, y, last - first, 1);
        }
        return ellipse;
    }
    default:
        return full;
    }
}

} // namespace vk
