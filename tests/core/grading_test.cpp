// Grading a class's scripts from the command line: each script run through
// the real interpreter and runtime, shut in the sandbox, one line each.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/grade_command.h"
#include "run/sandbox.h"
#include "tests/core/grade_fixture.h"

using namespace velinto;
using namespace velinto::test;

namespace {

// A script to place in the class's folder before grading; a null text leaves the file unwritten,
// so its name is graded without a file behind it.
struct Script {
    const char* name;
    const char* text;  // nullptr: no such file
};
const Script kScripts[] = {
    {"correct.php", kSolution},
    {"wrong.php", "<?php\nsize(60, 40);\nno_stroke();\nfill('red');\nrect(35, 10, 20, 20);\n"},
    {"other_size.php", "<?php\nsize(30, 30);\n"},
    {"failing.php", "<?php\nsize(60, 40);\ncircle(10, 10, 'ten');\n"},
    {"endless.php", "<?php\nwhile (true) {\n}\n"},
    {"missing.php", nullptr},
    {"no_tag.php", "size(60, 40);\nfill('red');\n"},
};

// Grades each script on its own and checks the first line printed, the exit code and that nothing
// is written to stderr. Only the run stopped at the time limit and the missing file give exit code
// 1.
TEST_F(GradeTest, OneLinePerScriptAndTheExitCode) {
    if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    for (const Script& s : kScripts)
        if (s.text) WriteFile(class_ / s.name, s.text);
    struct Case {
        const char* name;
        const char* line;  // the printed line up to its end, or a start when ending in "..."
        int exitCode;
        // A case that tests the time limit overrides this with its own, shorter value.
        const char* timeLimit = "20";  // ample for a busy machine
    } cases[] = {
        {"correct.php", "correct.php: The picture matches the target", 0},
        {"wrong.php", "wrong.php: 63 % of the picture matches", 0},
        {"other_size.php", "other_size.php: 0 % matches: the target is 60 x 40 pixels, this picture is 30 x 30", 0},
        {"failing.php", "failing.php: error: Line 3: circle(): the radius must be a number...", 0},
        {"endless.php", "endless.php: Stopped after 0.5 s: the script did not end", 1, "0.5"},
        {"missing.php", "missing.php: Cannot open file \"...", 1},
        {"no_tag.php",
         "no_tag.php: error: Line 1: The script must start with <?php, or PHP prints it instead of running it", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out, err;
        // Grade puts "--grade ../target.png" in front, so the class's folder sees the target one
        // level up.
        EXPECT_EQ(Grade({c.name, "--time-limit", c.timeLimit}, out, err), c.exitCode);
        // If the output had no newline, find gives npos and substr keeps the whole output.
        const std::string firstLine = out.substr(0, out.find('\n'));
        std::string want = c.line;
        // A trailing "..." marks a prefix match. For example, the missing.php case drops the dots
        // and compares only "missing.php: Cannot open file \"", leaving the path that follows
        // unchecked.
        if (want.ends_with("...")) {
            want.resize(want.size() - 3);
            EXPECT_EQ(firstLine.substr(0, want.size()), want) << firstLine;
        } else {
            EXPECT_EQ(firstLine, want);
        }
        // A single script still gets the summary line, so a correct run prints exactly two
        // newlines.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;  // the line and the summary
        EXPECT_EQ(err, "");
    }
    // Graded in folders of their own, which are gone; the class's folder is as it was.
    EXPECT_TRUE(NothingLeft());
    // Six regular files means the six written scripts and nothing more, so grading created nothing
    // in the class's folder.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(class_)) files += entry.is_regular_file();
    EXPECT_EQ(files, 6u);
}

// Grades all eight names in one call, correct.php twice, once by its full path. The results must
// come out in the order given, followed by one summary.
TEST_F(GradeTest, AllAtOnceInTheirOrderWithASummaryOrAsCsv) {
    if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    for (const Script& s : kScripts)
        if (s.text) WriteFile(class_ / s.name, s.text);
    std::vector<std::string> names;
    for (const Script& s : kScripts) names.push_back(s.name);
    names.push_back((class_ / "correct.php").string());  // a full path is printed as given

    std::vector<std::string> args = names;
    args.insert(args.end(), {"--time-limit", "3"});
    std::string out, err;
    // Exit code 1 because one run hits the time limit and one is never run.
    EXPECT_EQ(Grade(args, out, err), 1);
    std::istringstream lines(out);
    std::string line;
    for (const std::string& name : names) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.substr(0, name.size() + 2), name + ": ");
    }
    ASSERT_TRUE(std::getline(lines, line));
    // Only the part before "; average" is compared. The counts add up to 8 scripts: correct.php
    // twice, wrong.php and other_size.php make 4 pictures; failing.php and no_tag.php are the 2
    // errors.
    EXPECT_EQ(line.substr(0, line.find("; average")),
              "8 scripts: 4 pictures (2 matching fully), 2 errors, 1 stopped at the time limit, 1 not run");

