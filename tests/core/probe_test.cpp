// Asking a picture's script which call painted a pixel, what it drew after N
// calls and which shapes one line drew: the real interpreter and runtime,
// run as the window asks them, shut in the sandbox.
#include "run/probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/live_run.h"
#include "run/sandbox.h"
#include "runtime_fixture.h"
#include "tests/support/eventually.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

// Every test here asks through a sandboxed LiveRun, so GTEST_SKIP in SetUp stops the test body
// wherever SandboxAvailable is false.
class ProbeTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    }
    // Asked as the window asks it: a sandboxed run with the question,
    // collected once it ended; its answer and steps go with its folder.
    RunOutcome Ask(const std::string& script, const ProbeRequest& request, uint32_t seed = 42) {
        // number_ gives each run of a test its own number; the seed goes with the request, so Ask
        // runs of one script with one seed see the same random values.
        LiveRun run({script, {}, base_.string() + "/live/", kPhpDir, seed, request}, ++number_);
        EXPECT_TRUE(run.started());
        EXPECT_TRUE(Eventually([&] { return run.Ended(); }));
        // Collect is called only after Ended, and the folder check only after Reaped, so the
        // outcome comes from a finished run and its folder must be gone once its process is
        // reaped.
        RunOutcome outcome = run.Collect();
        EXPECT_TRUE(Eventually([&] { return run.Reaped(); }));
        EXPECT_FALSE(fs::exists(fs::symlink_status(run.files().dir)));
        return outcome;
    }
    unsigned number_ = 0;
};

// An x below zero means the pixel is not given but found from a full run of the script.
struct PixelQuestion {
    const char* name;
    const char* script;
    int x, y;
    const char* answer;  // as the window says it
};

