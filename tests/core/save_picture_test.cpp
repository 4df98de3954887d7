// save_picture(): the picture so far kept beside the script, and the names
// it refuses, with the real interpreter and drawing runtime.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "runtime_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// The script draws red, saves it twice, then paints blue. The run's final picture must be blue,
// but each saved file must still hold the red from when it was saved. An existing "old.png" shows
// that "old.PNG" becomes a file of its own, because names here differ by letter case.
TEST_F(RuntimeTest, SavePictureKeepsThePictureSoFarBesideTheScript) {
    std::ofstream(runDir_ / "old.png") << "an older picture";
    const RunResult run =
        Run("<?php\nsize(30, 20);\nbackground('red');\nsave_picture('kept.png');\nsave_picture('old.PNG');\n"
            "background('blue');\n");
    ASSERT_FALSE(run.log) << *run.log;
    EXPECT_TRUE(Near(run.At(5, 5), kBlue, 0));
    for (const char* name : {"kept.png", "old.PNG"}) {
        RunResult saved;
        // Each saved file is decoded into a RunResult of its own, so At() reads its pixels the
        // same way it reads a run's picture.
        saved.picture = velinto::DecodePngFile((runDir_ / name).string());
        EXPECT_EQ(saved.picture->width, 30u);
        EXPECT_EQ(saved.picture->height, 20u);
        // (29, 19) is the bottom-right pixel of the 30 by 20 picture.
        EXPECT_TRUE(Near(saved.At(29, 19), kRed, 0)) << name;  // as drawn when it was saved
    }
    EXPECT_EQ(ReadFile(runDir_ / "old.png"), "an older picture");  // another name: the case counts
    // Exactly three entries are expected: old.png, kept.png and old.PNG. A working file that
    // save_picture left behind would raise the count.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(runDir_)) ++entries;
    EXPECT_EQ(entries, 3u) << "nothing else is left beside the script";
}

TEST_F(RuntimeTest, SavePictureRefusesWithOneLineAtTheLearnersLine) {
    // A link whose target lies outside the run directory and a folder with a picture's name are
    // made first. That way, each refusal is checked against a name that is already taken.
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
        std::smatch m;
        if (OneEntry(run, entry, m)) {
            EXPECT_EQ(m[1], c.text);
        }
    }
    // Neither the link's target nor a file one folder up may exist afterwards. So no refused call
    // wrote through the link or outside the run directory.
    EXPECT_FALSE(fs::exists(base_ / "outside.png"));
    EXPECT_FALSE(fs::exists(base_ / "up.png"));

    // An unsaved script runs in the temporary directory: it has no folder of its own.
    UseRunDir(tmpDir_);
    const RunResult run = Run("<?php\nfill('red');\nsave_picture('kept.png');\n");
    ASSERT_TRUE(run.log);
    // Only the start of the message is compared, because it goes on to name a folder path.
    EXPECT_NE(run.log->find("PHP Fatal error:  save_picture(): your script is not saved yet, so \"kept.png\" has no "
                            "folder to go to: save the script first in "),
              std::string::npos)
        << *run.log;
    EXPECT_FALSE(fs::exists(tmpDir_ / "kept.png"));
}

}  // namespace
