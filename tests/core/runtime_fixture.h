// Runs of the drawing runtime (php/php.ini, php/inc/kavo_*.php) by the real
// PHP interpreter through the ScriptRun that Run uses, in a fresh run
// directory, and what they left. Needs the velinto_php target built.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run/png_picture.h"
#include "run/script_run.h"
#include "tests/support/fresh_directory.h"

namespace velinto::test {

namespace fs = std::filesystem;

inline const std::string kPhpDir = std::string(VELINTO_DIST_DIR) + "/php/";

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Rgb {
    int r, g, b;
};

struct RunResult {
    std::optional<std::string> log;                  // err.log, when the run left one
    std::optional<velinto::DecodedPicture> picture;  // temp.png, when the run wrote one
    std::optional<std::string> output;               // output.txt, when the script printed something
    std::vector<velinto::ErrorEntry> entries;        // the report's entries, when the run left a log

    Rgb At(uint32_t x, uint32_t y) const {
        const unsigned char* p = &picture->rgba[(size_t(y) * picture->width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// A run directory and a temporary directory below a fresh directory of its own.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = velinto::test::FreshDirectory("velinto-runtime");
        UseRunDir(base_ / "run");
        tmpDir_ = base_ / "tmp";
        fs::create_directories(tmpDir_);
    }
    void TearDown() override { fs::remove_all(base_); }

    void UseRunDir(const fs::path& dir) {
        runDir_ = dir;
        fs::create_directories(runDir_);
    }
    std::string RunDirFwd() const { return runDir_.string() + "/"; }

    velinto::RunFiles Files() const {
        velinto::RunFiles files;
        files.runDir = files.runDirFwd = RunDirFwd();
        files.phpDir = files.phpDirFwd = kPhpDir;
        files.tmpDir = files.tmpDirFwd = tmpDir_.string() + "/";
        return files;
    }

    RunResult Run(const std::string& script) {
        const velinto::RunFiles files = Files();
        const velinto::ScriptRun run(files);
        fs::remove(files.ErrorLog());
        fs::remove(files.Output());
        run.WriteScript(script, "");
        velinto::SupervisorHooks hooks{[] {}, [] { return true; }};
        EXPECT_NE(run.Supervise(hooks, [] { return std::string(); }), -1);
        EXPECT_FALSE(fs::exists(files.TempScript()));
        RunResult result;
        if (fs::exists(files.Output())) result.output = ReadFile(files.Output());
        if (fs::exists(files.ErrorLog())) result.log = ReadFile(files.ErrorLog());  // as the interpreter wrote it
        velinto::RunOutcome outcome = run.Collect();
        result.entries = outcome.report.entries;
        if (outcome.kind == velinto::RunOutcome::Kind::Picture)
            result.picture = std::move(outcome.picture);
        else if (fs::exists(files.Picture()))  // written also beside a log, which the window reports instead
            result.picture = velinto::DecodePngFile(files.Picture());
        return result;
    }

    fs::path base_, runDir_, tmpDir_;
};

// Whether the run's log is one entry that `entry` matches, into `m`; a
// failure otherwise, reported without ending the test, so that a table goes
// on to its next row.
inline bool OneEntry(const RunResult& run, const std::regex& entry, std::smatch& m) {
    if (run.log && std::regex_match(*run.log, m, entry)) return true;
    ADD_FAILURE() << (run.log ? "not one entry: " + *run.log : std::string("no error logged"));
    return false;
}

// A pixel of the picture and the colour it should have.
struct Probe {
    uint32_t x, y;
    Rgb colour;
};

inline bool Near(Rgb got, Rgb want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

inline std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

inline constexpr Rgb kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

}  // namespace velinto::test
