// What the program and the drawing runtime must spell alike: the names of a
// run's files, and the bootstrap and argument vector the shell scripts of the
// gallery, the fixtures and the benchmarks start the interpreter with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "run/bootstrap.h"
#include "run/png_picture.h"
#include "run/run_files.h"
#include "runtime_fixture.h"

namespace fs = std::filesystem;
using velinto::test::ReadFile;

namespace {

const fs::path kRuntime = fs::path(VELINTO_SOURCE_DIR) / "run" / "php";

TEST(RunNames, TheRuntimeSpellsTheRunsFilesAsTheProgramDoes) {
    const std::map<std::string, std::string> program = {
        {"TEMP_SCRIPT", velinto::kTempScriptName},
        {"ERROR_LOG", velinto::kErrorLogName},
        {"PICTURE", velinto::kPictureName},
        {"OUTPUT", velinto::kOutputName},
    };
    const std::string names = ReadFile(kRuntime / "inc" / "kavo" / "run_files.php");
    std::map<std::string, std::string> runtime;
    const std::regex constant(R"(const ([A-Z_]+) = '([^']*)';)");
    for (auto it = std::sregex_iterator(names.begin(), names.end(), constant); it != std::sregex_iterator(); ++it)
        runtime[(*it)[1]] = (*it)[2];
    EXPECT_EQ(runtime, program);

    // The interpreter opens the error log by the name in php.ini.
    std::smatch setting;
    const std::string ini = ReadFile(kRuntime / "php.ini");
    ASSERT_TRUE(std::regex_search(ini, setting, std::regex(R"(\nerror_log = (\S+)\n)")));
    EXPECT_EQ(setting[1], velinto::kErrorLogName);

    // No other file of the runtime spells a name of its own.
    for (const auto& entry : fs::recursive_directory_iterator(kRuntime / "inc")) {
        if (entry.path().extension() != ".php" || entry.path().filename() == "run_files.php") continue;
        const std::string text = ReadFile(entry.path());
        for (const auto& [constantName, fileName] : program) {
            SCOPED_TRACE(entry.path().filename().string() + ": " + fileName);
            EXPECT_EQ(text.find("'" + fileName + "'"), std::string::npos) << "use KavoRunFiles::" << constantName;
            EXPECT_EQ(text.find("\"" + fileName + "\""), std::string::npos) << "use KavoRunFiles::" << constantName;
        }
    }
}

// A picture the runtime loads is as large as one the window shows, at most.
TEST(RunNames, TheRuntimeLimitsLoadedPicturesAsTheWindowDoes) {
    const std::string images = ReadFile(kRuntime / "inc" / "kavo" / "images.php");
    std::smatch side, pixels;
    ASSERT_TRUE(std::regex_search(images, side, std::regex(R"(const MAX_SIDE = (\d+);)")));
    ASSERT_TRUE(std::regex_search(images, pixels, std::regex(R"(const MAX_PIXELS = (\d+) \* (\d+);)")));
    EXPECT_EQ(std::stoul(side[1]), velinto::kMaxPictureSide);
    EXPECT_EQ(std::stoull(pixels[1]) * std::stoull(pixels[2]) * 4, velinto::kMaxPictureBytes);
}

// The arguments tools/run_script.sh starts the interpreter with, for the
// directories given, each argument followed by a NUL.
std::string ShellArguments(const std::string& runDir, const std::string& phpDir, const std::string& tmpDir) {
    ::setenv("VELINTO_TEST_RUN", runDir.c_str(), 1);
    ::setenv("VELINTO_TEST_PHP", phpDir.c_str(), 1);
    ::setenv("VELINTO_TEST_TMP", tmpDir.c_str(), 1);
    const std::string command =
        "bash -c '. \"$0\" && velinto_arguments \"$VELINTO_TEST_RUN\" \"$VELINTO_TEST_PHP\" "
        "\"$VELINTO_TEST_TMP\" && printf \"%s\\0\" \"${velinto_args[@]}\"' " VELINTO_SOURCE_DIR "/tools/run_script.sh";
    std::string out;
    if (FILE* shell = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) out.append(buffer, n);
        EXPECT_EQ(::pclose(shell), 0);
    } else {
        ADD_FAILURE() << "cannot start bash";
    }
    return out;
}

TEST(RunNames, TheShellScriptsStartTheInterpreterAsRunDoes) {
    const struct {
        const char *run, *php, *tmp;
    } cases[] = {
        {"/home/ana/pics/", "/opt/velinto/php/", "/opt/velinto/tmp/"},
        {"/home/ana/it's mine/", "/opt/a\\b/php/", "/tmp/$x \"y\"/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        std::string expected;
        for (const std::string& arg :
             velinto::InterpreterArguments(c.php, velinto::BuildBootstrap(c.run, c.php, c.tmp)))
            expected += arg + '\0';
        EXPECT_EQ(ShellArguments(c.run, c.php, c.tmp), expected);
    }
}

}  // namespace
