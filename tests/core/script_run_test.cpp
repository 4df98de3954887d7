// One run's files, its supervision and what it hands back, with the real
// interpreter where one is needed; and what the build lays out beside the program.
#include "run/script_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/file_io.h"
#include "runtime_fixture.h"
#include "tests/support/processes.h"
#include "unprivileged.h"

namespace fs = std::filesystem;
using velinto::RunFiles;
using velinto::RunOutcome;
using velinto::ScriptRun;
using namespace velinto::test;

namespace {

// The run directory and the temporary directory of RuntimeTest, the latter
// not made yet, and the build's interpreter.
class ScriptRunTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        fs::remove(tmpDir_);
        files_ = Files();
    }

    static int Supervise(const ScriptRun& run, const std::string& document = {}) {
        return run.Supervise({[] {}, [] { return true; }}, [document] { return document; });
    }

    RunFiles files_;
};

// The script and its log lie in the run directory, the picture always in the
// temporary directory.
TEST_F(ScriptRunTest, EveryFileOfARunIsNamedFromItsDirectories) {
    velinto::AppPaths paths{"/a/", "/a/", "/a/php/", "/a/php/", "/a/tmp/", "/a/tmp/"};
    EXPECT_EQ(RunFiles::InTemporaryDirectory(paths).TempScript(), "/a/tmp/__temp__.php");
    EXPECT_EQ(RunFiles::InDirectory(paths, "/d/", "/d/").ErrorLog(), "/d/err.log");
    EXPECT_EQ(RunFiles::InDirectory(paths, "/d/", "/d/").Picture(), "/a/tmp/temp.png");
}

TEST_F(ScriptRunTest, WritingMakesTheTemporaryDirectoryAndDropsAnOldPicture) {
    const ScriptRun run(files_);
    run.WriteScript("<?php", "");
    EXPECT_EQ(ReadFile(files_.TempScript()), "<?php");
    EXPECT_TRUE(fs::is_directory(files_.tmpDir));
    std::ofstream(files_.Picture()) << "an earlier run's";
    run.WriteScript("<?php // again", "");
    EXPECT_FALSE(fs::exists(files_.Picture()));
    EXPECT_EQ(ReadFile(files_.TempScript()), "<?php // again");
}

TEST_F(ScriptRunTest, ADocumentSavedAsTheTemporaryScriptIsNeitherWrittenNorDeleted) {
    const ScriptRun run(files_);
    std::ofstream(files_.TempScript()) << "the learner's";
    EXPECT_THROW(run.WriteScript("<?php", files_.TempScript()), velinto::EFileError);
    EXPECT_EQ(ReadFile(files_.TempScript()), "the learner's");
    // Saved under that name while the interpreter ran: the file stays.
    Supervise(run, files_.TempScript());
    EXPECT_EQ(ReadFile(files_.TempScript()), "the learner's");
    // Any other document: the temporary script goes.
    Supervise(run, (base_ / "elsewhere.php").string());
    EXPECT_FALSE(fs::exists(files_.TempScript()));
}

TEST_F(ScriptRunTest, WhatARunLeftTheLogBeforeThePicture) {
    const ScriptRun run(files_);
    run.WriteScript("<?php size(4, 3);", "");
    EXPECT_EQ(Supervise(run), 0);
    EXPECT_FALSE(fs::exists(files_.TempScript()));
    RunOutcome outcome = run.Collect();
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Picture) << outcome.message;
    EXPECT_EQ(outcome.picture.width, 4u);

    // A log wins over the picture beside it, and is deleted once read.
    std::ofstream(files_.ErrorLog()) << "[1] PHP Warning:  w in " << files_.TempScript() << " on line 2\n";
    outcome = run.Collect();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report);
    EXPECT_EQ(outcome.message, "Time\t: 1\r\nLevel\t: PHP Warning\r\nLine\t: 2\r\nText\t: w\r\n");
    EXPECT_FALSE(fs::exists(files_.ErrorLog()));

    // Neither: the picture that cannot be read is the error.
    ScriptRun::DeleteResultFiles(velinto::HeldFolder(files_.tmpDir, true));
    outcome = run.Collect();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Error);
    EXPECT_EQ(outcome.message, "Cannot open file \"" + files_.Picture() + "\". No such file or directory");
}

// A run that failed leaves what it drew and printed until its error beside
// the report; a picture of it that cannot be read leaves the report alone.
TEST_F(ScriptRunTest, AFailedRunKeepsWhatItDrewAndPrintedSoFar) {
    const ScriptRun run(files_);
    run.WriteScript("<?php size(4, 3);\necho 'so far';\ncircle(1, 1);\n", "");
    Supervise(run);
    RunOutcome outcome = run.Collect();
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.message;
    EXPECT_EQ(outcome.report.entries.size(), 1u);
    EXPECT_EQ(outcome.picture.width, 4u);
    EXPECT_EQ(outcome.picture.height, 3u);
    EXPECT_EQ(outcome.output.bytes, "so far");
    EXPECT_FALSE(fs::exists(files_.Output()));

    std::ofstream(files_.Picture(), std::ios::trunc) << "\x89PNG\r\n\x1a\nnot really";
    std::ofstream(files_.ErrorLog()) << "[1] PHP Warning:  w in " << files_.TempScript() << " on line 2\n";
    outcome = run.Collect();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report);
    EXPECT_EQ(outcome.message, "Time\t: 1\r\nLevel\t: PHP Warning\r\nLine\t: 2\r\nText\t: w\r\n");
    EXPECT_EQ(outcome.picture.width, 0u);
    EXPECT_EQ(outcome.output.bytes, "");
}

