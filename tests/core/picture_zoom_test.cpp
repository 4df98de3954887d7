/*
 * Checks the picture view's zoom helpers: stepping through a fixed table of zoom levels, fitting a
 * picture into a view without enlarging it, choosing smooth scaling and the pixel grid by zoom,
 * and the texts shown for a pixel and for a zoom.
 */
#include "run/picture_zoom.h"

#include <gtest/gtest.h>

using namespace velinto;

TEST(PictureZoom, StepsGoThroughTheTableAndStopAtItsEnds) {
    struct Case {
        double from;
        int steps;
        double to;
    } const cases[] = {
        {1.0, 1, 1.5},    {1.0, -1, 0.75}, {1.0, 3, 3.0},  {6.0, 1, 8.0},    {32.0, 1, 32.0},
        {0.05, -1, 0.05}, {0.6, 1, 0.67},  {0.6, -1, 0.5}, {1.0, 100, 32.0}, {1.0, -100, 0.05},
        {40.0, -1, 24.0}, {0.0, 1, 0.1},   {1.0, 0, 1.0},
    };
    // A value outside the table is first brought to its nearest end, so 40 down one step gives 24
    // and 0 up one gives 0.1; a value between entries steps to the neighbouring entry, so 0.6 goes
    // to 0.67 or 0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " by " << c.steps);
        EXPECT_DOUBLE_EQ(SteppedPictureZoom(c.from, c.steps), c.to);
    }
}

TEST(PictureZoom, FittingNeverEnlargesAndKeepsTheWholePicture) {
    // 400 by 400 into a 200 by 300 view takes the smaller ratio, min(200/400, 300/400) = 0.5; a
    // zero size on either side gives 1, and a huge picture stops at kLeastPictureZoom.
    EXPECT_DOUBLE_EQ(FittedPictureZoom(400, 400, 200, 300), 0.5);
    EXPECT_DOUBLE_EQ(FittedPictureZoom(400, 100, 300, 300), 0.75);
    EXPECT_DOUBLE_EQ(FittedPictureZoom(50, 50, 500, 500), 1.0);
    EXPECT_DOUBLE_EQ(FittedPictureZoom(0, 50, 500, 500), 1.0);
    EXPECT_DOUBLE_EQ(FittedPictureZoom(50, 50, 0, 500), 1.0);
    EXPECT_DOUBLE_EQ(FittedPictureZoom(4000, 4000, 10, 10), kLeastPictureZoom);
}

TEST(PictureZoom, SharpPixelsFromTheOwnSizeAndAGridFromEightTimes) {
    EXPECT_TRUE(SmoothPictureScaling(0.5));
    EXPECT_FALSE(SmoothPictureScaling(1.0));
    EXPECT_FALSE(PixelGridShown(6.0));
    EXPECT_TRUE(PixelGridShown(8.0));
}

TEST(PictureZoom, Texts) {
    EXPECT_EQ(PixelInfoText(120, 85, 0xff8800), "x 120  y 85  #ff8800");
    EXPECT_EQ(PixelInfoText(0, 0, 0x000001), "x 0  y 0  #000001");
    EXPECT_EQ(PictureZoomText(1.0), "100 %");
    EXPECT_EQ(PictureZoomText(0.125), "12.5 %");
    EXPECT_EQ(PictureZoomText(32.0), "3200 %");
}
