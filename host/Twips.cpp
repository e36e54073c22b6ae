/*
 * Converts between twips and pixels using the primary screen's logical resolution, which is read
 * on every call, and assumes 96 DPI when there is no screen.
 */
#include "host/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace host {

namespace {

constexpr double TwipsPerInch = 1440.0;

double logicalDpi(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    return horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

} // namespace

double twipsPerPixelX()
{
    return TwipsPerInch / logicalDpi(true);
}

double twipsPerPixelY()
{
    return TwipsPerInch / logicalDpi(false);
}

int pixelsFromTwipsX(double twips)
{
    // Example: at 96 DPI one pixel is 15 twips, so 1440 twips give 96 pixels, and 22 twips give
    // 1.47, which rounds to 1.
    return int(std::lround(twips / twipsPerPixelX()));
}

int pixelsFromTwipsY(double twips)
{
    return int(std::lround(twips / twipsPerPixelY()));
}

double twipsFromPixelsX(int pixels)
{
    return pixels * twipsPerPixelX();
}

double twipsFromPixelsY(int pixels)
{
    return pixels * twipsPerPixelY();
}

} // namespace host
