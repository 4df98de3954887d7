// How a picture pane scales its picture: the zoom steps, fitting the picture
// into the pane, how the pixels are drawn, and the line under the mouse.
#pragma once
#include <cstdint>
#include <string>

namespace velinto {

// Zoom factors: 1 is the picture at its own size.
inline constexpr double kLeastPictureZoom = 0.05;
inline constexpr double kMostPictureZoom = 32.0;
// From this zoom on, a grid shows where one pixel ends and the next begins.
inline constexpr double kPixelGridZoom = 8.0;

// The next zoom step up (`steps` > 0) or down (`steps` < 0) from `zoom`,
// `steps` steps away, within the least and the most zoom. A zoom between two
// steps (a fitted one) moves to the neighbouring step first.
double SteppedPictureZoom(double zoom, int steps);

// The zoom that shows the whole picture in a pane of the given size; never
// larger than 1, so a small picture stays at its own size. A picture or a
// pane without size gives 1.
double FittedPictureZoom(int pictureWidth, int pictureHeight, int paneWidth, int paneHeight);

// Below its own size a picture is scaled smoothly; at and above it every
// pixel stays a sharp square.
inline bool SmoothPictureScaling(double zoom) {
    return zoom < 1.0;
}
inline bool PixelGridShown(double zoom) {
    return zoom >= kPixelGridZoom;
}

// The line a pane shows for the pixel under the mouse, "x 120  y 85  #ff8800"
// (`rgb` as 0xRRGGBB).
std::string PixelInfoText(int x, int y, uint32_t rgb);

// The zoom as a pane shows it: "100 %", "12.5 %".
std::string PictureZoomText(double zoom);

}  // namespace velinto
