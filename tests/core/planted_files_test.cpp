// What a run leaves is the script's to plant: each file the program reads
// after a run (err.log, temp.png, output.txt, probe.txt, step-<n>.png) may be
// a link to a file outside, a FIFO, a directory or a link to /dev/zero. Real
// runs plant them and end at once (so the runtime writes nothing after);
// then F9's reading and the live picture's show that nothing outside is
// read, nothing blocks and nothing of the run is left.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "run/live_run.h"
#include "run/probe.h"
#include "run/sandbox.h"
#include "run/script_run.h"
#include "runtime_fixture.h"
#include "tests/support/eventually.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

const std::string kSecret = "the-secret-of-the-user";

enum class Plant { LinkOutside, Fifo, Directory, DevZero };

struct PlantCase {
    Plant plant;
    const char* what;
    const char* reason;  // why the program's reader refuses it
};
const PlantCase kPlants[] = {
    {Plant::LinkOutside, "a link to a file outside", "Too many levels of symbolic links"},
    {Plant::Fifo, "a FIFO", "Not a regular file"},
    {Plant::Directory, "a directory", "Is a directory"},
    {Plant::DevZero, "a link to /dev/zero", "Too many levels of symbolic links"},
};

// A script that plants `plant` as `name` in the folder `dirExpr` (PHP), with
// a good picture beside it, and ends its process before the runtime writes.
std::string PlantingScript(const std::string& dirExpr, const std::string& name, Plant plant, const fs::path& secret) {
    std::string planting;
    switch (plant) {
        case Plant::LinkOutside:
            planting = "symlink('" + secret.string() + "', $f);";
            break;
        case Plant::Fifo:
            planting = "$c->mkfifo($f, 0600);";
            break;
        case Plant::Directory:
            planting = "mkdir($f);";
            break;
        case Plant::DevZero:
            planting = "symlink('/dev/zero', $f);";
            break;
    }
    return "<?php\n"
           "$c = FFI::cdef('int mkfifo(const char *p, unsigned int m); void _exit(int s);',"
           " 'libc.so.6');\n"
           "$d = " +
           dirExpr +
           ";\n"
           "$p = imagecreatetruecolor(2, 2); imagepng($p, $d . 'temp.png');\n"
           "$f = $d . '" +
           name + "'; @unlink($f);\n" + planting +
           "\n"
           "$c->_exit(0);\n";
}

class PlantedFilesTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        secret_ = base_ / "outside" / "secret.txt";
        fs::create_directories(secret_.parent_path());
        WriteFile(secret_, kSecret);
        ::alarm(240);  // a read that blocks ends the test instead of hanging it
    }
    void TearDown() override {
        ::alarm(0);
        EXPECT_EQ(ReadFile(secret_), kSecret);
        EXPECT_EQ(ChildProcesses(), 0);
        RuntimeTest::TearDown();
    }
    fs::path secret_;
};

// F9's run: err.log in the run directory, the rest in the temporary directory.
TEST_F(PlantedFilesTest, F9ReadsNoPlantedFileAndNeverBlocks) {
    for (const char* name : {"err.log", "temp.png", "output.txt"}) {
        for (const PlantCase& c : kPlants) {
            SCOPED_TRACE(std::string(name) + " as " + c.what);
            const bool inRunDir = std::string(name) == "err.log";
            const fs::path planted = (inRunDir ? runDir_ : tmpDir_) / name;
            const std::string script =
                PlantingScript(inRunDir ? "__DIR__ . '/'" : "$_MAIN['tmpdir']", name, c.plant, secret_);
            RunFiles files = Files();
            files.tmpFolder = files.HeldTmpDir();
            const SupervisorHooks hooks{[] {}, [] { return true; }};
            const ScriptRun run(files);
            run.WriteScript(script, "");
            run.Supervise(hooks, [] { return std::string(); });
            const RunOutcome outcome = run.Collect();
            if (std::string(name) == "output.txt") {
                EXPECT_EQ(outcome.kind, RunOutcome::Kind::Picture) << outcome.message;
                EXPECT_EQ(outcome.output.bytes, "");
            } else {
                EXPECT_EQ(outcome.kind, RunOutcome::Kind::Error);
                EXPECT_EQ(outcome.message, "Cannot open file \"" + planted.string() + "\". " + std::string(c.reason));
            }
            EXPECT_EQ((outcome.message + outcome.output.bytes).find(kSecret), std::string::npos);
            ScriptRun::DeleteResultFiles(*files.tmpFolder);
            fs::remove_all(runDir_ / "err.log");
            fs::remove_all(tmpDir_ / name);
            EXPECT_EQ(ChildProcesses(), 0);
        }
    }
}

// The live picture's runs and its questions: everything in the run's own folder.
TEST_F(PlantedFilesTest, TheLivePictureReadsNoPlantedFileAndNeverBlocks) {
    if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    const std::string runs = base_.string() + "/live/";
    unsigned number = 0;
    for (const char* name : {"err.log", "temp.png", "output.txt", "probe.txt", "step-0.png"}) {
        for (const PlantCase& c : kPlants) {
            SCOPED_TRACE(std::string(name) + " as " + c.what);
            RunRequest script{PlantingScript("__DIR__ . '/'", name, c.plant, secret_), {}, runs, kPhpDir, 1};
            const bool probing = std::string(name) == "probe.txt" || std::string(name) == "step-0.png";
            if (probing) {
                script.question = ProbeRequest::Pixel(0, 0);
                script.question->firstStep = 0;
                script.question->lastStep = 1;
            }
            LiveRun run(script, ++number);
            ASSERT_TRUE(run.started());
            ASSERT_TRUE(Eventually([&] { return run.Ended(); }));
            const std::string planted = run.files().dir + name;
            const RunOutcome outcome = run.Collect();
            if (probing) {
                EXPECT_EQ(outcome.kind, RunOutcome::Kind::Picture) << outcome.entry;
                EXPECT_FALSE(outcome.answer.has_value());
                EXPECT_FALSE(outcome.steps.count(0));
            } else if (std::string(name) == "output.txt") {
                EXPECT_EQ(outcome.kind, RunOutcome::Kind::Picture) << outcome.entry;
                EXPECT_EQ(outcome.output.bytes, "");
            } else {
                EXPECT_EQ(outcome.kind, RunOutcome::Kind::Error);
                EXPECT_EQ(outcome.entry, "Cannot open file \"" + planted + "\". " + std::string(c.reason));
            }
            const std::string shown = outcome.entry + outcome.output.bytes;
            EXPECT_EQ(shown.find(kSecret), std::string::npos);
            run.Kill();
            EXPECT_TRUE(Eventually([&] { return run.Reaped(); }));
            EXPECT_FALSE(fs::exists(fs::symlink_status(run.files().dir)));
        }
    }
}

}  // namespace