TEST_F(ProbeTest, APixelNamesTheCallThatLastPaintedIt) {
    // A pixel counts as painted even under a see-through shape or one of the colour beneath, but
    // not under a fully transparent fill; the hole of an unfilled ring, the gap between letters,
    // an unpainted pixel and a point outside the canvas all answer "background".
    const std::vector<PixelQuestion> cases = {
        {"overlapping shapes: the later one", "<?php\nfill('red');\nrect(10, 10, 100, 100);\ncircle(60, 60, 20);\n", 60,
         60, "line 4, circle()"},
        {"overlapping shapes: the earlier one where only it reaches",
         "<?php\nfill('red');\nrect(10, 10, 100, 100);\ncircle(60, 60, 20);\n", 15, 15, "line 3, rect()"},
        {"a see-through shape still painted",
         "<?php\nfill('red');\nrect(0, 0, 50, 50);\nfill(0, 0, 255, 0.1);\n"
         "no_stroke();\nrect(0, 0, 50, 50);\n",
         20, 20, "line 6, rect()"},
        {"a shape of the colour below it still painted", "<?php\nno_stroke();\nfill('white');\ncircle(50, 50, 20);\n",
         50, 50, "line 4, circle()"},
        {"a fully transparent shape paints nothing",
         "<?php\nfill('red');\nrect(0, 0, 50, 50);\nfill(0, 0, 0, 0);\nno_stroke();\nrect(0, 0, 50, 50);\n", 20, 20,
         "line 3, rect()"},
        {"the stroke of an unfilled ring, not its hole",
         "<?php\nno_fill();\nstroke_weight(4);\ncircle(100, 100, 50);\n", 100, 100, "background"},
        {"a loop's pass", "<?php\nno_stroke();\nfor ($i = 0; $i < 10; $i++) {\n    circle(20 + $i * 30, 50, 10);\n}\n",
         200, 50, "line 4, circle(), pass 7 of 10"},
        {"a learner's function: its line and the line that called it",
         "<?php\nfunction house($x)\n{\n    rect($x, 100, 30, 30);\n}\nhouse(10);\nhouse(100);\n", 110, 110,
         "line 4, rect(), pass 2 of 2, called from line 7"},
        {"text, on a letter", "<?php\ntext_size(80);\nfill('black');\ntext('I', 100, 200);\n", -1, -1,
         "line 4, text()"},
        {"text, between its letters", "<?php\ntext_size(40);\ntext('I I', 100, 200);\n", 60, 100, "background"},
        {"a background() covers everything before it",
         "<?php\ncircle(50, 50, 20);\nbackground('pink');\nline(0, 300, 400, 300);\n", 50, 50, "line 3, background()"},
        {"drawing on canvas() counts for canvas()",
         "<?php\n$img = canvas();\nimagefilledrectangle($img, 0, 0, 30, 30, 0x00FF00);\ncircle(300, 300, 10);\n", 10,
         10, "line 2, canvas()"},
        {"a pixel nobody painted", "<?php\ncircle(50, 50, 20);\n", 300, 300, "background"},
        {"a point outside the canvas", "<?php\ncircle(50, 50, 20);\n", 500, 500, "background"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int x = c.x, y = c.y;
        // Letters fall wherever the font puts them, so the script is run once and the first pixel
        // within 60 of black is taken, scanning rows top to bottom and each row left to right.
        if (x < 0) {
            // The first dark pixel of the picture: on the text's letter, wherever the font puts it.
            const RunResult full = Run(c.script);
            ASSERT_TRUE(full.picture);
            for (uint32_t py = 0; py < full.picture->height && x < 0; ++py)
                for (uint32_t px = 0; px < full.picture->width && x < 0; ++px)
                    if (Near(full.At(px, py), kBlack, 60)) x = int(px), y = int(py);
            ASSERT_GE(x, 0) << "no letter drawn";
        }
        // DescribePainter gives the window's wording: line and function, then "pass k of n" when
        // the line ran more than once, then "called from" for a learner's function, or
        // "background".
        const RunOutcome probe = Ask(c.script, ProbeRequest::Pixel(x, y));
        ASSERT_TRUE(probe.answer) << probe.entry;
        EXPECT_EQ(DescribePainter(probe.answer->painter), c.answer);
    }
}

// The picture after N calls is the picture of the script that ends after its N-th call.
TEST_F(ProbeTest, AStepIsThePictureOfTheScriptCutAfterThatCall) {
    // srand(1) fixes the rand() colours in the loop, so each cut script draws the same circles as
    // the full one.
    const std::string head = "<?php\nsrand(1);\nfill('orange');\nrect(20, 20, 200, 100);\n";
    const std::string loop =
        "for ($i = 0; $i < 3; $i++) {\n    fill(rand(0, 255), 0, 200, 0.5);\n"
        "    circle(80 + $i * 40, 70, 40);\n";
    const std::string tail =
        "text_size(30);\ntext('end', 20, 300);\n$img = canvas();\n"
        "imageline($img, 0, 0, 399, 399, 0);\n";
    struct Cut {
        int step;
        std::string script;  // the same script, ending after that call
    };
    // Step 1 is the rect; step 3 exits in the loop's second pass after its circle, leaving the
    // rect and two circles; step 99 is past every call, so it is the whole script.
    const std::vector<Cut> cuts = {
        {0, "<?php\n"},
        {1, head},
        {3, head + loop + "    if ($i == 1) { exit; }\n}\n"},
        {4, head + loop + "}\n"},
        {5, head + loop + "}\n" + "text_size(30);\ntext('end', 20, 300);\n"},
        {6, head + loop + "}\n" + "text_size(30);\ntext('end', 20, 300);\n$img = canvas();\n"},
        {99, head + loop + "}\n" + tail},
    };
    const std::string script = head + loop + "}\n" + tail;
    const RunOutcome calls = Ask(script, ProbeRequest::Calls());
    ASSERT_TRUE(calls.answer) << calls.entry;
    // Six calls: the rect, three circles, text() and canvas(); judging by the cuts, fill(),
    // srand(), text_size() and imageline() are not counted.
    EXPECT_EQ(calls.answer->calls, 6);
    // One run draws the pictures of a range of steps, the last as its own picture.
    RunOutcome range = Ask(script, ProbeRequest::Steps(1, 5));
    ASSERT_TRUE(range.answer) << range.entry;
    // After this insertion steps must hold five entries, so the range answer holds steps 1 to 4
    // and gives step 5 as its own picture; stored as step 5, it is compared below like the rest.
    range.steps[5] = range.picture;
    EXPECT_EQ(range.steps.size(), 5u);
    for (const auto& cut : cuts) {
        SCOPED_TRACE("step " + std::to_string(cut.step));
        const RunOutcome step = Ask(script, ProbeRequest::Step(cut.step));
        const RunResult whole = Run(cut.script);
        ASSERT_TRUE(step.answer) << step.entry;
        ASSERT_TRUE(whole.picture);
        EXPECT_TRUE(step.picture.rgba == whole.picture->rgba);
        // Steps 0, 6 and 99 lie outside the range and are checked only through their single-step
        // runs.
        if (range.steps.count(cut.step)) {
            EXPECT_TRUE(range.steps[cut.step].rgba == whole.picture->rgba);
        }
    }
}

TEST_F(ProbeTest, TheCallsAreListedWithTheirLines) {
    const RunOutcome probe =
        Ask("<?php\nbackground('navy');\nfor ($i = 0; $i < 2; $i++) {\n    circle(50, 50, 5);\n}\ntext('a', 1, 9);\n",
            ProbeRequest::Calls());
    ASSERT_TRUE(probe.answer) << probe.entry;
    std::vector<std::string> got;
    for (const auto& call : probe.answer->callList) got.push_back(std::to_string(call.line) + " " + call.function);
    EXPECT_EQ(got, (std::vector<std::string>{"2 background", "4 circle", "4 circle", "6 text"}));
}

TEST_F(ProbeTest, TheShapesOfOneLineComeWithTheirPasses) {
    const RunOutcome probe =
        Ask("<?php\nfor ($i = 0; $i < 3; $i++) {\n    rect($i * 100, 10, 20, 30);\n    circle(1, 1, 1);\n}\n",
            ProbeRequest::Shapes(3));
    ASSERT_TRUE(probe.answer) << probe.entry;
    ASSERT_EQ(probe.answer->shapes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LineShape& shape = probe.answer->shapes[i];
        // Passes count from 1, so the i-th rect is pass i + 1.
        EXPECT_EQ(shape.pass, i + 1);
        // Five commands, opening with M and closing with Z; the third holds the corner opposite
        // the start, x + 20 and 10 + 30.
        ASSERT_EQ(shape.path.size(), 5u);
        EXPECT_EQ(shape.path[0].op, 'M');
        EXPECT_EQ(shape.path[0].values, (std::vector<double>{i * 100.0, 10}));
        EXPECT_EQ(shape.path[2].values, (std::vector<double>{i * 100.0 + 20, 40}));
        EXPECT_EQ(shape.path[4].op, 'Z');
    }
}

// Every run of one picture draws the same random picture; another seed another one.
TEST_F(ProbeTest, OneSeedGivesOnePicture) {
    const std::string script =
        "<?php\n$a = [1, 2, 3, 4, 5, 6];\nshuffle($a);\nfill(rand(0, 255), mt_rand(0, 255), random(0, 255));\n"
        "rect(0, 0, 400, 400);\nfill($a[0] * 40, array_rand($a) * 40, 0);\ncircle(200, 200, 100);\n";
    // Step 99 is past the last call, so each answer carries the finished picture; a and b share
    // seed 7 and must match, and seed 8 must draw a different picture.
    const RunOutcome a = Ask(script, ProbeRequest::Step(99), 7);
    const RunOutcome b = Ask(script, ProbeRequest::Step(99), 7);
    const RunOutcome other = Ask(script, ProbeRequest::Step(99), 8);
    ASSERT_TRUE(a.answer && b.answer && other.answer);
    EXPECT_TRUE(a.picture.rgba == b.picture.rgba);
    EXPECT_FALSE(a.picture.rgba == other.picture.rgba);
}

TEST(ProbeAnswer, DescribesAndParsesWhatTheRuntimeWrites) {
    // The unknown "nonsense" line is skipped; the pixel line reads as line, function, pass, count
    // of passes and then the calling lines, as the description below shows.
    const ProbeAnswer answer = ParseProbeAnswer(
        "calls 12\npixel 5 rect 2 3 9 20\ncall 5 rect\nshape 1 M 1.5 2 L 3 4 E 1 2 3 4 0 6.283 Z\nnonsense\n");
    EXPECT_EQ(answer.calls, 12);
    EXPECT_EQ(DescribePainter(answer.painter), "line 5, rect(), pass 2 of 3, called from line 9, from line 20");
    ASSERT_EQ(answer.callList.size(), 1u);
    ASSERT_EQ(answer.shapes.size(), 1u);
    // The "E" command takes six numbers, so the path reads as M, L, E and Z: four commands.
    ASSERT_EQ(answer.shapes[0].path.size(), 4u);
    EXPECT_EQ(answer.shapes[0].path[2].values, (std::vector<double>{1, 2, 3, 4, 0, 6.283}));
    // A "background" pixel needs no further fields, and a pass of 1 of 1 leaves the pass out of
    // the description.
    EXPECT_EQ(DescribePainter(ParseProbeAnswer("calls 0\npixel background\n").painter), "background");
    EXPECT_EQ(DescribePainter(ParseProbeAnswer("pixel 1 circle 1 1\n").painter), "line 1, circle()");
}

}  // namespace
