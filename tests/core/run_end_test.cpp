// How a run's interpreter ends: one that got to its end leaves at once after
// its files are written (KavoOutput::endAtOnce), with everything the script
// and its shutdown functions printed, logged and left open complete; any
// other ends as the interpreter ends it, with its own exit status.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "runtime_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

class RunEndTest : public RuntimeTest {
protected:
    // The exit status of a run of `script`, with its files as RuntimeTest reads them into `result`.
    int Status(const std::string& script, RunResult& result) {
        const RunFiles files = Files();
        const ScriptRun run(files);
        run.WriteScript(script, "");
        const int status = run.Supervise({[] {}, [] { return true; }}, [] { return std::string(); });
        if (fs::exists(files.Output())) result.output = ReadFile(files.Output());
        if (fs::exists(files.ErrorLog())) result.log = ReadFile(files.ErrorLog());
        if (fs::exists(files.Picture())) result.picture = DecodePngFile(files.Picture());
        run.Collect();
        return status;
    }
};

}  // namespace

TEST_F(RunEndTest, EveryFileIsCompleteAndTheStatusTheInterpretersOwn) {
    const struct {
        const char* script;  // after "<?php size(20, 20); fill('red'); circle(10, 10, 5);\n"
        int status;
        const char* output;  // what output.txt holds, or nullptr for none
        const char* logged;  // what err.log holds in its first entry, or nullptr for no log
    } rows[] = {
        {"echo 'drawn';", 0, "drawn", nullptr},
        {"register_shutdown_function(function () { echo 'at the end'; });", 0, "at the end", nullptr},
        {"register_shutdown_function(function () { trigger_error('late', E_USER_WARNING); });", 0, nullptr,
         "PHP Warning:  late in "},
        {"$o = new class { function __destruct() { echo 'destroyed'; } };", 0, "destroyed", nullptr},
        {"ob_start(); echo 'in a buffer of the script';", 0, "in a buffer of the script", nullptr},
        {"echo 'then'; exit(3);", 3, "then", nullptr},
        {"echo 'then'; undefined_function();", 255, "then", "PHP Fatal error:  "},
        {"register_shutdown_function(function () { undefined_function(); });", 255, nullptr, "PHP Fatal error:  "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        fs::remove(Files().ErrorLog());
        fs::remove(Files().Output());
        RunResult run;
        EXPECT_EQ(Status(std::string("<?php size(20, 20); fill('red'); circle(10, 10, 5);\n") + row.script, run),
                  row.status);
        ASSERT_TRUE(run.picture);
        EXPECT_TRUE(Near(run.At(10, 10), {255, 0, 0}, 0));
        EXPECT_EQ(run.output.value_or("(none)"), row.output ? row.output : "(none)");
        if (row.logged) {
            ASSERT_TRUE(run.log);
            EXPECT_NE(run.log->find(row.logged), std::string::npos) << *run.log;
            EXPECT_EQ(run.log->back(), '\n');
        } else {
            EXPECT_FALSE(run.log) << *run.log;
        }
    }
}

// A compressing stream writes its end when it is closed: one the script left
// open is closed before the run ends, and the file is whole.
TEST_F(RunEndTest, AStreamTheScriptLeftOpenIsWrittenToItsEnd) {
    const std::string text(100000, 'x');
    RunResult run;
    EXPECT_EQ(Status("<?php $f = gzopen('left.gz', 'wb9'); gzwrite($f, str_repeat('x', 100000));\n"
                     "$g = fopen('left.txt', 'w'); fwrite($g, 'plain');",
                     run),
              0);
    EXPECT_FALSE(run.log) << *run.log;
    EXPECT_EQ(ReadFile(runDir_ / "left.txt"), "plain");
    const std::string packed = ReadFile(runDir_ / "left.gz");
    std::string unpacked(text.size() + 1, '\0');
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, 16 + MAX_WBITS), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(unpacked.data());
    z.avail_out = static_cast<uInt>(unpacked.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);  // the stream's end is there
    unpacked.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_EQ(unpacked.size(), text.size());
    EXPECT_TRUE(unpacked == text);
}
