// The drawing runtime (php/php.ini, php/inc/kavo_*.php) run by the real PHP
// interpreter through the ScriptRun that Run uses, in a fresh run directory.
// Needs the velinto_php target built.
#include <regex>
#include <string>
#include <vector>

#include "runtime_fixture.h"

using namespace velinto::test;

namespace {

bool Near(Rgb got, Rgb want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// ---------------------------------------------------------------- examples

TEST_F(RuntimeTest, EveryExampleDrawsAPictureOfItsSize) {
    const fs::path examples = fs::path(VELINTO_SOURCE_DIR) / "examples";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".php") continue;
        ++count;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string script = ReadFile(entry.path());
        uint32_t width = 400, height = 400;
        std::smatch size;
        if (std::regex_search(script, size, std::regex(R"(\bsize\((\d+),\s*(\d+)\))"))) {
            width = std::stoul(size[1]);
            height = std::stoul(size[2]);
        }
        const RunResult run = Run(script);
        EXPECT_FALSE(run.log) << *run.log;
        ASSERT_TRUE(run.picture);
        EXPECT_EQ(run.picture->width, width);
        EXPECT_EQ(run.picture->height, height);
        size_t drawn = 0;
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) drawn += !Near(run.At(x, y), kWhite, 0);
        EXPECT_GT(drawn, size_t(width) * height / 100) << "nearly blank";
    }
    EXPECT_GE(count, 10);
}

// ---------------------------------------------------------------- the API, by pixels

struct Probe {
    uint32_t x, y;
    Rgb colour;
};

struct PixelCase {
    const char* name;
    const char* script;  // after "<?php\n"
    std::vector<Probe> probes;
};

TEST_F(RuntimeTest, ApiFunctionsDrawWhereAndHowTheySay) {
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
         "imagefilledrectangle($c, 12, 0, 19, 9, 0x0000FF); imagefilledrectangle($c, 0, 20, 9, 29, imagecolorat($c, 8, 5));",
         {{2, 5, kBlue}, {8, 5, kRed}, {16, 5, kBlue}, {5, 25, kRed}}},
        {"a line of weight 1 at whole numbers is crisp",
         "line(10, 0, 10, 399); line(0, 20, 399, 20);",
         {{10, 200, kBlack}, {9, 200, kWhite}, {11, 200, kWhite}, {200, 20, kBlack}, {200, 19, kWhite}, {200, 21, kWhite}}},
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
        const RunResult run = Run(std::string("<?php\n") + c.script + "\n");
        ASSERT_FALSE(run.log) << *run.log;
        ASSERT_TRUE(run.picture);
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
    ASSERT_TRUE(run.picture);
    int partial = 0;
    for (uint32_t x = 0; x < 400; ++x) {
        const Rgb c = run.At(x, 100);
        partial += c.r > 20 && c.r < 235;
    }
    EXPECT_GE(partial, 2);
}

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
    ASSERT_FALSE(run.log) << *run.log;
    ASSERT_TRUE(run.picture);
    EXPECT_EQ(run.picture->width, 300u);
    EXPECT_EQ(run.picture->height, 200u);
    int blue = 0;
    for (uint32_t y = 60; y < 105; ++y)
        for (uint32_t x = 20; x < 160; ++x) blue += Near(run.At(x, y), kBlue, 40);
    EXPECT_GT(blue, 100) << "no blue letters where the text should be";
}

TEST_F(RuntimeTest, TextSizeIsTheHeightOfACapitalLetter) {
    for (const char* font : {"sans", "serif", "mono bold"}) {
        SCOPED_TRACE(font);
        const RunResult run = Run(std::string("<?php\ntext_font('") + font + "'); text_size(100); text('H', 50, 200);\n");
        ASSERT_FALSE(run.log) << *run.log;
        ASSERT_TRUE(run.picture);
        uint32_t top = 400, bottom = 0;
        for (uint32_t y = 0; y < 400; ++y)
            for (uint32_t x = 0; x < 400; ++x)
                if (run.At(x, y).r < 128) top = std::min(top, y), bottom = std::max(bottom, y);
        EXPECT_EQ(bottom, 200u) << "the letter stands on the line y";
        EXPECT_NEAR(int(bottom) - int(top) + 1, 100, 1);
    }
}

