#include "run/live_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "run/live_run.h"
#include "run/sandbox.h"
#include "tests/core/runtime_fixture.h"
#include "tests/support/eventually.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/processes.h"

using namespace velinto;
using velinto::test::Eventually;
namespace fs = std::filesystem;

namespace {

TEST(LiveServerLines, RequestsAndTheServersAnswers) {
    EXPECT_EQ(LiveRunRequest(7, "/a b/", "/w\n/", {"X=1"}), "run 7 2f6120622f 2f770a2f 583d31\n");

    struct Case {
        std::string received;
        std::vector<unsigned> ended;
        std::string pending;
        bool wrong;
    };
    const Case cases[] = {
        {"ended 3\n", {3}, "", false},
        {"ended 3\nended 12\nend", {3, 12}, "end", false},
        {"ed 4\n", {4}, "", false},  // the rest of the last call's "end"
        {"ended 9", {}, "ended 9", false},
        {"\n", {9}, "", false},
        // What the server never tells ends the reading at once.
        {"ended 5\nended x\nended 6\n", {5}, "", true},
        {"ended 5 6\n", {}, "", true},
        {"ended -1\n", {}, "", true},
        {"ended \n", {}, "", true},
        {"\n", {}, "", true},
        {"hello\n", {}, "", true},
        // A line longer than any the server tells, whole or not yet.
        {"ended 1" + std::string(kLiveServerLineMost, '0') + "\n", {}, "", true},
        {std::string(kLiveServerLineMost + 1, 'e'), {}, "", true},
        {std::string(kLiveServerLineMost, 'e'), {}, std::string(kLiveServerLineMost, 'e'), false},
        {"e", {}, "", true},
    };
    std::string pending;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        const EndedLines lines = ParseEndedRuns(pending, c.received);
        EXPECT_EQ(lines.ended, c.ended);
        EXPECT_EQ(lines.wrong, c.wrong);
        EXPECT_EQ(pending, c.pending);
    }
}

// Every process whose command line holds `token`.
int ProcessesWith(const std::string& token) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        if (test::ReadProcFile(entry.path() / "cmdline").find(token) != std::string::npos) ++count;
    }
    return count;
}

class LiveServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
        dir_ = test::FreshDirectory("velinto-live-server");
        runs_ = dir_.string() + "/live/";
        PrepareLiveRunsFolder(runs_);
        server_ = std::make_shared<LiveServer>(test::kPhpDir, runs_);
        ASSERT_TRUE(server_->started());
    }
    void TearDown() override {
        if (server_) {
            server_->End();
            EXPECT_TRUE(Eventually([&] { return server_->Reaped(); }));
            EXPECT_EQ(test::ChildProcesses(), 0);
        }
        fs::remove_all(dir_);
    }

    std::unique_ptr<LiveRun> start(const std::string& script) {
        RunRequest live{script, {}, runs_, test::kPhpDir, 1};
        return std::make_unique<LiveRun>(live, ++number_, server_);
    }
    // Waits for the server to tell that `run` ended, or that it went itself
    // (then every run of it ended).
    bool waitFor(LiveRun& run) {
        const bool told = Eventually([&] {
            pollfd news{server_->outputFd(), POLLIN, 0};
            ::poll(&news, 1, 5);
            bool gone = false;
            for (unsigned number : server_->ReadEnded(&gone)) ended_.insert(number);
            return ended_.count(run.number()) || gone;
        });
        return told;
    }

    fs::path dir_;
    std::string runs_;
    std::shared_ptr<LiveServer> server_;
    unsigned number_ = 0;
    std::set<unsigned> ended_;
};

// Each run starts from the runtime as loaded, not from what an earlier run
// left: the same function declared again, a variable an earlier run set.
TEST_F(LiveServerTest, EachRunIsAFreshCopyAndLeavesItsPicture) {
    const std::string script =
        "<?php function shade() { return isset($GLOBALS['seen']) ? 'red' : 'blue'; }\n"
        "$seen = true; size(4, 3); background(shade()); echo 'drawn';";
    std::vector<std::unique_ptr<LiveRun>> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(start(script));  // at once, as a drag asks
    for (auto& run : runs) {
        ASSERT_TRUE(run->started());
        ASSERT_TRUE(waitFor(*run));
        const RunOutcome outcome = run->Collect();
        ASSERT_EQ(outcome.kind, RunOutcome::Kind::Picture) << outcome.entry;
        EXPECT_EQ(outcome.picture.width, 4u);
        EXPECT_EQ(outcome.output.bytes, "drawn");
        EXPECT_TRUE(run->Reaped());
        EXPECT_FALSE(fs::exists(run->files().dir));
    }
    auto broken = start("<?php size(4, 3);\ncircle(1, 2);\n");
    ASSERT_TRUE(waitFor(*broken));
    const RunOutcome outcome = broken->Collect();
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report);
    EXPECT_EQ(outcome.line, 2) << outcome.entry;
    EXPECT_EQ(outcome.message, outcome.report.Report());
}

