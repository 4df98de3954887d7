/*
 * Computes a picture pane's zoom and texts: stepping walks a fixed ascending table of factors, and
 * fitting takes the smaller of the width and height ratios.
 */
#include "run/picture_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace velinto {

namespace {

// Ascending, with both zoom limits as its ends, so stepping stops at them.
constexpr std::array<double, 21> kSteps = {0.05, 0.1, 0.125, 0.25, 0.33, 0.5,  0.67, 0.75, 1.0,  1.5, 2.0,
                                           3.0,  4.0, 5.0,   6.0,  8.0,  12.0, 16.0, 20.0, 24.0, 32.0};

// Zooms this close count as the same step, so that a step computed in
// floating point never lands a hair beside one.
constexpr double kSameStep = 1e-6;

}  // namespace

double SteppedPictureZoom(double zoom, int steps) {
    zoom = std::clamp(zoom, kLeastPictureZoom, kMostPictureZoom);
    for (; steps > 0; --steps) {
        // The first step clearly above: from a fitted 0.4, one step up gives 0.5 and one down
        // 0.33; from 0.5000001 up gives 0.67.
        const auto next = std::find_if(kSteps.begin(), kSteps.end(), [&](double s) { return s > zoom + kSameStep; });
        if (next == kSteps.end()) break;
        zoom = *next;
    }
    for (; steps < 0; ++steps) {
        const auto below = std::find_if(kSteps.rbegin(), kSteps.rend(), [&](double s) { return s < zoom - kSameStep; });
        if (below == kSteps.rend()) break;
        zoom = *below;
    }
    return zoom;
}

double FittedPictureZoom(int pictureWidth, int pictureHeight, int paneWidth, int paneHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || paneWidth <= 0 || paneHeight <= 0) return 1.0;
    // An 800 by 600 picture in a 400 by 400 pane gives min(0.5, 0.667) = 0.5.
    const double fit =
        std::min(static_cast<double>(paneWidth) / pictureWidth, static_cast<double>(paneHeight) / pictureHeight);
    return std::clamp(fit, kLeastPictureZoom, 1.0);
}

std::string PixelInfoText(int x, int y, uint32_t rgb) {
    char text[64];
    std::snprintf(text, sizeof text, "x %d  y %d  #%06x", x, y, static_cast<unsigned>(rgb & 0xffffffu));
    return text;
}

std::string PictureZoomText(double zoom) {
    // Rounded to a tenth of a percent, so 0.125 shows "12.5 %" and 0.33 "33 %".
    const double percent = std::round(zoom * 1000.0) / 10.0;
    char text[32];
    if (percent == std::floor(percent))
        std::snprintf(text, sizeof text, "%.0f %%", percent);
    else
        std::snprintf(text, sizeof text, "%.1f %%", percent);
    return text;
}

}  // namespace velinto