// ---------------------------------------------------------------- errors

struct ErrorCase {
    const char* script;  // after "<?php\n", so its first line is line 2
    const char* level;
    int line;
    const char* text;
    bool stops;  // the script does not go on after the error
};

TEST_F(RuntimeTest, ErrorsAreOneLogLineAtTheLearnersLine) {
    const std::vector<ErrorCase> cases = {
        {"circle(200, 200, 'ten');", "Fatal error", 2, R"(circle(): the radius must be a number, got "ten")", true},
        {"fill('red');\ncircle(200, 200);", "Fatal error", 3, "circle(): the radius is missing", true},
        {"fill('bleu');", "Fatal error", 2, R"(fill(): there is no colour called "bleu" (did you mean "blue"?))", true},
        {"stroke('#12345');", "Fatal error", 2,
         R"(stroke(): "#12345" is not a colour code: use "#" and 3 or 6 hex digits, like "#f80" or "#ff8800")", true},
        {"rect(10, 10, -5, 20);", "Fatal error", 2, "rect(): the width must not be negative, got -5", true},
        {"fill(rgb(300, 0, 0));", "Fatal error", 2, "rgb(): red must be from 0 to 255, got 300", true},
        {"polygon([[1, 2], [3, 4]]);", "Fatal error", 2, "polygon(): a shape needs at least 3 points, got 2", true},
        {"circle(1, 1, 1);\nsize(100, 100);", "Fatal error", 3,
         "size(): the canvas size must be set before anything is drawn: move size() to the top of your script", true},
        {"image('missing.png', 0, 0);", "Fatal error", 2,
         R"(image(): there is no file "missing.png" beside your script)", true},
        {"function ring($r)\n{\n    circle(10, 10, $r);\n}\nring([1]);", "Fatal error", 4,
         "circle(): the radius must be a number, got a list of 1 value", true},
        {"function check()\n{\n    throw new Exception(\"the list\\nis empty\");\n}\ncheck();", "Fatal error", 4,
         "Uncaught Exception: the list is empty", true},
        {"$shape = null;\n$shape->draw();", "Fatal error", 3, "Error: Call to a member function draw() on null", true},
        {"chdir('/');\n$size = $radius + 1;", "Warning", 3, "Undefined variable $radius", false},
        {"file_put_contents('notes.ttf', 'not a font');\ntext_font('notes.ttf');\ntext('Hi', 10, 10);", "Warning", 4,
         R"(text(): could not read the font "notes.ttf")", false},
        {"circle(1, 1, 1)\ncircle(2, 2, 2);", "Parse error", 2,
         R"(A ";" is probably missing at the end of this line (PHP: syntax error, unexpected identifier "circle"))",
         true},
    };
    const std::regex entry(R"(^\[[^\]]+\] PHP ([^:]+):  (.*) in (/.*) on line (\d+)\n$)");
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult run =
            Run(std::string("<?php\n") + c.script + "\nfile_put_contents(get_include_path() . 'reached', '');\n");
        ASSERT_TRUE(run.log);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(*run.log, m, entry)) << "not one entry: " << *run.log;
        EXPECT_EQ(m[1], c.level);
        EXPECT_EQ(m[2], c.text);
        EXPECT_EQ(m[3], RunDirFwd() + "__temp__.php");
        EXPECT_EQ(std::stoi(m[4]), c.line);
        EXPECT_EQ(fs::exists(runDir_ / "reached"), !c.stops);
        EXPECT_TRUE(run.picture) << "the picture is written also after an error";
        fs::remove(runDir_ / "reached");
    }
}

// Values that would put the drawing library out of its range or into an
// error state: each one is either one error at the learner's line or drawn
// (cut to the canvas), and the picture drawn before it is always kept.
struct BadValueCase {
    const char* name;
    const char* script;  // its first line is line 3, after a red mark in the bottom left corner
    const char* error;   // the error logged at line 3, or nullptr when the value is drawn
    std::vector<Probe> probes;
};

