// The drawing runtime run by the real interpreter: errors land in the log at
// the learner's line, the picture is written all the same, and run
// directories with awkward names.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "runtime_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// ---------------------------------------------------------------- errors

struct ErrorCase {
    const char* script;  // after "<?php\n", so its first line is line 2
    // The word PHP puts after "PHP " in the entry, such as "Fatal error".
    const char* level;
    int line;
    // The whole message, as the runtime words it for the learner.
    const char* text;
    bool stops;          // the script does not go on after the error
    int calledFrom = 0;  // the error lies in a function: the line that called it, its own entry after it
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
        // Only the header of a picture too large to load: refused before Cairo decodes anything.
        {"function png_head($w, $h) { $d = pack('NNCCCCC', $w, $h, 8, 6, 0, 0, 0); return \"\\x89PNG\\r\\n\\x1A\\n\" . "
         "pack('N', 13) . 'IHDR' . $d . pack('N', crc32('IHDR' . $d)); }\n"
         "file_put_contents('wide.png', png_head(32000, 8000));\nimage('wide.png', 0, 0);",
         "Fatal error", 4,
         R"(image(): "wide.png" is too large to load: 32000 by 8000 pixels (at most 16384 on a side))", true},
        {"file_put_contents('big.png', \"\\x89PNG\\r\\n\\x1A\\n\\0\\0\\0\\x0DIHDR\\0\\0\\x20\\x08\\0\\0\\x20\\x08\");\n"
         "$w = image_width('big.png');",
         "Fatal error", 3,
         R"(image_width(): "big.png" is too large to load: 8200 by 8200 pixels (at most 67108864 pixels in all, )"
         "such as 8192 by 8192)",
         true},
        {"function ring($r)\n{\n    circle(10, 10, $r);\n}\nring([1]);", "Fatal error", 4,
         "circle(): the radius must be a number, got a list of 1 value", true, 6},
        {"function check()\n{\n    throw new Exception(\"the list\\nis empty\");\n}\ncheck();", "Fatal error", 4,
         "Uncaught Exception: the list is empty", true, 6},
        {"$shape = null;\n$shape->draw();", "Fatal error", 3, "Error: Call to a member function draw() on null", true},
        {"chdir('/');\n$size = $radius + 1;", "Warning", 3, "Undefined variable $radius", false},
        {"file_put_contents('notes.ttf', 'not a font');\ntext_font('notes.ttf');\ntext('Hi', 10, 10);", "Warning", 4,
         R"(text(): could not read the font "notes.ttf")", false},
        {"circle(1, 1, 1)\ncircle(2, 2, 2);", "Parse error", 2,
         R"(A ";" is probably missing at the end of this line (PHP: syntax error, unexpected identifier "circle"))",
         true},
    };
    // One whole entry: a bracketed stamp, "PHP", the level, a colon and two blanks, the message, "
    // in " an absolute path, " on line N" and a final newline. regex_match must cover the whole
    // text, so a second entry fails it.
    const std::regex entry(R"(^\[[^\]]+\] PHP ([^:]+):  (.*) in (/.*) on line (\d+)\n$)");
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult run =
            Run(std::string("<?php\n") + c.script + "\nfile_put_contents(get_include_path() . 'reached', '');\n");
        if (!run.log) {
            ADD_FAILURE() << "no error logged";
            continue;
        }
        std::string log = *run.log;
        if (c.calledFrom) {
            const size_t second = log.find('\n') + 1;
            // Skips the second entry's stamp, which is taken to end at its first "] ".
            const std::string called = log.substr(log.find("] ", second) + 2);
            EXPECT_TRUE(called.starts_with("PHP " + std::string(c.level) + ":  ")) << called;
            EXPECT_TRUE(called.ends_with("() was called here in " + RunDirFwd() + "__temp__.php on line " +
                                         std::to_string(c.calledFrom) + "\n"))
                << called;
            // Keeps only the first entry, so the single-entry pattern can check it.
            log.resize(second);
        }
        std::smatch m;
        if (!std::regex_match(log, m, entry)) {
            ADD_FAILURE() << "not one entry: " << *run.log;
            continue;
        }
        EXPECT_EQ(m[1], c.level);
        EXPECT_EQ(m[2], c.text);
        EXPECT_EQ(m[3], RunDirFwd() + "__temp__.php");
        EXPECT_EQ(std::stoi(m[4]), c.line);
        EXPECT_EQ(fs::exists(runDir_ / "reached"), !c.stops);
        EXPECT_TRUE(run.picture) << "the picture is written also after an error";
        // Removed so that the next case does not find a 'reached' left by this one.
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
    // Points to sample and the colour each must show, within a tolerance of 3 on each channel.
    std::vector<Probe> probes;
};