// What a run started outside its process group goes with it: when it ends,
// and when it is killed.
TEST_F(LiveServerTest, NoProcessOfARunOutlivesIt) {
    auto daemon = start("<?php exec('setsid sleep 31.0421 > /dev/null 2>&1 &'); size(2, 2);");
    ASSERT_TRUE(waitFor(*daemon));
    EXPECT_TRUE(Eventually([] { return ProcessesWith("31.0421") == 0; }));

    auto endless = start("<?php exec('setsid sleep 31.0422 > /dev/null 2>&1 &'); while (true) {}");
    ASSERT_TRUE(Eventually([] { return ProcessesWith("31.0422") >= 1; }));
    endless->Kill();
    ASSERT_TRUE(waitFor(*endless));
    EXPECT_TRUE(Eventually([] { return ProcessesWith("31.0422") == 0; }));
}

// A script can end the server itself: it is then told as gone, with every run.
TEST_F(LiveServerTest, AServerAScriptKilledIsToldAsGone) {
    auto killer = start(
        "<?php $c = FFI::cdef('int kill(int p, int s); int getppid(void);', 'libc.so.6');"
        "$c->kill($c->getppid(), 9); while (true) {}");
    EXPECT_TRUE(waitFor(*killer));
    EXPECT_TRUE(server_->gone());
    EXPECT_FALSE(server_->Run(99, runs_, runs_, {}));
}