TEST_F(RuntimeTest, BadValuesGiveOneErrorAtTheLearnersLineOrAClippedDrawing) {
    const std::vector<BadValueCase> cases = {
        {"not a number", "circle(NAN, 100, 10);", "circle(): x must be a number, got NAN (not a number)", {}},
        {"endless radius", "circle(100, 100, INF);", "circle(): the radius must be a number, got an endless number", {}},
        {"endless weight", "stroke_weight(-INF);", "stroke_weight(): the weight must be a number, got an endless number", {}},
        {"weight too wide to draw", "stroke_weight(1e12);",
         "stroke_weight(): the weight must be at most 100000 pixels, got 1000000000000", {}},
        {"a picture too large to draw", "$p = imagecreatetruecolor(4, 1); imagepng($p, 'wide.png'); image('wide.png', 0, 0, 1e12);",
         "image(): the picture would be drawn 1000000000000 by 250000000000 pixels: at most 100000 each way", {}},
        {"a missing font", "text_font('nofont.ttf');",
         R"(text_font(): there is no font called "nofont.ttf": use "sans", "serif", "mono" (each also with " bold") )"
         "or a .ttf file beside your script",
         {}},
        {"a line to 1e300", "stroke_weight(3); line(0, 0, 1e300, 1e300); line(0, 1e300, 1e300, 1e300);",
         nullptr, {{200, 200, kBlack}, {300, 100, kWhite}}},
        {"a line between two far-off ends", "stroke_weight(3); line(-1e300, 100, 1e300, 100);", nullptr,
         {{200, 100, kBlack}, {200, 110, kWhite}}},
        {"a line from 1e300 into the canvas", "stroke_weight(3); line(-1e300, 1e300, 200, 200);", nullptr,
         {{100, 300, kBlack}, {100, 100, kWhite}, {300, 100, kWhite}}},
        {"an outline through points near the largest number",
         "stroke_weight(3); no_fill(); polygon([[1e308, 0], [-1e308, 1e308], [200, 200], [5e6, 5]]);", nullptr,
         {{100, 300, kBlack}, {300, 200, kBlack}, {300, 0, kWhite}, {100, 100, kWhite}}},
        {"a circle of radius 1e12 touching the canvas", "fill('blue'); circle(200, 100 - 1e12, 1e12);", nullptr,
         {{200, 50, kBlue}, {0, 20, kBlue}, {399, 90, kBlue}, {200, 150, kWhite}, {200, 100, kBlack}}},
        {"a circle of radius 1e12 around the canvas", "fill(0, 0, 255, 0.5); circle(200, 200, 1e12);", nullptr,
         {{0, 0, {127, 127, 255}}, {399, 200, {127, 127, 255}}}},
        {"shapes far off the canvas",
         "circle(1e300, -1e300, 10); ellipse(-1e300, 5, 1e299, 1e300); rect(1e308, 1e308, 1e308, 1e308, 1e308);"
         "arc(200, 200, 50, 1e300, -1e300); bezier(0, 0, 1e300, 1e300, -1e300, 1e300, 400, 0); text('Hi', 1e300, -1e300);"
         "forward(1e308); forward(1e308); forward(10); $p = imagecreatetruecolor(4, 4); imagepng($p, 'p.png');"
         "image('p.png', 1e300, 1e300); image('p.png', -1e300, 0, 1e-300); image('p.png', 1e5, -1e5, 1e5, 1e5);",
         nullptr, {}},
        {"flat ellipses", "ellipse(100, 200, 0, 50); ellipse(300, 200, 50, 0);", nullptr,
         {{100, 180, kBlack}, {280, 200, kBlack}}},
        {"a polygon of 100,000 points",
         "$p = []; for ($i = 0; $i < 100000; $i++) { $a = $i * 2 * M_PI / 100000;"
         " $p[] = [200 + cos($a) * 100, 200 + sin($a) * 100]; } fill('blue'); polygon($p);",
         nullptr, {{200, 200, kBlue}, {200, 90, kWhite}}},
        {"text of 1 MB", "text_size(20); text(str_repeat(\"\\u{2588}\", 350000), 10, 100);", nullptr,
         {{15, 95, kBlack}, {395, 95, kBlack}, {15, 120, kWhite}}},
        {"empty text and broken UTF-8",
         "text('', 10, 10); if (text_width('') != 0) throw new Exception('width');"
         "text(\"\\xff\\xfe\\u{2588}\\0\\u{2588}\", 10, 100); text_width(\"\\xff\");",
         nullptr, {}},
    };
    const std::regex entry(R"(^\[[^\]]+\] PHP Fatal error:  (.*) in (/.*) on line (\d+)\n$)");
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = Run(std::string("<?php\nno_stroke(); fill('red'); rect(0, 390, 10, 10); fill('white'); "
                                              "stroke('black');\n") + c.script + "\n");
        if (c.error != nullptr) {
            ASSERT_TRUE(run.log);
            std::smatch m;
            ASSERT_TRUE(std::regex_match(*run.log, m, entry)) << "not one entry: " << *run.log;
            EXPECT_EQ(m[1], c.error);
            EXPECT_EQ(std::stoi(m[3]), 3);
        } else {
            EXPECT_FALSE(run.log) << *run.log;
        }
        ASSERT_TRUE(run.picture);
        EXPECT_FALSE(Near(run.At(5, 395), kWhite, 3)) << "the picture drawn before is lost";
        for (const Probe& p : c.probes) {
            const Rgb got = run.At(p.x, p.y);
            EXPECT_TRUE(Near(got, p.colour, 3)) << "at " << p.x << "," << p.y << ": " << Show(got);
        }
    }
}

