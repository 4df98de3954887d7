// The rules of the source tree that the compiler does not check: which
// folder may include which, that the window leaves processes to the process
// layer, that every file of the runtime is installed, and
// that every drawing function has its row in the drawing reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "runtime_fixture.h"

namespace fs = std::filesystem;
using velinto::test::ReadFile;

namespace {

const fs::path kSource = VELINTO_SOURCE_DIR;

// Only the program's entry composes the window; the rest of app/, editor/
// and run/ never reaches into ui/.
TEST(SourceTree, NothingOutsideUiIncludesUiButTheProgramsEntry) {
    const std::regex includesUi(R"(#include\s+"ui/)");
    for (const char* folder : {"app", "editor", "run"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            if (path == kSource / "app" / "main.cpp") continue;
            EXPECT_FALSE(std::regex_search(ReadFile(path), includesUi)) << fs::relative(path, kSource);
        }
    }
}

// The window never waits by sleeping and leaves processes to the process
// layer (run/): no code of the window sleeps or reaps, and none signals a
// process but F9's stop.
TEST(SourceTree, TheWindowNeitherSleepsNorReapsProcesses) {
    const std::regex waits(R"(\b(msleep|usleep|nanosleep|sleep_for|waitpid|waitid)\s*\()");
    const std::regex signals(R"(\bkill\s*\()");
    for (const char* folder : {"ui", "editor"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            const std::string text = ReadFile(path);
            EXPECT_FALSE(std::regex_search(text, waits)) << fs::relative(path, kSource);
            if (path != kSource / "ui" / "run_commands.cpp") {
                EXPECT_FALSE(std::regex_search(text, signals)) << fs::relative(path, kSource);
            }
        }
    }
}

// A runtime file missing from CMakeLists.txt's list is neither copied into
// the build's php/ nor installed.
TEST(SourceTree, EveryFileOfTheRuntimeIsInTheBuild) {
    const fs::path runtime = kSource / "run" / "php";
    const fs::path built = fs::path(VELINTO_DIST_DIR) / "php";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(runtime)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), runtime);
        EXPECT_TRUE(fs::is_regular_file(built / relative))
            << relative << " is not in CMakeLists.txt's VELINTO_PHP_FILES";
    }
    EXPECT_GT(files, 3);
}

// Every function named in the reference's list of taken names (which a test
// of the runtime holds to the runtime's functions) has a row in its tables,
// or is named in the row of its other spelling ("`pen_color` works too").
TEST(SourceTree, EveryDrawingFunctionHasARowInTheReference) {
    const std::string guide = ReadFile(kSource / "docs" / "drawing.md");
    const size_t from = guide.find("## Names that are taken");
    ASSERT_NE(from, std::string::npos);
    const std::string section = guide.substr(from, guide.find("\n## ", from + 1) - from);
    const std::regex name(R"(`([a-z_]+)`[,.])");
    std::set<std::string> taken;
    for (auto it = std::sregex_iterator(section.begin(), section.end(), name); it != std::sregex_iterator(); ++it)
        taken.insert((*it)[1]);
    EXPECT_GT(taken.size(), 10u);

    std::set<std::string> inRows;
    const std::regex named(R"(`([a-z_]+)[`(])");
    std::istringstream lines(guide);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("| `")) continue;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), named); it != std::sregex_iterator(); ++it)
            inRows.insert((*it)[1]);
    }
    for (const std::string& function : taken)
        EXPECT_TRUE(inRows.contains(function))
            << function << "() has no row \"| `" << function << "(...)` | what it does | example |\"";
}

}  // namespace
