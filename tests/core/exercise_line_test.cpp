/*
 * Tests the "// Exercise: name" line that ties a script to its target picture. ExerciseNamedIn
 * looks for it among the first kExerciseLineSearchLines lines. ExerciseLineFor says where and what
 * to insert when it is missing. ExerciseNameOfTarget reads a name from a "<name>.target.png" path.
 * FindExerciseTarget chooses a target file, checking the folder beside the script first and the
 * installed folder last.
 */
#include "editor/exercise_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fresh_directory.h"

using namespace velinto;
namespace fs = std::filesystem;

namespace {

TEST(ExerciseLine, NamedAmongTheFirstLines) {
    struct Case {
        const char* script;
        // nullopt where no name may be taken: a "#" comment, a comment after code, an empty name,
        // or one that leads into another folder.
        std::optional<std::string> name;
    } cases[] = {
        {"<?php\n// Exercise: smiley\nsize(1, 1);", "smiley"},
        {"<?php\n// Smiley: draw a face.\n  //   Exercise:   02_house  \n", "02_house"},
        {"<?php\r\n// Exercise: my smiley\r\n", "my smiley"},
        {"<?php\nsize(1, 1);\n", std::nullopt},
        {"<?php\n// Exercise:\n", std::nullopt},
        {"<?php\n// Exercise: ../secret\n", std::nullopt},  // a name reaches no other folder
        {"<?php\n// Exercise: ..\n", std::nullopt},
        {"<?php\n# Exercise: smiley\n", std::nullopt},
        {"<?php\n$x = 1; // Exercise: smiley\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(ExerciseNamedIn(c.script), c.name);
    }
    std::string late = "<?php\n";
    // The opening line plus kExerciseLineSearchLines - 1 empty ones put the exercise line one line
    // past the searched range.
    for (size_t i = 1; i < kExerciseLineSearchLines; ++i) late += "\n";
    EXPECT_EQ(ExerciseNamedIn(late + "// Exercise: smiley\n"), std::nullopt);  // line 21
}

TEST(ExerciseLine, WrittenAfterTheOpeningOnlyWhenMissing) {
    struct Case {
        const char *script, *name;
        // The offset where the text goes: 6 is just after "<?php\n", 14 just after the newline
        // ending "<?php // face", and 5 the end of a lone "<?php", where the text starts with its
        // own line break.
        std::optional<size_t> at;
        const char* text;
    } cases[] = {
        {"<?php\nsize(1, 1);", "smiley", 6, "// Exercise: smiley\n"},
        {"<?php // face\nsize(1, 1);", "smiley", 14, "// Exercise: smiley\n"},
        {"<?php", "smiley", 5, "\n// Exercise: smiley"},
        {"<?php\n// Exercise: other\n", "smiley", std::nullopt, ""},  // it names one already
        {"<html><?php circle(1, 2, 3); ?>", "smiley", std::nullopt, ""},
        {"<?php size(1, 1); ?>\n", "smiley", std::nullopt, ""},
        {"<?php\n", "a/b", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto line = ExerciseLineFor(c.script, c.name);
        // The offset is compared whether or not a line is given, and the text only where one is
        // expected.
        EXPECT_EQ(line ? std::optional<size_t>(line->at) : std::nullopt, c.at);
        if (line && c.at) {
            EXPECT_EQ(line->text, c.text);
        }
    }
    EXPECT_EQ(ExerciseNameOfTarget("/class/smiley.target.png"), "smiley");
    // Without the ".target" before ".png", or with nothing before it, no name is read.
    EXPECT_EQ(ExerciseNameOfTarget("/class/smiley.png"), "");
    EXPECT_EQ(ExerciseNameOfTarget("/class/.target.png"), "");
}

// The script's own "<stem>.target.png" wins over the named target in the script's folder, and that
// wins over the installed one; a script with no name line gets only its own.
TEST(ExerciseLine, TheTargetIsFoundBesideTheScriptThenByNameThenAmongTheInstalled) {
    const fs::path dir = test::FreshDirectory("velinto-exercise-line");
    fs::create_directories(dir / "class");
    fs::create_directories(dir / "exercises");
    auto touch = [](const fs::path& p) { std::ofstream(p) << "png"; };
    const std::string installed = (dir / "exercises").string() + "/";
    const std::string alice = (dir / "class" / "alice.php").string();
    const std::string named = "<?php\n// Exercise: smiley\n";
    EXPECT_EQ(FindExerciseTarget(alice, named, installed), "");
    touch(dir / "exercises" / "smiley.target.png");
    EXPECT_EQ(FindExerciseTarget(alice, named, installed), installed + "smiley.target.png");
    EXPECT_EQ(FindExerciseTarget(alice, "<?php\n", installed), "");
    touch(dir / "class" / "smiley.target.png");
    EXPECT_EQ(FindExerciseTarget(alice, named, installed), (dir / "class" / "smiley.target.png").string());
    touch(dir / "class" / "alice.target.png");
    EXPECT_EQ(FindExerciseTarget(alice, named, installed), (dir / "class" / "alice.target.png").string());
    fs::remove_all(dir);
}

}  // namespace