// A picture the disk had no room for is told in one line, never shown half
// written; and a log the interpreter could write nothing into is no empty box.
// The run's files may not grow past 64 KB here, as on a disk that filled up.
TEST_F(ScriptRunTest, APictureThatDidNotFitIsToldNotShownHalf) {
    const ScriptRun run(files_);
    run.WriteScript("<?php size(400, 400); stroke('black'); line(0, 0, 399, 399);", "");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64 * 1024;
    const sighandler_t oldSignal = ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int status = Supervise(run);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldSignal);
    EXPECT_NE(status, -1);
    EXPECT_FALSE(fs::exists(files_.Picture()));
    RunOutcome outcome = run.Collect();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report);
    ASSERT_EQ(outcome.report.entries.size(), 1u) << outcome.message;
    EXPECT_NE(
        outcome.message.find("The picture could not be written to \"" + files_.Picture() + "\": the disk is full"),
        std::string::npos)
        << outcome.message;

    std::ofstream(files_.ErrorLog()).flush();  // opened, nothing written
    outcome = run.Collect();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Error);
    EXPECT_NE(outcome.message, "");
    EXPECT_NE(outcome.message.find(files_.ErrorLog()), std::string::npos) << outcome.message;
}

TEST_F(ScriptRunTest, AnErrorLogLeftBeforeTheRunIsGoneBeforeItStarts) {
    // Whatever an earlier run, a crash or anyone else left under the log's
    // name is removed without being opened (a FIFO would block a reader).
    const ScriptRun run(files_);
    WriteFile(base_ / "victim", "untouched");
    struct Leftover {
        const char* what;
        std::function<void()> make;
    };
    const Leftover leftovers[] = {
        {"a stopped run's log", [&] { WriteFile(files_.ErrorLog(), "[1] PHP Warning:  old in /x.php on line 1\n"); }},
        {"a FIFO", [&] { ::mkfifo(files_.ErrorLog().c_str(), 0600); }},
        {"a link", [&] { fs::create_symlink(base_ / "victim", files_.ErrorLog()); }},
        {"a dangling link", [&] { fs::create_symlink(base_ / "nowhere", files_.ErrorLog()); }},
    };
    for (const Leftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.what);
        leftover.make();
        run.WriteScript("<?php size(2, 2);", "");
        EXPECT_FALSE(fs::exists(fs::symlink_status(files_.ErrorLog())));
        EXPECT_EQ(Supervise(run), 0);
        EXPECT_EQ(run.Collect().kind, RunOutcome::Kind::Picture);
    }
    EXPECT_EQ(ReadFile(base_ / "victim"), "untouched");

    // A folder cannot be removed: the run is refused before anything is written.
    fs::create_directory(files_.ErrorLog());
    try {
        run.WriteScript("<?php", "");
        ADD_FAILURE() << "the run went ahead";
    } catch (const velinto::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + files_.ErrorLog() + "\". Is a directory");
    }
    EXPECT_FALSE(fs::exists(files_.TempScript()));
}

// A script that made its folder read-only keeps the temporary copy there: that
// is told once, with the reason. The superuser ignores the folder's mode, so
// the run is made as an ordinary user.
TEST_F(ScriptRunTest, ACopyThatCannotBeRemovedIsTold) {
    const std::string told = "The temporary copy \"" + files_.TempScript() +
                             "\" of the script could not be removed: Permission denied. A warning the script gave may "
                             "be lost with it";
    const bool ok = velinto::test::Unprivileged(base_, [&] {
        const ScriptRun run(files_);
        run.WriteScript("<?php chmod(__DIR__, 0555); size(2, 2);", "");
        Supervise(run);
        return run.LeftScript() == told && fs::exists(files_.TempScript()) && run.Collect().picture.width == 2;
    });
    ::chmod(files_.runDir.c_str(), 0755);
    EXPECT_TRUE(ok);
}

TEST_F(ScriptRunTest, AStoppedRunLeavesNoErrorLog) {
    const ScriptRun run(files_);
    run.WriteScript("<?php\necho $undefined;\nwhile (true) { usleep(1000); }\n", "");
    bool stopped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    velinto::SupervisorHooks hooks{
        [&] { stopped = fs::exists(files_.ErrorLog()) || std::chrono::steady_clock::now() > deadline; },
        [&] { return !stopped; }};
    EXPECT_EQ(run.Supervise(hooks, [] { return std::string(); }), -1);
    EXPECT_FALSE(fs::exists(files_.ErrorLog()));
}

TEST_F(ScriptRunTest, TheInterpreterEndsWhenTheProgramDies) {
    const std::string pidFile = (base_ / "php.pid").string();
    const ScriptRun run(files_);
    run.WriteScript(
        "<?php\nfile_put_contents('" + pidFile + "', " + velinto::test::kPhpSystemPid + ");\nwhile (true) {}\n", "");
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {  // the program, waiting for its interpreter as Run does
        Supervise(run);
        ::_exit(0);
    }
    pid_t php = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(std::ifstream(pidFile) >> php) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(program, SIGKILL);  // the program crashes
    ::waitpid(program, nullptr, 0);
    ASSERT_GT(php, 0) << "the interpreter never started";
    EXPECT_TRUE(velinto::test::ProcessEnds(php));
    if (velinto::test::ProcessAlive(php)) ::kill(php, SIGKILL);
}

TEST(RuntimeFiles, EveryFileOfTheRuntimeIsCopiedBesideTheProgram) {
    const fs::path source = fs::path(VELINTO_SOURCE_DIR) / "run" / "php";
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), source);
        SCOPED_TRACE(relative.string());
        EXPECT_TRUE(fs::exists(fs::path(kPhpDir) / relative)) << "not in the build's list of runtime files";
    }
}

}  // namespace
