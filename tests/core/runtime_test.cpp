// The drawing runtime run by the real interpreter: the examples and the API,
// checked by the pixels they draw.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// ---------------------------------------------------------------- examples

TEST_F(RuntimeTest, EveryExampleDrawsAPictureOfItsSize) {
    // Each .php file directly in the examples folder of the source tree is one case, and every
    // other file is skipped.
    const fs::path examples = fs::path(VELINTO_SOURCE_DIR) / "examples";
    // Counts the examples that ran, so an empty or moved examples folder fails the last check
    // instead of passing with no cases.
    int count = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".php") continue;
        ++count;
        // All examples share one test, so this names the example in each failure recorded below.
        SCOPED_TRACE(entry.path().filename().string());
        const std::string script = ReadFile(entry.path());
        // A script that never calls size() is expected to draw a 400 by 400 picture.
        uint32_t width = 400, height = 400;
        std::smatch size;
        // The first size() with two literal integers sets the expected size: "size(300, 200)"
        // gives width 300 and height 200. The \b keeps text_size( from matching, because the
        // underscore is a word character. A size() whose arguments are expressions is not matched,
        // and 400 by 400 stays expected.
        if (std::regex_search(script, size, std::regex(R"(\bsize\((\d+),\s*(\d+)\))"))) {
            width = std::stoul(size[1]);
            height = std::stoul(size[2]);
        }
        const RunResult run = Run(script);
        // The message reads *run.log, and gtest builds the message only when the check fails,
        // which is when a log exists.
        EXPECT_FALSE(run.log) << *run.log;
        EXPECT_TRUE(run.picture);
        // The pixel reads below go through run.picture, so with no picture the example stops after
        // its failures are recorded.
        if (!run.picture) continue;
        EXPECT_EQ(run.picture->width, width);
        EXPECT_EQ(run.picture->height, height);
        // Counts pixels that are not exactly white. There must be more than 1% of the area: a 400
        // by 400 picture needs more than 1600 such pixels.
        size_t drawn = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) drawn += !Near(run.At(x, y), kWhite, 0);
        EXPECT_GT(drawn, size_t(width) * height / 100) << "nearly blank";
    }
    // Needs at least 10 examples, so losing most of the examples folder fails the test.
    EXPECT_GE(count, 10);
}

// ---------------------------------------------------------------- the API, by pixels

struct PixelCase {
    const char* name;
    // The loop adds the opening tag before this text and a newline after it, so a body is a bare
    // list of statements.
    const char* script;  // after "<?php\n"
    // Each probe is compared within 3 per channel.
    std::vector<Probe> probes;
};

