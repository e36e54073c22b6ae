#pragma once

// The window layout is specified in twips (1/1440 inch); Qt lays out in device-independent
// pixels. The conversion follows the primary screen's logical resolution.
namespace host {

double twipsPerPixelX();
double twipsPerPixelY();
int pixelsFromTwipsX(double twips);
int pixelsFromTwipsY(double twips);
double twipsFromPixelsX(int pixels);
double twipsFromPixelsY(int pixels);

} // namespace host
