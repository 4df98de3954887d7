// The outlines of one line's shapes: the box of each path as drawn, and
// where the pass numbers fit.
#include "run/shape_outlines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace velinto;

namespace {

// The angles of the 'E' commands below are in radians, with 2 * kPi as a full turn.
constexpr double kPi = std::numbers::pi;

::testing::AssertionResult Near(const ShapeBox& got, const ShapeBox& want) {
    // The largest difference over the four edges decides, so boxes reached through sine and cosine
    // in the arc cases still match within 1e-6.
    const double most = std::max({std::abs(got.left - want.left), std::abs(got.top - want.top),
                                  std::abs(got.right - want.right), std::abs(got.bottom - want.bottom)});
    if (most < 1e-6) return ::testing::AssertionSuccess();
    // A failure prints both boxes in left, top, right, bottom order.
    return ::testing::AssertionFailure() << "got " << got.left << " " << got.top << " " << got.right << " "
                                         << got.bottom << ", wanted " << want.left << " " << want.top << " "
                                         << want.right << " " << want.bottom;
}

// Blank lines, lone closing braces and semicolons, the bare opening tag in any case, comment lines
// and the closing tag draw nothing. Any word, even else, counts as code, and <?phpx is not taken
// for the tag.
TEST(ShapeOutlines, OnlyALineWithCodeMayDraw) {
    struct Case {
        const char* line;
        bool mayDraw;
    };
    const std::vector<Case> cases = {
        {"", false},
        {"   \t\r", false},
        {"}", false},
        {"    } ;", false},
        {"<?php", false},
        {"<?PHP  // a house", false},
        {"// circle(1, 2, 3);", false},
        {"  # circle(1, 2, 3);", false},
        {"?>", false},
        {"circle(1, 2, 3);", true},
        {"<?php circle(1, 2, 3);", true},
        {"} else {", true},  // a word: it may call anything
        {"    house(10);", true},
        {"$t->forward(10);", true},
        {"include 'drawing.php';", true},
        {"<?phpx", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(LineMayDraw(c.line), c.mayDraw);
    }
}

// In the arc from -3π/4 to -π/4, the ends sit at (±7.07, -7.07) and the arc passes -π/2 at (0,
// -10), so -10 bounds one side and -7.07 the other. The cubic from (0,0) peaks at t = 0.5 with
// 0.375*100 + 0.375*100 = 75.
TEST(ShapeOutlines, TheBoxFollowsThePathAsDrawn) {
    struct Case {
        const char* name;
        std::vector<PathCommand> path;
        ShapeBox box;
    };
    const std::vector<Case> cases = {
        {"a rectangle",
         {{'M', {10, 20}}, {'L', {50, 20}}, {'L', {50, 80}}, {'L', {10, 80}}, {'Z', {}}},
         {10, 20, 50, 80}},
        {"a line", {{'M', {5, 5}}, {'L', {1, 9}}}, {1, 5, 5, 9}},
        {"a circle", {{'E', {100, 50, 30, 30, 0, 2 * kPi}}, {'Z', {}}}, {70, 20, 130, 80}},
        {"an ellipse as the runtime writes 2π, to three places",
         {{'E', {100, 50, 40, 10, 0, 6.283}}, {'Z', {}}},
         {60, 40, 140, 60}},
        // A slice from 3 o'clock to 6 o'clock: the centre and the quarter between.
        {"a quarter slice", {{'M', {0, 0}}, {'E', {0, 0, 10, 10, 0, kPi / 2}}, {'Z', {}}}, {0, 0, 10, 10}},
        {"an arc through 12 o'clock, the angles below zero",
         {{'E', {0, 0, 10, 10, -3 * kPi / 4, -kPi / 4}}},
         {-10 * std::sqrt(0.5), -10, 10 * std::sqrt(0.5), -10 * std::sqrt(0.5)}},
        // Control points far out: the curve itself reaches only three quarters of the way.
        {"a curve, not its control points", {{'M', {0, 0}}, {'C', {0, 100, 100, 100, 100, 0}}}, {0, 0, 100, 75}},
        // From (0, -40) the curve reaches 160√2 - 200 down; from (10, 0) it would reach 30.
        {"a curve after a closed part starts at that part's start",
         {{'M', {0, -40}}, {'L', {10, 0}}, {'Z', {}}, {'C', {0, 40, 10, 40, 10, 0}}},
         {0, -40, 10, 160 * std::sqrt(2.0) - 200}},
        {"a point that is not a number is left out",
         {{'M', {1, 2}}, {'L', {NAN, 3}}, {'L', {4, INFINITY}}, {'L', {3, 6}}},
         {1, 2, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ShapeBox> box = BoxOf(c.path);
        ASSERT_TRUE(box.has_value());
        EXPECT_TRUE(Near(*box, c.box));
    }
    // A path with no usable point has no box: the empty path, and one whose only move carries a
    // single number.
    EXPECT_FALSE(BoxOf({}).has_value());
    EXPECT_FALSE(BoxOf({{'Z', {}}, {'M', {1}}}).has_value());
}

// Shape 2 has only a close command and so no box. It is dropped, and the others keep their passes
// and their order.
TEST(ShapeOutlines, OutlinesKeepThePassesOfShapesThatHavePoints) {
    const std::vector<LineShape> shapes = {
        {1, {{'M', {0, 0}}, {'L', {4, 2}}}}, {2, {{'Z', {}}}}, {3, {{'M', {1, 1}}, {'L', {2, 3}}}}};
    const std::vector<ShapeOutline> outlines = OutlinesOf(shapes);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].pass, 1);
    EXPECT_EQ(outlines[0].box, (ShapeBox{0, 0, 4, 2}));
    EXPECT_EQ(outlines[1].pass, 3);
}

// Reduces labels to their passes in the order returned, so each case checks both which passes got
// a number and in what order.
std::vector<int> PassesOf(const std::vector<PassLabel>& labels) {
    std::vector<int> passes;
    for (const PassLabel& label : labels) passes.push_back(label.pass);
    return passes;
}

// One digit needs 10 by 12 and two digits 16 by 12. At zoom 1 a shape 9 wide misses, while at zoom
// 2 a 10 by 10 shape becomes 20 by 20 and fits. Pass 10 misses in a shape 10 wide, and 11 fits in
// one 16 wide. Outlines of a single pass get no numbers at all.
TEST(ShapeOutlines, PassNumbersGoWhereTheyFitAndCoverNoOther) {
    const LabelMetrics metrics{6, 10};  // a number's box: 6 per digit + 4 wide, 12 high
    struct Case {
        const char* name;
        std::vector<ShapeOutline> outlines;
        double zoom;
        std::vector<int> numbered;
    };
    // In the one-centre case the boxes centre at (45, 45), (45, 45) and (45, 47.5), so any later
    // number would cover the first.
    const std::vector<Case> cases = {
        {"one pass has no number", {{1, {0, 0, 50, 50}}, {1, {60, 0, 99, 50}}}, 1, {}},
        {"each pass of a row", {{1, {0, 0, 30, 30}}, {2, {40, 0, 70, 30}}, {3, {80, 0, 99, 30}}}, 1, {1, 2, 3}},
        {"a shape too small for its number", {{1, {0, 0, 30, 30}}, {2, {40, 0, 49, 30}}, {3, {60, 0, 90, 11}}}, 1, {1}},
        {"zoomed in, a small shape holds its number", {{1, {0, 0, 10, 10}}, {2, {20, 0, 30, 10}}}, 2, {1, 2}},
        {"two digits need more room", {{9, {0, 0, 10, 20}}, {10, {20, 0, 30, 20}}, {11, {40, 0, 56, 20}}}, 1, {9, 11}},
        {"one centre: only the first number",
         {{1, {0, 0, 90, 90}}, {2, {20, 20, 70, 70}}, {3, {40, 40, 50, 55}}},
         1,
         {1}},
        {"off the canvas: no number", {{1, {200, 0, 300, 50}}, {2, {-60, -60, -10, -10}}, {3, {0, 0, 30, 30}}}, 1, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The canvas is 100 by 100 in the shapes' own units, before zoom.
        EXPECT_EQ(PassesOf(PlacePassLabels(c.outlines, c.zoom, 100, 100, metrics)), c.numbered);
    }
}

TEST(ShapeOutlines, ANumberSitsInTheMiddleOfTheShapesPartOnTheCanvas) {
    const LabelMetrics metrics{6, 10};
    const std::vector<ShapeOutline> outlines = {{1, {10, 10, 30, 30}}, {2, {80, 50, 200, 70}}};
    const std::vector<PassLabel> labels = PlacePassLabels(outlines, 2, 100, 100, metrics);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].box, (ShapeBox{35, 34, 45, 46}));  // the middle of 20..60, 10 wide, 12 high
    // Only 80..100 of the second is on the canvas: 160..200 in the view.
    EXPECT_EQ(labels[1].box, (ShapeBox{175, 114, 185, 126}));
}

// Many shapes on one spot leave one number; spread out, each that fits has its own.
TEST(ShapeOutlines, NumbersOfManyShapesNeverOverlap) {
    // Positions step by 37 and 91 modulo 400 and sizes cycle through i % 40 and i % 30, so shapes
    // repeat spots and many are only 4 wide.
    std::vector<ShapeOutline> outlines;
    for (int i = 0; i < 10000; ++i) {
        const double x = (i * 37) % 400, y = (i * 91) % 400;
        outlines.push_back({i + 1, {x, y, x + 4 + i % 40, y + 4 + i % 30}});
    }
    const std::vector<PassLabel> labels = PlacePassLabels(outlines, 1, 400, 400, LabelMetrics{7, 13});
    ASSERT_GT(labels.size(), 50u);
    for (size_t i = 0; i < labels.size(); ++i) {
        const ShapeBox& a = labels[i].box;
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const ShapeBox& b = labels[j].box;
            // Open intervals: labels that only touch at an edge do not count as overlapping.
            const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            EXPECT_FALSE(overlap) << labels[i].pass << " and " << labels[j].pass;
        }
    }
}

}  // namespace