TEST_F(RuntimeTest, ErrorsAfterTheBootstrapLeftTheRunDirectoryStillLandInItsLog) {
    // A destructor runs after the bootstrap's last chdir() back to where the
    // interpreter started.
    const RunResult run = Run("<?php\nclass Late { function __destruct() { echo $late; } }\n$keep = new Late();\n");
    ASSERT_TRUE(run.log);
    EXPECT_NE(run.log->find("Undefined variable $late in " + RunDirFwd() + "__temp__.php on line 2"), std::string::npos)
        << *run.log;
}

// ---------------------------------------------------------------- the picture is always written

TEST_F(RuntimeTest, ExitMidwayKeepsWhatWasDrawnSoFar) {
    for (const char* stop : {"exit;", "die('done');", "exit(3);"}) {
        SCOPED_TRACE(stop);
        const RunResult run = Run(std::string("<?php\nno_stroke(); fill('red'); circle(50, 50, 20);\n") + stop +
                                  "\ncircle(150, 50, 20);\n");
        EXPECT_FALSE(run.log) << *run.log;
        ASSERT_TRUE(run.picture);
        EXPECT_TRUE(Near(run.At(50, 50), kRed, 0));
        EXPECT_TRUE(Near(run.At(150, 50), kWhite, 0));
    }
}

// ---------------------------------------------------------------- awkward run directories

TEST_F(RuntimeTest, RunDirectoryWithQuoteBackslashBlanksAndAccents) {
    UseRunDir(base_ /
              "it's a \\ d\xC3\xAF"
              "r \xC3\xBC"
              "ber");
    tmpDir_ = runDir_;
    const RunResult run = Run("<?php\nfill('red'); circle(20, 20, 10);\n$x = $y;\n");
    ASSERT_TRUE(run.log);
    EXPECT_EQ(run.log->substr(run.log->find("] ") + 2),
              "PHP Warning:  Undefined variable $y in " + RunDirFwd() + "__temp__.php on line 3\n");
    ASSERT_TRUE(run.picture);
    EXPECT_TRUE(Near(run.At(20, 20), kRed, 0));
}

