// How close a picture is to its target: the score and the pixels it blames.
#include "run/picture_score.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velinto;

namespace {

struct Colour {
    unsigned char r, g, b, a = 255;
};
constexpr Colour kWhite{255, 255, 255}, kRed{255, 0, 0};

// A small picture filled with one colour, with rectangles painted on it.
struct Canvas {
    DecodedPicture picture;
    Canvas(uint32_t w, uint32_t h, Colour fill = kWhite) {
        picture.width = w;
        picture.height = h;
        picture.rgba.resize(size_t{w} * h * 4);
        Rect(0, 0, w, h, fill);
    }
    Canvas& Rect(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, Colour c) {
        for (uint32_t y = y0; y < y0 + h; ++y)
            for (uint32_t x = x0; x < x0 + w; ++x) Set(x, y, c);
        return *this;
    }
    Canvas& Set(uint32_t x, uint32_t y, Colour c) {
        unsigned char* p = &picture.rgba[(size_t{y} * picture.width + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        return *this;
    }
};

// A 20 by 20 red square at (x, y) on a 100 by 50 white canvas.
Canvas Square(uint32_t x, uint32_t y) {
    return std::move(Canvas(100, 50).Rect(x, y, 20, 20, kRed));
}

TEST(PictureScore, TheShareOfMatchingPixels) {
    const Canvas target = Square(10, 10);
    // A square of pink-ish edge pixels around the red one, as smoothing draws it.
    Canvas smoothed = Square(10, 10);
    smoothed.Rect(9, 9, 22, 1, {255, 128, 128}).Rect(9, 30, 22, 1, {255, 128, 128});
    smoothed.Rect(9, 9, 1, 22, {255, 128, 128}).Rect(30, 9, 1, 22, {255, 128, 128});
    struct Case {
        const char* what;
        Canvas picture;
        int percent;
        uint64_t different;
    } cases[] = {
        {"identical", Square(10, 10), 100, 0},
        {"colours a little off", Canvas(100, 50, {240, 250, 235}).Rect(10, 10, 20, 20, {232, 20, 10}), 100, 0},
        {"one pixel off", Square(11, 10), 100, 0},
        {"smoothed edges", smoothed, 100, 0},
        // Moved 40 pixels right: the square's old and new place both differ.
        {"moved", Square(50, 10), 84, 800},
        {"moved two pixels", Square(12, 10), 98, 76},
        {"blank", Canvas(100, 50), 92, 400},
        // Half see-through red over nothing shows pink, not red.
        {"see-through", std::move(Canvas(100, 50).Rect(10, 10, 20, 20, {255, 0, 0, 128})), 92, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PixelMatch> matches;
        const PictureScore score = ScorePicture(c.picture.picture, target.picture, &matches);
        EXPECT_TRUE(score.sameSize);
        EXPECT_EQ(score.pixels, 5000u);
        EXPECT_EQ(score.Percent(), c.percent);
        EXPECT_EQ(score.FullMatch(), c.percent == 100);
        ASSERT_EQ(matches.size(), 5000u);
        EXPECT_EQ(uint64_t(std::count(matches.begin(), matches.end(), PixelMatch::Different)), c.different);
        EXPECT_EQ(score.pixels - score.matching, c.different);
    }
}

TEST(PictureScore, EdgePixelsAreToldFromSameOnes) {
    std::vector<PixelMatch> matches;
    ScorePicture(Square(11, 10).picture, Square(10, 10).picture, &matches);
    EXPECT_EQ(matches[10 * 100 + 10], PixelMatch::Edge);  // left column of the target's square
    EXPECT_EQ(matches[10 * 100 + 30], PixelMatch::Edge);  // right of it, in the picture's
    EXPECT_EQ(matches[15 * 100 + 15], PixelMatch::Same);
    EXPECT_EQ(matches[0], PixelMatch::Same);
}

TEST(PictureScore, TheSentenceSaysHowCloseOrWhichSizeTheTargetHas) {
    EXPECT_EQ(ScorePicture(Square(10, 10).picture, Square(10, 10).picture).Sentence(),
              "The picture matches the target");
    EXPECT_EQ(ScorePicture(Square(50, 10).picture, Square(10, 10).picture).Sentence(), "84 % of the picture matches");
    // Rounded down: one pixel of 5000 wrong is not a full match.
    const PictureScore nearly = ScorePicture(Canvas(100, 50).Set(0, 0, kRed).picture, Canvas(100, 50).picture);
    EXPECT_EQ(nearly.Sentence(), "99 % of the picture matches");

    std::vector<PixelMatch> matches{PixelMatch::Same};
    const PictureScore other = ScorePicture(Canvas(50, 100).picture, Canvas(100, 50).picture, &matches);
    EXPECT_FALSE(other.sameSize);
    EXPECT_EQ(other.Percent(), 0);
    EXPECT_FALSE(other.FullMatch());
    EXPECT_TRUE(matches.empty());
    EXPECT_EQ(other.Sentence(), "0 % matches: the target is 100 x 50 pixels, this picture is 50 x 100");
}

TEST(PictureScore, ASinglePixelPicture) {
    EXPECT_TRUE(ScorePicture(Canvas(1, 1).picture, Canvas(1, 1, {250, 255, 255}).picture).FullMatch());
    EXPECT_EQ(ScorePicture(Canvas(1, 1).picture, Canvas(1, 1, kRed).picture).Percent(), 0);
}

}  // namespace
