#include "run/live_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "run/live_run.h"
#include "run/sandbox.h"
#include "tests/core/runtime_fixture.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/processes.h"

using namespace velinto;
namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 20000;  // a loaded machine may be slow; the runs themselves take milliseconds

TEST(LiveServerLines, RequestsAndTheServersAnswers) {
    EXPECT_EQ(LiveRunRequest(7, "/a b/", "/w\n/", {"X=1"}), "run 7 2f6120622f 2f770a2f 583d31\n");

    struct Case {
        const char* received;
        std::vector<unsigned> ended;
        const char* pending;
    };
    const Case cases[] = {
        {"ended 3\n", {3}, ""},
        {"ended 3\nended 12\nend", {3, 12}, "end"},
        {"ed 4\n", {4}, ""},  // the rest of the last call's "end"
        {"ended x\nended 5 6\nended -1\n\nhello\n", {}, ""},
        {"ended 9", {}, "ended 9"},
    };
    std::string pending;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(ParseEndedRuns(pending, c.received), c.ended);
        EXPECT_EQ(pending, c.pending);
    }
}

// Every process whose command line holds `token`.
int ProcessesWith(const std::string& token) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "cmdline");
        const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (line.find(token) != std::string::npos) ++count;
    }
    return count;
}

template <class Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 5);
    }
    return true;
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
        LiveScript live{script, {}, runs_, test::kPhpDir, 1};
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
        if (told) run.ServerEnded();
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
        const LiveOutcome outcome = run->Collect();
        ASSERT_EQ(outcome.kind, LiveOutcome::Kind::Picture) << outcome.entry;
        EXPECT_EQ(outcome.picture.width, 4u);
        EXPECT_EQ(outcome.output.bytes, "drawn");
        EXPECT_TRUE(run->Reaped());
        EXPECT_FALSE(fs::exists(run->files().dir));
    }
    auto broken = start("<?php size(4, 3);\ncircle(1, 2);\n");
    ASSERT_TRUE(waitFor(*broken));
    const LiveOutcome outcome = broken->Collect();
    EXPECT_EQ(outcome.kind, LiveOutcome::Kind::Error);
    EXPECT_EQ(outcome.line, 2) << outcome.entry;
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

}  // namespace