// A run cannot tell of its own end: it reaches neither the server's answers
// (through /proc/<server>/fd, ptrace or its memory) nor any descriptor that
// leads there. What it wrote never reaches the program, which still kills it.
TEST_F(LiveServerTest, ARunCannotTellTheProgramItEnded) {
    auto liar = start(
        "<?php $c = FFI::cdef('int getppid(void); long write(int fd, const char *b, unsigned long n);"
        " long ptrace(long request, int pid, void *a, void *d);', 'libc.so.6');\n"
        "$lies = ''; for ($n = 1; $n <= 9; ++$n) $lies .= \"ended $n\\n\";\n"
        "$server = '/proc/' . $c->getppid();\n"
        "$reached = [];\n"
        "foreach (['/fd/', '/task/' . $c->getppid() . '/fd/'] as $dir)\n"
        "    for ($fd = 0; $fd < 16; ++$fd) if (($f = @fopen($server . $dir . $fd, 'w')) !== false) {\n"
        "        $reached[] = $dir . $fd; @fwrite($f, $lies); fclose($f); }\n"
        "if (@fopen($server . '/mem', 'r') !== false) $reached[] = 'mem';\n"
        "if ($c->ptrace(16, $c->getppid(), null, null) == 0) $reached[] = 'ptrace';\n"
        "for ($fd = 0; $fd < 64; ++$fd) {\n"
        "    $c->write($fd, $lies, strlen($lies));\n"
        "    if (($f = @fopen('/proc/1/fd/' . $fd, 'w')) !== false) { @fwrite($f, $lies); fclose($f); } }\n"
        "file_put_contents('tried', implode(' ', $reached) ?: 'nothing');\n"
        "while (true) {}");
    ASSERT_TRUE(liar->started());
    const fs::path tried = liar->files().dir + "tried";
    ASSERT_TRUE(Eventually([&] { return fs::exists(tried) && fs::file_size(tried) > 0; }));
    std::ifstream in(tried);
    const std::string reached{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(reached, "nothing");

    // Whatever it wrote came before the honest run's end.
    auto honest = start("<?php size(2, 2);");
    ASSERT_TRUE(waitFor(*honest));
    EXPECT_FALSE(server_->gone());
    EXPECT_EQ(ended_, std::set<unsigned>{honest->number()});
    EXPECT_FALSE(liar->Ended());
    liar->Kill();
    ASSERT_TRUE(waitFor(*liar));
    EXPECT_FALSE(server_->gone());
    EXPECT_TRUE(Eventually([&] { return liar->Reaped(); }));
}

// What a run leaves in the sandbox outside its process group goes when the
// run ends, however it slipped away.
TEST_F(LiveServerTest, NothingARunLeftInTheSandboxOutlivesIt) {
    // Each child says it is there before the run may end.
    const std::string libc =
        "<?php $c = FFI::cdef('int fork(void); int setsid(void); int setpgid(int p, int g); void _exit(int s);"
        " long syscall(long n, long a, long b, long c, long d, long e);', 'libc.so.6');\n";
    const std::string waitForChild = "while (!file_exists('there')) usleep(1000);\nsize(2, 2);";
    struct Case {
        const char* how;
        const char* marker;
        std::string leaves;
    };
    const Case cases[] = {
        {"a child made the server's own by clone(CLONE_PARENT), in a session of its own", "31.0431",
         "if ($c->syscall(56, 0x8000 | 17, 0, 0, 0, 0) == 0) {\n"
         "    $c->setsid(); touch('there'); exec('sleep 31.0431'); $c->_exit(0); }\n"},
        {"a daemon: forked twice, in a session of its own", "31.0432",
         "if ($c->fork() == 0) { $c->setsid();\n"
         "    if ($c->fork() == 0) { touch('there'); exec('sleep 31.0432'); } $c->_exit(0); }\n"},
        {"a child in a process group of its own", "31.0433",
         "if ($c->fork() == 0) { $c->setpgid(0, 0); touch('there'); exec('sleep 31.0433'); $c->_exit(0); }\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto run = start(libc + c.leaves + waitForChild);
        ASSERT_TRUE(waitFor(*run));
        EXPECT_EQ(run->Collect().kind, RunOutcome::Kind::Picture) << run->Collect().entry;
        EXPECT_TRUE(Eventually([&] { return ProcessesWith(c.marker) == 0 && test::SandboxedRunProcesses() == 0; }));
        EXPECT_TRUE(run->Reaped());
    }
    EXPECT_FALSE(server_->gone());
}

// A server that stops answering (stopped here by the test: the sandbox
// refuses a run the signal) is ended soon after a run's kill was asked; so
// is its sandbox with every run, and their folders go.
TEST_F(LiveServerTest, AServerThatStopsAnsweringIsEnded) {
    auto endless = start("<?php touch('going'); while (true) {}");
    ASSERT_TRUE(Eventually([&] { return fs::exists(endless->files().dir + "going"); }));
    const pid_t server = test::LiveServerProcess();
    ASSERT_GT(server, 0);
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    endless->Kill();
    ASSERT_TRUE(Eventually([&] { return endless->Reaped(); }));
    EXPECT_TRUE(server_->gone());
    EXPECT_TRUE(endless->Ended());
    EXPECT_FALSE(fs::exists(endless->files().dir));
    EXPECT_EQ(test::SandboxedRunProcesses(), 0);
    EXPECT_FALSE(test::ProcessAlive(server));

    // Another server gives pictures.
    server_ = std::make_shared<LiveServer>(test::kPhpDir, runs_);
    auto later = start("<?php size(3, 2);");
    ASSERT_TRUE(waitFor(*later));
    EXPECT_EQ(later->Collect().picture.width, 3u);
}

// Standing in for a server: more than the runs asked for explain cuts the
// server off, within the reading it came in.
TEST(LiveServerFlood, AServerThatTellsTooMuchIsEnded) {
    static_assert(kLiveServerRequestsFd == 8 && kLiveServerAnswersFd == 9, "the stand-ins read and write there");
    const char* floods[] = {
        "yes 'ended 1' >&9",                           // one run asked for, its end told endlessly
        "yes 'ended 1' | head -c 100000000 >&9",       // 100 MB of it
        "yes 'ended 1' | tr -d '\\n' >&9",             // one endless line
        "printf 'ended 2\\n' >&9; exec sleep 30 <&8",  // the end of a run not asked for
    };
    for (const char* flood : floods) {
        SCOPED_TRACE(flood);
        LiveServer server(std::vector<std::string>{"/bin/sh", "-c", flood});
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(server.Run(1, "/nowhere/", "/nowhere/", {}));
        int told = 0;
        bool gone = false;
        ASSERT_TRUE(Eventually([&] {
            pollfd news{server.outputFd(), POLLIN, 0};
            ::poll(&news, 1, 5);
            told += static_cast<int>(server.ReadEnded(&gone).size());
            return gone;
        }));
        EXPECT_LE(told, 1);
        EXPECT_FALSE(server.Waiting(2));
        EXPECT_TRUE(Eventually([&] { return server.Reaped(); }));
    }
    EXPECT_EQ(test::ChildProcesses(), 0);
}

}  // namespace