// The prefix draws a red 10 by 10 mark at (0, 390), then sets a white fill and a black stroke for
// the case. For the picture case, a 4 by 1 picture drawn 1e12 wide would be 1e12 by 2.5e11, which
// the message reports. A half-transparent blue circle over white gives 127 in red and green.
TEST_F(RuntimeTest, BadValuesGiveOneErrorAtTheLearnersLineOrAClippedDrawing) {
    const std::vector<BadValueCase> cases = {
        {"not a number", "circle(NAN, 100, 10);", "circle(): x must be a number, got NAN (not a number)", {}},
        {"endless radius",
         "circle(100, 100, INF);",
         "circle(): the radius must be a number, got an endless number",
         {}},
        {"endless weight",
         "stroke_weight(-INF);",
         "stroke_weight(): the weight must be a number, got an endless number",
         {}},
        {"weight too wide to draw",
         "stroke_weight(1e12);",
         "stroke_weight(): the weight must be at most 100000 pixels, got 1000000000000",
         {}},
        {"a picture too large to draw",
         "$p = imagecreatetruecolor(4, 1); imagepng($p, 'wide.png'); image('wide.png', 0, 0, 1e12);",
         "image(): the picture would be drawn 1000000000000 by 250000000000 pixels: at most 100000 each way",
         {}},
        {"a missing font",
         "text_font('nofont.ttf');",
         R"(text_font(): there is no font called "nofont.ttf": use "sans", "serif", "mono" (each also with " bold") )"
         "or a .ttf file beside your script",
         {}},
        {"a line to 1e300",
         "stroke_weight(3); line(0, 0, 1e300, 1e300); line(0, 1e300, 1e300, 1e300);",
         nullptr,
         {{200, 200, kBlack}, {300, 100, kWhite}}},
        {"a line between two far-off ends",
         "stroke_weight(3); line(-1e300, 100, 1e300, 100);",
         nullptr,
         {{200, 100, kBlack}, {200, 110, kWhite}}},
        {"a line from 1e300 into the canvas",
         "stroke_weight(3); line(-1e300, 1e300, 200, 200);",
         nullptr,
         {{100, 300, kBlack}, {100, 100, kWhite}, {300, 100, kWhite}}},
        {"an outline through points near the largest number",
         "stroke_weight(3); no_fill(); polygon([[1e308, 0], [-1e308, 1e308], [200, 200], [5e6, 5]]);",
         nullptr,
         {{100, 300, kBlack}, {300, 200, kBlack}, {300, 0, kWhite}, {100, 100, kWhite}}},
        {"a circle of radius 1e12 touching the canvas",
         "fill('blue'); circle(200, 100 - 1e12, 1e12);",
         nullptr,
         {{200, 50, kBlue}, {0, 20, kBlue}, {399, 90, kBlue}, {200, 150, kWhite}, {200, 100, kBlack}}},
        {"a circle of radius 1e12 around the canvas",
         "fill(0, 0, 255, 0.5); circle(200, 200, 1e12);",
         nullptr,
         {{0, 0, {127, 127, 255}}, {399, 200, {127, 127, 255}}}},
        {"shapes far off the canvas",
         "circle(1e300, -1e300, 10); ellipse(-1e300, 5, 1e299, 1e300); rect(1e308, 1e308, 1e308, 1e308, 1e308);"
         "arc(200, 200, 50, 1e300, -1e300); bezier(0, 0, 1e300, 1e300, -1e300, 1e300, 400, 0); text('Hi', 1e300, "
         "-1e300);"
         "forward(1e308); forward(1e308); forward(10); $p = imagecreatetruecolor(4, 4); imagepng($p, 'p.png');"
         "image('p.png', 1e300, 1e300); image('p.png', -1e300, 0, 1e-300); image('p.png', 1e5, -1e5, 1e5, 1e5);",
         nullptr,
         {}},
        {"flat ellipses",
         "ellipse(100, 200, 0, 50); ellipse(300, 200, 50, 0);",
         nullptr,
         {{100, 180, kBlack}, {280, 200, kBlack}}},
        {"a polygon of 100,000 points",
         "$p = []; for ($i = 0; $i < 100000; $i++) { $a = $i * 2 * M_PI / 100000;"
         " $p[] = [200 + cos($a) * 100, 200 + sin($a) * 100]; } fill('blue'); polygon($p);",
         nullptr,
         {{200, 200, kBlue}, {200, 90, kWhite}}},
        {"text of 1 MB",
         "text_size(20); text(str_repeat(\"\\u{2588}\", 350000), 10, 100);",
         nullptr,
         {{15, 95, kBlack}, {395, 95, kBlack}, {15, 120, kWhite}}},
        {"empty text and broken UTF-8",
         "text('', 10, 10); if (text_width('') != 0) throw new Exception('width');"
         "text(\"\\xff\\xfe\\u{2588}\\0\\u{2588}\", 10, 100); text_width(\"\\xff\");",
         nullptr,
         {}},
    };
    // Only fatal errors are expected here. A warning would not match, and the case would fail.
    const std::regex entry(R"(^\[[^\]]+\] PHP Fatal error:  (.*) in (/.*) on line (\d+)\n$)");
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult run = Run(std::string("<?php\nno_stroke(); fill('red'); rect(0, 390, 10, 10); fill('white'); "
                                              "stroke('black');\n") +
                                  c.script + "\n");
        if (c.error != nullptr) {
            std::smatch m;
            if (OneEntry(run, entry, m)) {
                EXPECT_EQ(m[1], c.error);
                EXPECT_EQ(std::stoi(m[3]), 3);
            }
        } else {
            // A value that is drawn must log nothing at all.
            EXPECT_FALSE(run.log) << *run.log;
        }
        EXPECT_TRUE(run.picture);
        if (!run.picture) continue;
        // (5, 395) lies inside the red mark, so it shows whether what was drawn before the bad
        // value survived.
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
    // Each way of stopping: nothing is logged, the red circle drawn before it is kept, and the
    // circle after it is never drawn, leaving (150, 50) white.
    for (const char* stop : {"exit;", "die('done');", "exit(3);"}) {
        SCOPED_TRACE(stop);
        const RunResult run = Run(std::string("<?php\nno_stroke(); fill('red'); circle(50, 50, 20);\n") + stop +
                                  "\ncircle(150, 50, 20);\n");
        EXPECT_FALSE(run.log) << *run.log;
        EXPECT_TRUE(run.picture);
        if (!run.picture) continue;
        EXPECT_TRUE(Near(run.At(50, 50), kRed, 0));
        EXPECT_TRUE(Near(run.At(150, 50), kWhite, 0));
    }
}

// ---------------------------------------------------------------- awkward run directories

TEST_F(RuntimeTest, RunDirectoryWithQuoteBackslashBlanksAndAccents) {
    // The path holds an apostrophe, a backslash, blanks and two-byte UTF-8 characters.
    UseRunDir(base_ /
              "it's a \\ d\xC3\xAF"
              "r \xC3\xBC"
              "ber");
    // Pointing the temporary directory at the same place carries the awkward name there too.
    tmpDir_ = runDir_;
    const RunResult run = Run("<?php\nfill('red'); circle(20, 20, 10);\n$x = $y;\n");
    ASSERT_TRUE(run.log);
    // Everything after the stamp is compared, so the path must appear exactly as the run directory
    // was given.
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
    // The resolved path must appear nowhere in the log, whichever entry it might be in.
    EXPECT_EQ(run.log->find(base_.string() + "/real/"), std::string::npos) << *run.log;
    EXPECT_NE(run.log->find("$y in " + RunDirFwd() + "__temp__.php on line 2\n"), std::string::npos) << *run.log;
    // Both the warning and the fatal error name the script through the link.
    EXPECT_NE(run.log->find("in " + RunDirFwd() + "__temp__.php on line 3\n"), std::string::npos) << *run.log;
}

}  // namespace
