/*
 * Tests how example scripts are listed and titled. ExampleTitle takes a title from the first
 * comment line after the opening tag, cut at a colon, and otherwise builds one from the file name.
 * ListExamples returns a folder's scripts in name order, each with its title and path. It is
 * checked against the installed folders and against a folder built to hold files it must skip
 * without reading them past their start.
 */
#include "app/examples.h"
#include "editor/script_file.h"
#include "tests/support/bytes_read.h"
#include "tests/support/fresh_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace velinto;
namespace fs = std::filesystem;

namespace {

// A file-name title drops a numeric prefix and turns underscores into blanks with a capital first
// ("03_my_grid.php" becomes "My grid"), but an all-digit name stays as is; "#[Attribute]" is no
// comment, and an empty "//" line is passed over.
TEST(ExampleTitle, FromTheFirstCommentLineElseTheFileName) {
    struct Case {
        const char *text, *file, *expected;
    } cases[] = {
        {"<?php\n// Shapes and colours: the first picture.\n", "01_a.php", "Shapes and colours"},
        {"<?php\r\n\r\n# A tree drawn by a function (recursion).\r\nsize(1, 1);", "06_t.php",
         "A tree drawn by a function (recursion)"},
        {"<?php /* Stars */\n", "x.php", "X"},  // code on the first line: no title comment
        {"<?php\n/* Stars: in a block comment */\n", "x.php", "Stars"},
        {"<?php\n//\n//   Late title   \n", "x.php", "Late title"},
        {"<?php\nsize(10, 10);\n// Not a title\n", "03_my_grid.php", "My grid"},
        {"", "10_my_function.php", "My function"},
        {"<?php\n#[Attribute]\n", "007.php", "007"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExampleTitle(c.text, c.file), c.expected) << c.text;
    // A long title is cut, never inside a character.
    const std::string longTitle = ExampleTitle("<?php\n// " + std::string(79, 'a') + "é and more\n", "x.php");
    EXPECT_EQ(longTitle, std::string(79, 'a'));
}

TEST(ListExamples, TheInstalledExamplesInOrderWithTheirTitles) {
    const auto examples = ListExamples(std::string(VELINTO_SOURCE_DIR) + "/examples");
    // The installed examples folder must hold exactly ten scripts, listed in file-name order.
    ASSERT_EQ(examples.size(), 10u);
    EXPECT_EQ(examples[0].title, "Shapes and colours");
    EXPECT_EQ(examples[0].path, std::string(VELINTO_SOURCE_DIR) + "/examples/01_shapes_and_colours.php");
    EXPECT_EQ(examples[1].title, "A loop of circles");
    EXPECT_EQ(examples[9].title, "A function you write yourself");
    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(ListExamples("/nonexistent/examples").empty());
}

// The last parsed line must be empty and the one before it must not, so exactly one empty line
// ends each script.
TEST(ListExamples, EveryInstalledScriptEndsWithAnEmptyLineToTypeOn) {
    // Its last comment ("// Now the three lights:") must not take in what a
    // learner types at the end.
    for (const char* folder : {"/examples", "/exercises"}) {
        const auto scripts = ListExamples(std::string(VELINTO_SOURCE_DIR) + folder);
        EXPECT_FALSE(scripts.empty()) << folder;
        for (const velinto::Example& script : scripts) {
            SCOPED_TRACE(script.path);
            std::ifstream in(script.path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const velinto::ScriptText text = velinto::ParseExampleScript(bytes);
            ASSERT_GE(text.lines.size(), 2u);
            EXPECT_EQ(text.lines.back(), "");
            EXPECT_NE(text.lines[text.lines.size() - 2], "");  // one empty line, after the script's own last
        }
    }
}

// Each file here tests one rule of the listing: too big, wrong extension, hidden, symlink, FIFO or
// directory. Only a.php and b.php qualify.
TEST(ListExamples, OnlyRegularPhpFilesOfAtMostAMegabyteAreListedAndNoneIsReadPastItsStart) {
    const fs::path dir = velinto::test::FreshDirectory("velinto-examples");
    std::ofstream(dir / "b.php") << "<?php\n// Bee\n";
    // The header "<?php\n// Ay\n" is 12 bytes, so the padding brings the file to exactly 1 << 20
    // bytes, which must still be listed.
    std::ofstream(dir / "a.php") << "<?php\n// Ay\n" << std::string((1 << 20) - 12, ' ');  // 1 MB exactly
    std::ofstream(dir / "f-big.php") << "<?php\n// Too big\n";
    fs::resize_file(dir / "f-big.php", 1ull << 30);  // sparse: no disk used
    std::ofstream(dir / "notes.txt") << "<?php\n// Not an example\n";
    std::ofstream(dir / ".hidden.php") << "<?php\n// Hidden\n";
    fs::create_symlink(dir / "b.php", dir / "c-link.php");
    // Opening a FIFO for reading waits for a writer, so listing it would hang the test.
    ASSERT_EQ(::mkfifo((dir / "d-fifo.php").c_str(), 0600), 0);
    fs::create_directory(dir / "e-dir.php");
    std::vector<Example> examples;
    // The start of each (for its title), not the megabyte of a.php nor the gigabyte of f-big.php.
    EXPECT_LT(velinto::test::BytesReadBy([&] { examples = ListExamples(dir.string()); }), 64u * 1024);
    ASSERT_EQ(examples.size(), 2u);
    EXPECT_EQ(examples[0].title, "Ay");
    EXPECT_EQ(examples[1].title, "Bee");
    EXPECT_EQ(examples[1].path, (dir / "b.php").string());
    fs::remove_all(dir);
}

}  // namespace