    // With --csv the rows go to stdout and the summary goes to stderr, as the check on err shows.
    args.push_back("--csv");
    EXPECT_EQ(Grade(args, out, err), 1);
    std::istringstream rows(out);
    ASSERT_TRUE(std::getline(rows, line));
    EXPECT_EQ(line, "script,result,score,message");
    ASSERT_TRUE(std::getline(rows, line));
    EXPECT_EQ(line, "correct.php,picture,100,The picture matches the target");
    ASSERT_TRUE(std::getline(rows, line));
    EXPECT_EQ(line, "wrong.php,picture,63,63 % of the picture matches");
    ASSERT_TRUE(std::getline(rows, line));
    EXPECT_EQ(line, "other_size.php,picture,0,\"0 % matches: the target is 60 x 40 pixels, this picture is 30 x 30\"");
    ASSERT_TRUE(std::getline(rows, line));
    // A message containing a comma or a quote is wrapped in quotes, and each quote inside it is
    // doubled.
    EXPECT_EQ(line, "failing.php,error,0,\"Line 3: circle(): the radius must be a number, got \"\"ten\"\"\"");
    ASSERT_TRUE(std::getline(rows, line));
    EXPECT_EQ(line, "endless.php,time limit,0,Stopped after 3 s: the script did not end");
    ASSERT_TRUE(std::getline(rows, line));
    // Only 38 characters are compared, because the missing file's path follows.
    EXPECT_EQ(line.substr(0, 38), "missing.php,not run,0,\"Cannot open fil");
    EXPECT_EQ(err.substr(0, 10), "8 scripts:");
    EXPECT_TRUE(NothingLeft());
}

// A script's own folder is its working directory: the files beside it are
// found by their names, also by one in a folder of its own.
TEST_F(GradeTest, FilesBesideTheScriptAreFound) {
    if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    // The root folder and carol each hold their own copy of the target as drawn.png, so each
    // script matches only if it reads the file from its own folder.
    fs::create_directories(class_ / "carol");
    for (const fs::path& dir : {class_, class_ / "carol"}) {
        fs::copy_file(base_ / "target.png", dir / "drawn.png");
        WriteFile(dir / "pictured.php", "<?php\nsize(60, 40);\nimage('drawn.png', 0, 0);\n");
    }
    std::string out, err;
    EXPECT_EQ(Grade({"pictured.php", "carol/pictured.php"}, out, err), 0);
    EXPECT_EQ(out.substr(0, out.find("2 scripts: ")),
              "pictured.php: The picture matches the target\ncarol/pictured.php: The picture matches the target\n");
    EXPECT_TRUE(NothingLeft());
}

// Each mistake must exit with code 2, print the message as the first line of stderr, and print
// nothing to stdout.
TEST_F(GradeTest, MistakesOnTheCommandLine) {
    WriteFile(class_ / "a.php", kSolution);
    WriteFile(class_ / "broken.png", "not a picture");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--time-limit", "0", "a.php"}, "velinto: --time-limit needs a number of seconds above 0, not \"0\""},
        {{"a.php", "--time-limit"}, "velinto: --time-limit needs a number of seconds"},
        {{"a.php", "--fast"}, "velinto: unknown option --fast"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(Grade(c.args, out, err), 2);
        EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
        EXPECT_EQ(out, "");
    }
    std::ostringstream out, err;
    // A target that is not a picture is rejected before any script runs.
    EXPECT_EQ(GradeCommand({"--grade", "broken.png", "a.php"}, class_.string(), kPhpDir, ProgramTmp(), out, err), 2);
    EXPECT_EQ(err.str().find("velinto: the target picture cannot be read: "), 0u) << err.str();
    // A target with no scripts after it also exits with 2. The streams are reused here, and their
    // contents are not checked.
    EXPECT_EQ(GradeCommand({"--grade", "../target.png"}, class_.string(), kPhpDir, ProgramTmp(), out, err), 2);

    // "--grade" makes a grade command wherever it stands among the options, but not after "--",
    // where it is a file name.
    EXPECT_TRUE(IsGradeCommand({"--grade", "t.png", "a.php"}));
    EXPECT_TRUE(IsGradeCommand({"--csv", "--grade"}));
    EXPECT_FALSE(IsGradeCommand({"a.php"}));
    EXPECT_FALSE(IsGradeCommand({"--", "--grade"}));  // a file of that name
}

}  // namespace