// All cases share one fixture and so one run directory. Run removes the previous log and output
// before each script, so nothing carries over from the case before.
TEST_F(RuntimeTest, ApiFunctionsDrawWhereAndHowTheySay) {
    // Coordinates assume the default 400 by 400 canvas, and probes sit clear of smoothed edges. In
    // "circle", (125, 100) must be red and (100, 134) white, so the third argument acts as a
    // radius of 30. The "colour forms" case draws six 20-pixel squares side by side, one for each
    // way of naming the same green.
    const std::vector<PixelCase> cases = {
        {"blank canvas", "", {{0, 0, kWhite}, {399, 399, kWhite}}},
        {"circle",
         "no_stroke(); fill('red'); circle(100, 100, 30);",
         {{100, 100, kRed}, {125, 100, kRed}, {100, 134, kWhite}, {70, 70, kWhite}}},
        {"outline ring of a thick stroke",
         "no_fill(); stroke('blue'); stroke_weight(10); circle(100, 100, 50);",
         {{100, 100, kWhite}, {150, 100, kBlue}, {100, 53, kBlue}, {100, 160, kWhite}}},
        {"rect from its corner",
         "no_stroke(); fill('#00f'); rect(10, 20, 100, 50);",
         {{15, 25, kBlue}, {105, 65, kBlue}, {5, 25, kWhite}, {50, 75, kWhite}}},
        {"rounded corners",
         "no_stroke(); fill('blue'); rect(10, 10, 100, 100, 30);",
         {{60, 60, kBlue}, {12, 12, kWhite}, {108, 108, kWhite}, {12, 60, kBlue}}},
        {"ellipse radii",
         "no_stroke(); fill('lime'); ellipse(200, 200, 80, 20);",
         {{270, 200, kGreen}, {200, 215, kGreen}, {200, 225, kWhite}, {285, 200, kWhite}}},
        {"thick line",
         "stroke('red'); stroke_weight(8); line(20, 200, 380, 200);",
         {{200, 200, kRed}, {200, 203, kRed}, {200, 210, kWhite}, {10, 200, kWhite}}},
        {"arc is a slice clockwise from 3 o'clock",
         "no_stroke(); fill('red'); arc(200, 200, 50, 0, 90);",
         {{215, 215, kRed}, {185, 215, kWhite}, {215, 185, kWhite}}},
        {"triangle",
         "no_stroke(); fill('blue'); triangle(100, 100, 300, 100, 200, 300);",
         {{200, 150, kBlue}, {110, 250, kWhite}}},
        {"quad",
         "no_stroke(); fill('blue'); quad(100, 100, 300, 100, 300, 300, 100, 300);",
         {{110, 110, kBlue}, {290, 290, kBlue}, {90, 200, kWhite}}},
        {"polygon of pairs",
         "no_stroke(); fill('red'); polygon([[100, 100], [300, 100], [200, 300]]);",
         {{200, 150, kRed}, {110, 250, kWhite}}},
        {"polygon of plain numbers",
         "no_stroke(); fill('red'); polygon([100, 100, 300, 100, 200, 300]);",
         {{200, 150, kRed}}},
        {"bezier passes its ends",
         "stroke('blue'); stroke_weight(6); bezier(50, 350, 50, 50, 350, 50, 350, 350);",
         {{50, 345, kBlue}, {350, 345, kBlue}, {200, 200, kWhite}}},
        {"point as big as the weight",
         "stroke('red'); stroke_weight(10); point(200, 200); stroke_weight(1); point(10, 10);",
         {{200, 200, kRed}, {203, 203, kRed}, {210, 200, kWhite}, {10, 10, kRed}, {11, 10, kWhite}}},
        {"background", "background('navy');", {{0, 0, {0, 0, 128}}, {399, 399, {0, 0, 128}}}},
        {"colour forms",
         "no_stroke(); fill('#0f0'); rect(0, 0, 20, 20); fill('#00FF00'); rect(20, 0, 20, 20);"
         "fill(rgb(0, 255, 0)); rect(40, 0, 20, 20); fill(hsl(120, 100, 50)); rect(60, 0, 20, 20);"
         "fill(0, 255, 0); rect(80, 0, 20, 20); fill(' Lime '); rect(100, 0, 20, 20);",
         {{10, 10, kGreen}, {30, 10, kGreen}, {50, 10, kGreen}, {70, 10, kGreen}, {90, 10, kGreen}, {110, 10, kGreen}}},
        {"see-through fill blends",
         "no_stroke(); fill(rgba(255, 0, 0, 0.5)); rect(0, 0, 100, 100); fill('#0000ff80'); rect(200, 0, 100, 100);",
         {{50, 50, {255, 127, 127}}, {250, 50, {127, 127, 255}}}},
        {"stroke over fill",
         "fill('blue'); stroke('red'); stroke_weight(10); rect(100, 100, 200, 200);",
         {{200, 200, kBlue}, {100, 200, kRed}, {103, 200, kRed}, {110, 200, kBlue}}},
        {"turtle walks from the middle, facing up",
         "pen_width(4); forward(100); right(90); pen_colour('red'); forward(50); pen_up(); forward(50); pen_down(); "
         "home(); back(100);",
         {{200, 150, kBlack}, {200, 110, kBlack}, {225, 100, kRed}, {280, 100, kWhite}, {200, 250, kRed}}},
        {"big, small, then middling shapes",
         "no_stroke(); fill('red'); rect(0, 0, 200, 200); circle(390, 390, 3); fill('blue'); circle(300, 300, 50);",
         {{100, 100, kRed}, {300, 300, kBlue}, {340, 300, kBlue}, {253, 253, kWhite}, {347, 347, kWhite}}},
        {"raw GD through canvas()",
         "imagefilledrectangle(canvas(), 0, 0, 9, 9, 0x0000FF);",
         {{5, 5, kBlue}, {12, 5, kWhite}}},
        {"raw GD and shapes in the order they were drawn",
         "no_stroke(); fill('red'); rect(0, 0, 20, 20); imagefilledrectangle(canvas(), 10, 0, 29, 9, 0x0000FF);"
         "fill('lime'); rect(25, 0, 10, 10);",
         {{5, 5, kRed}, {15, 5, kBlue}, {15, 15, kRed}, {30, 5, kGreen}}},
        {"a GD image kept in a variable follows the shapes",
         "$c = canvas(); imagefilledrectangle($c, 0, 0, 9, 9, 0x0000FF); no_stroke(); fill('red'); rect(5, 0, 10, 10);"
         "imagefilledrectangle($c, 12, 0, 19, 9, 0x0000FF); imagefilledrectangle($c, 0, 20, 9, 29, imagecolorat($c, 8, "
         "5));",
         {{2, 5, kBlue}, {8, 5, kRed}, {16, 5, kBlue}, {5, 25, kRed}}},
        {"a line of weight 1 at whole numbers is crisp",
         "line(10, 0, 10, 399); line(0, 20, 399, 20);",
         {{10, 200, kBlack},
          {9, 200, kWhite},
          {11, 200, kWhite},
          {200, 20, kBlack},
          {200, 19, kWhite},
          {200, 21, kWhite}}},
        {"a JPEG picture",
         "$p = imagecreatetruecolor(2, 2); imagefill($p, 0, 0, 0x0000FF); imagejpeg($p, 'blue.jpg', 100);"
         "image('blue.jpg', 10, 10, 40);",
         {{30, 30, kBlue}, {55, 30, kWhite}}},
        {"a picture beside the script, scaled",
         "$p = imagecreatetruecolor(2, 2); imagefill($p, 0, 0, 0x0000FF); imagepng($p, 'blue.png');"
         "image('blue.png', 10, 10, 40); image('blue.png', 100, 10, 20, 60);",
         {{30, 30, kBlue}, {55, 30, kWhite}, {110, 65, kBlue}, {110, 75, kWhite}}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Wraps the body in the opening tag and a trailing newline.
        const RunResult run = Run(std::string("<?php\n") + c.script + "\n");
        EXPECT_FALSE(run.log) << *run.log;
        EXPECT_TRUE(run.picture);
        if (!run.picture) continue;
        for (const Probe& p : c.probes) {
            const Rgb got = run.At(p.x, p.y);
            // The tolerance of 3 absorbs rounding in blends. Half-transparent red over white is
            // expected as (255, 127, 127), and 128 still passes.
            EXPECT_TRUE(Near(got, p.colour, 3)) << "at " << p.x << "," << p.y << ": " << Show(got);
        }
    }
}

// A script that writes a picture again between two draws gets what the file
// holds at each draw, however soon after the first it wrote it.
TEST_F(RuntimeTest, APictureWrittenAgainIsDrawnAsItIsNow) {
    // paint draws a w by h image filled with the colour into p.png beside the script. When $age is
    // set, it moves the file's modification time that many seconds into the past, so a case can
    // rewrite the file without its time moving forward.
    const std::string paint =
        "function paint($colour, $w = 2, $h = 2, $age = 0) { $p = imagecreatetruecolor($w, $h);"
        " imagefill($p, 0, 0, $colour); imagepng($p, 'p.png'); if ($age) touch('p.png', time() - $age); }\n";
    // In each case the file changes between two image() calls, in a way that size and time alone
    // may not reveal: the same size in the same second, a new size, or a rewrite whose time is
    // still in the past. The probes show which content each draw used.
    const std::vector<PixelCase> cases = {
        {"the same size within the same second",
         "paint(0xFF0000); image('p.png', 0, 0, 20); paint(0x0000FF); image('p.png', 30, 0, 20);",
         {{10, 10, kRed}, {40, 10, kBlue}}},
        {"another size",
         "paint(0xFF0000); image('p.png', 0, 0); paint(0x0000FF, 40, 20);"
         "if (image_width('p.png') !== 40) throw new Exception('the old width'); image('p.png', 0, 30);",
         {{1, 1, kRed}, {35, 45, kBlue}}},
        {"an older file, written again with an older time",
         "paint(0xFF0000, 2, 2, 100); image('p.png', 0, 0, 20); image('p.png', 30, 0, 20);"
         "paint(0x00FF00, 2, 2, 50); image('p.png', 60, 0, 20);",
         {{10, 10, kRed}, {40, 10, kRed}, {70, 10, kGreen}}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // paint is defined before the case body, so every case can call it.
        const RunResult run = Run("<?php\n" + paint + c.script + "\n");
        EXPECT_FALSE(run.log) << *run.log;
        EXPECT_TRUE(run.picture);
        if (!run.picture) continue;
        for (const Probe& p : c.probes) {
            const Rgb got = run.At(p.x, p.y);
            EXPECT_TRUE(Near(got, p.colour, 3)) << "at " << p.x << "," << p.y << ": " << Show(got);
        }
    }
}

TEST_F(RuntimeTest, EdgesAreSmoothAlsoForThickStrokes) {
    // Across the edges of a thick diagonal line there are blended pixels
    // between the line's colour and the background, not a hard step.
    const RunResult run = Run("<?php\nstroke('black'); stroke_weight(12); line(50, 60, 350, 340);\n");
    // ASSERT stops here, because the scan below reads pixels.
    ASSERT_TRUE(run.picture);
    int partial = 0;
    // Row y = 100 crosses the line from (50, 60) to (350, 340) at about x = 93. With weight 12,
    // the crossing is about 18 pixels wide horizontally.
    for (uint32_t x = 0; x < 400; ++x) {
        const Rgb c = run.At(x, 100);
        // A red channel strictly between 20 and 235 is neither near black nor near white, so the
        // pixel is blended. Requiring at least 2 asks for blending at both edges, not a hard step.
        partial += c.r > 20 && c.r < 235;
    }
    EXPECT_GE(partial, 2);
}

// Every helper check throws inside the script, so a failed check shows up as a log, which is
// checked right after the run.
TEST_F(RuntimeTest, CanvasSizeTextAndMathsHelpers) {
    const RunResult run = Run(
        "<?php\n"
        "size(300, 200);\n"
        "if (width() !== 300 || height() !== 200) throw new Exception('width/height');\n"
        "random_seed(7); $a = [random(1, 100), random(0.0, 1.0)];\n"
        "random_seed(7); $b = [random(1, 100), random(0.0, 1.0)];\n"
        "if ($a !== $b || !is_int($a[0]) || !is_float($a[1])) throw new Exception('seed');\n"
        "for ($i = 0; $i < 200; $i++) { $r = random(3, 5); if ($r < 3 || $r > 5) throw new Exception('range'); }\n"
        "if (map(5, 0, 10, 100, 200) != 150 || map(0, 0, 10, 1, -1) != 1) throw new Exception('map');\n"
        "if (abs(radians(180) - M_PI) > 1e-12 || abs(degrees(M_PI / 2) - 90) > 1e-12) throw new Exception('angles');\n"
        "text_size(40); text_colour('blue'); text('Hello', 20, 100);\n"
        "if (text_width('Hello') < 60) throw new Exception('text width');\n");
    // ASSERT, because a thrown check leaves a log and probably no picture to read.
    ASSERT_FALSE(run.log) << *run.log;
    ASSERT_TRUE(run.picture);
    EXPECT_EQ(run.picture->width, 300u);
    EXPECT_EQ(run.picture->height, 200u);
    int blue = 0;
    // text_size(40) at y = 100 should put the capitals' ink between about rows 60 and 100,
    // starting at x = 20. The box below also leaves room for the width of "Hello".
    for (uint32_t y = 60; y < 105; ++y)
        for (uint32_t x = 20; x < 160; ++x) blue += Near(run.At(x, y), kBlue, 40);
    EXPECT_GT(blue, 100) << "no blue letters where the text should be";
}

TEST_F(RuntimeTest, TextSizeIsTheHeightOfACapitalLetter) {
    // Serif, sans and a bold monospace face are checked, since their capitals differ in height
    // relative to the font size.
    for (const char* font : {"sans", "serif", "mono bold"}) {
        SCOPED_TRACE(font);
        const RunResult run =
            Run(std::string("<?php\ntext_font('") + font + "'); text_size(100); text('H', 50, 200);\n");
        EXPECT_FALSE(run.log) << *run.log;
        EXPECT_TRUE(run.picture);
        if (!run.picture) continue;
        // Starting top at 400 and bottom at 0 lets any dark pixel move them. With no dark pixel,
        // bottom stays 0 and the baseline check fails.
        uint32_t top = 400, bottom = 0;
        for (uint32_t y = 0; y < 400; ++y)
            for (uint32_t x = 0; x < 400; ++x)
                if (run.At(x, y).r < 128) top = std::min(top, y), bottom = std::max(bottom, y);
        // The letter drawn at y = 200 must have its lowest inked row exactly on 200.
        EXPECT_EQ(bottom, 200u) << "the letter stands on the line y";
        // With text_size(100), the capital should cover rows 101 to 200: 200 - 101 + 1 = 100 rows,
        // within one row.
        EXPECT_NEAR(int(bottom) - int(top) + 1, 100, 1);
    }
}

}  // namespace
