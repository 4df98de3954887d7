// The rules of the source tree that the compiler does not check: which
// folder may include which, that the window leaves processes to the process
// layer, and that every file of the runtime is installed (that every drawing
// function has its row in the reference: function_lists_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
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

// Qt Test's checking macros record a failure only inside Qt Test's own
// runner: in a GoogleTest test they return from the function and the test
// passes. The window tests check with GoogleTest's macros (and wait with
// Eventually).
TEST(SourceTree, TheWindowTestsCheckWithGoogleTestsMacrosOnly) {
    const std::regex qtChecks(R"(\b(QTRY_\w+|QVERIFY\w*|QCOMPARE\w*|QFAIL|QEXPECT_FAIL)\s*\()");
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "tests" / "window")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        EXPECT_FALSE(std::regex_search(ReadFile(entry.path()), qtChecks)) << fs::relative(entry.path(), kSource);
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

// The naming rule of docs/developing.md: in the window layer (ui/ and the
// editor's Qt classes) a Qt class carries `T`, as the design's window classes
// do; no other class does, there or in the core.
TEST(SourceTree, QtClassesAndOnlyTheyCarryT) {
    const std::regex declared(R"((enum\s+)?\b(class|struct)\s+(\w+)(\s+final)?\s*(:\s*public\s+([\w:]+))?\s*\{)");
    const std::regex tName("^T[A-Z]");
    const std::regex qtBase("^(Q|T[A-Z])");
    int qtClasses = 0;
    for (const char* folder : {"ui", "editor", "app", "run"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            const std::string text = ReadFile(path);
            for (auto found = std::sregex_iterator(text.begin(), text.end(), declared); found != std::sregex_iterator();
                 ++found) {
                if ((*found)[1].matched) continue;  // an enum
                const std::string name = (*found)[3], base = (*found)[6];
                const bool qt = std::regex_search(base, qtBase);
                qtClasses += qt;
                EXPECT_EQ(std::regex_search(name, tName), qt) << fs::relative(path, kSource).string() << ": " << name
                                                              << (qt ? " is a Qt class" : " is no Qt class");
            }
        }
    }
    EXPECT_GT(qtClasses, 20);
}

}  // namespace
