/*
 * Draws pixel primitives straight into the rows of a referenced QImage as 32-bit QRgb values.
 * Every write goes through putPixel or span, which drop anything outside the image, so shapes may
 * lie partly off the surface. bevel is built from polylines, ellipse from ellipseSpans, and
 * focusFrame uses XOR so that it can be taken back off.
 */
#include "button/PixelSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vk {

PixelSurface::PixelSurface(QImage &image)
    : m_image(image)
{
}

Rgb PixelSurface::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return 0;
    return fromQRgb(reinterpret_cast<const QRgb *>(m_image.constScanLine(y))[x]);
}

void PixelSurface::putPixel(int x, int y, Rgb color)
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return;
    reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = toQRgb(color);
}

void PixelSurface::span(int y, int x0, int x1, Rgb color)
{
    if (y < 0 || y >= height())
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width());
    if (x0 >= x1)
        return;
    QRgb *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
    std::fill(row + x0, row + x1, toQRgb(color));
}

void PixelSurface::fillRect(int x, int y, int w, int h, Rgb color)
{
    // A zero or negative height draws no row, and span drops an empty or reversed width.
    for (int row = y; row < y + h; ++row)
        span(row, x, x + w, color);
}

void PixelSurface::frameRect(int x, int y, int w, int h, Rgb color)
{
    if (w <= 0 || h <= 0)
        return;
    // The top and bottom rows are drawn full width and the sides only between them, so no corner
    // is written twice.
    span(y, x, x + w, color);
    span(y + h - 1, x, x + w, color);
    for (int row = y + 1; row < y + h - 1; ++row) {
        putPixel(x, row, color);
        putPixel(x + w - 1, row, color);
    }
}

void PixelSurface::line(int x1, int y1, int x2, int y2, Rgb color)
{
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    // The longer axis steps one pixel at a time and the other is rounded: (0,0) to (4,2) gives
    // (0,0), (1,1), (2,1), (3,2). A zero-length line draws nothing.
    if (dx >= dy) {
        for (int i = 0; i < dx; ++i)
            putPixel(x1 + i * sx, y1 + sy * ((2 * i * dy + dx) / (2 * dx)), color);
    } else {
        for (int i = 0; i < dy; ++i)
            putPixel(x1 + sx * ((2 * i * dx + dy) / (2 * dy)), y1 + i * sy, color);
    }
}

void PixelSurface::polyline(std::initializer_list<QPoint> points, Rgb color)
{
    const QPoint *previous = nullptr;
    for (const QPoint &p : points) {
        if (previous)
            line(previous->x(), previous->y(), p.x(), p.y(), color);
        previous = &p;
    }
}

QList<std::pair<int, int>> PixelSurface::ellipseSpans(int w, int h)
{
    QList<std::pair<int, int>> spans;
    if (w <= 0 || h <= 0)
        return spans;
    spans.reserve(h);
    const double a = w / 2.0;
    const double b = h / 2.0;
    for (int y = 0; y < h; ++y) {
        // Each row is sampled at its pixel centre. In a 4x4 box, row 0 gives dy = -0.75 and a half
        // width of about 1.32, so the span is [1, 3); row 1 gives [0, 4).
        const double dy = (y + 0.5 - b) / b;
        const double rest = 1.0 - dy * dy;
        if (rest < 0) {
            spans.append({0, 0});
            continue;
        }
        const double half = a * std::sqrt(rest);
        const int first = std::max(0, int(std::ceil(a - half - 0.5)));
        const int last = std::min(w, int(std::floor(a + half - 0.5)) + 1);
        spans.append({first, std::max(first, last)});
    }
    return spans;
}

void PixelSurface::ellipse(int x, int y, int w, int h, Rgb border, Rgb fill)
{
    const auto outer = ellipseSpans(w, h);
    // The fill ellipse is 4 smaller and sits 2 pixels in and 2 rows down, so the border shows as a
    // ring about two pixels wide; rows with no fill row get only border.
    const auto inner = ellipseSpans(w - 4, h - 4);
    for (int row = 0; row < outer.size(); ++row) {
        const auto [o0, o1] = outer[row];
        span(y + row, x + o0, x + o1, border);
        const int innerRow = row - 2;
        if (innerRow >= 0 && innerRow < inner.size()) {
            const auto [i0, i1] = inner[innerRow];
            span(y + row, x + 2 + i0, x + 2 + i1, fill);
        }
    }
}

void PixelSurface::bevel(Rgb c1, Rgb c2, Rgb c3, Rgb c4, int offset, bool outerOnly)
{
    // On a 75x23 surface with offset 0, c1 covers the left column and the top row up to x = 73. c2
    // covers the right column from row 0 and the whole bottom row, overwriting c1 at the
    // bottom-left corner. Offset -1 moves everything one pixel in.
    const int X = width() - 1 + offset;
    const int Y = height() - 1 + offset;
    const int o = std::abs(offset);
    polyline({{o, Y}, {o, o}, {X, o}}, c1);
    polyline({{X, o}, {X, Y}, {o - 1, Y}}, c2);
    if (outerOnly)
        return;
    polyline({{o + 1, Y - 1}, {o + 1, o + 1}, {X - 1, o + 1}}, c3);
    polyline({{X - 1, o + 1}, {X - 1, Y - 1}, {o, Y - 1}}, c4);
}

void PixelSurface::focusFrame(const QRect &rect, Rgb textColor)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    auto dot = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width() || y >= height())
            return;
        const Rgb pattern = ((x + y) & 1) == 0 ? 0xFFFFFFu : textColor;
        putPixel(x, y, pixel(x, y) ^ pattern);
    };
    const int left = rect.left(), top = rect.top();
    const int right = left + rect.width() - 1, bottom = top + rect.height() - 1;
    for (int x = left; x <= right; ++x) {
        dot(x, top);
        // Skipping the second pass on a one-row frame matters: XOR applied twice would cancel the
        // first pass.
        if (bottom != top)
            dot(x, bottom);
    }
    for (int y = top + 1; y < bottom; ++y) {
        dot(left, y);
        if (right != left)
            dot(right, y);
    }
}

} // namespace vk