TEST_F(RuntimeTest, RunDirectoryReachedThroughALinkIsNamedAsGiven) {
    // The interpreter resolves links in the script's path; the log must still
    // name the script the way the program named the run directory.
    fs::create_directories(base_ / "real");
    fs::create_directory_symlink(base_ / "real", base_ / "link");
    UseRunDir(base_ / "link");
    const RunResult run = Run("<?php\n$x = $y;\ncircle(1, 1, 'x');\n");
    ASSERT_TRUE(run.log);
    EXPECT_EQ(run.log->find(base_.string() + "/real/"), std::string::npos) << *run.log;
    EXPECT_NE(run.log->find("$y in " + RunDirFwd() + "__temp__.php on line 2\n"), std::string::npos) << *run.log;
    EXPECT_NE(run.log->find("in " + RunDirFwd() + "__temp__.php on line 3\n"), std::string::npos) << *run.log;
}

}  // namespace

// ---------------------------------------------------------------- save_picture

TEST_F(RuntimeTest, SavePictureKeepsThePictureSoFarBesideTheScript) {
    std::ofstream(runDir_ / "old.png") << "an older picture";
    const RunResult run = Run(
        "<?php\nsize(30, 20);\nbackground('red');\nsave_picture('kept.png');\nsave_picture('old.PNG');\n"
        "background('blue');\n");
    ASSERT_FALSE(run.log) << *run.log;
    EXPECT_TRUE(Near(run.At(5, 5), kBlue, 0));
    for (const char* name : {"kept.png", "old.PNG"}) {
        RunResult saved;
        saved.picture = velinto::DecodePngFile((runDir_ / name).string());
        EXPECT_EQ(saved.picture->width, 30u);
        EXPECT_EQ(saved.picture->height, 20u);
        EXPECT_TRUE(Near(saved.At(29, 19), kRed, 0)) << name;  // as drawn when it was saved
    }
    EXPECT_EQ(ReadFile(runDir_ / "old.png"), "an older picture");  // another name: the case counts
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(runDir_)) ++entries;
    EXPECT_EQ(entries, 3u) << "nothing else is left beside the script";
}

TEST_F(RuntimeTest, SavePictureRefusesWithOneLineAtTheLearnersLine) {
    fs::create_symlink(base_ / "outside.png", runDir_ / "link.png");
    fs::create_directory(runDir_ / "folder.png");
    const struct {
        const char *call, *text;
    } cases[] = {
        {"save_picture(5);", R"(save_picture(): the file name must be words like "picture.png", got 5)"},
        {"save_picture();", R"(save_picture(): the file name must be words like "picture.png", got nothing)"},
        {"save_picture('../up.png');",
         R"(save_picture(): the file name must be a name like "picture.png", without a folder, got "../up.png")"},
        {"save_picture('/tmp/x.png');",
         R"(save_picture(): the file name must be a name like "picture.png", without a folder, got "/tmp/x.png")"},
        {"save_picture('photo.jpg');",
         R"(save_picture(): the file name must be a name like "picture.png", without a folder, got "photo.jpg")"},
        {"save_picture('.png');",
         R"(save_picture(): the file name must be a name like "picture.png", without a folder, got ".png")"},
        {"save_picture('link.png');",
         R"(save_picture(): "link.png" beside your script is a link, not a picture: choose another name)"},
        {"save_picture('folder.png');",
         R"(save_picture(): "folder.png" beside your script is a folder, not a picture: choose another name)"},
    };
    const std::regex entry(R"(^\[[^\]]+\] PHP Fatal error:  (.*) in (/.*) on line 3\n$)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const RunResult run = Run(std::string("<?php\nfill('red');\n") + c.call + "\n");
        ASSERT_TRUE(run.log);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(*run.log, m, entry)) << *run.log;
        EXPECT_EQ(m[1], c.text);
    }
    EXPECT_FALSE(fs::exists(base_ / "outside.png"));
    EXPECT_FALSE(fs::exists(base_ / "up.png"));

    // An unsaved script runs in the temporary directory: it has no folder of its own.
    UseRunDir(tmpDir_);
    const RunResult run = Run("<?php\nfill('red');\nsave_picture('kept.png');\n");
    ASSERT_TRUE(run.log);
    EXPECT_NE(run.log->find("PHP Fatal error:  save_picture(): your script is not saved yet, so \"kept.png\" has no "
                            "folder to go to: save the script first in "),
              std::string::npos)
        << *run.log;
    EXPECT_FALSE(fs::exists(tmpDir_ / "kept.png"));
}
