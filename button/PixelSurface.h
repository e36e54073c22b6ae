#pragma once

#include "button/ButtonGlobal.h"
#include "button/ColorMath.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <initializer_list>
#include <utility>

namespace vk {

// Pixel primitives of the button looks on a QImage. Rectangles cover x from
// left up to but not including left + width; a line covers its start point and
// every point up to but not including its end point, so that in a polyline the
// next segment owns the corner. QPainter's own rules differ, hence these.
class DRC_BUTTON_EXPORT PixelSurface
{
public:
    explicit PixelSurface(QImage &image);

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    Rgb pixel(int x, int y) const;
    void putPixel(int x, int y, Rgb color);
    void fillRect(int x, int y, int width, int height, Rgb color);
    void frameRect(int x, int y, int width, int height, Rgb color);
    void line(int x1, int y1, int x2, int y2, Rgb color);
    void polyline(std::initializer_list<QPoint> points, Rgb color);
    // Filled ellipse in the box, outlined two pixels wide.
    void ellipse(int x, int y, int width, int height, Rgb border, Rgb fill);
    // Outer edges c1 (top, left) and c2 (right, bottom), inner edges c3 and c4;
    // offset 0 lies on the outermost pixels, -1 one pixel further in.
    void bevel(Rgb c1, Rgb c2, Rgb c3, Rgb c4, int offset, bool outerOnly);
    // The dotted focus frame: every other pixel inverted, the others combined
    // with the text colour, so that drawing it twice restores the pixels.
    void focusFrame(const QRect &rect, Rgb textColor);

    // Horizontal spans [first, last) of the pixels inside the ellipse filling
    // a width x height box, one per row (an empty span where a row has none).
    static QList<std::pair<int, int>> ellipseSpans(int width, int height);

private:
    void span(int y, int x0, int x1, Rgb color);

    QImage &m_image;
};

} // namespace vk
