// A live run's folder goes at the run's end whatever the script did to it:
// taking its rights away (chmod 0500, 0) leaves nothing in tmp/. Checked as
// an ordinary user, whom the modes bind.
#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>
#include <string>

#include "run/live_run.h"
#include "runtime_fixture.h"
#include "unprivileged.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// Runs `script` as a standalone live run in `runs`; whether it ended and then nothing of its folder is left.
bool RunAndGone(const fs::path& runs, const std::string& script) {
    velinto::RunRequest live;
    live.bytes = script;
    live.runsFolder = runs.string() + "/";
    live.phpDir = kPhpDir;
    live.seed = 1;
    velinto::LiveRun run(live, 1);
    if (!run.started()) return false;
    pollfd ended{run.endFd(), POLLIN, 0};
    if (::poll(&ended, 1, 20000) != 1) return false;
    for (int tries = 0; tries < 2000 && !run.Reaped(); ++tries) ::poll(nullptr, 0, 5);
    return run.Reaped() && !fs::exists(fs::symlink_status(runs / "1"));
}

TEST(LiveRunFolder, IsRemovedAfterTheScriptTookItsRightsAway) {
    struct Row {
        const char* what;
        const char* script;
    };
    const Row rows[] = {
        {"its folder 0500", "<?php size(2, 2); chmod(__DIR__, 0500);"},
        {"its folder 0", "<?php size(2, 2); chmod(__DIR__, 0);"},
        {"a folder of its own inside 0, its folder 0500",
         "<?php size(2, 2); mkdir(__DIR__ . '/in'); file_put_contents(__DIR__ . '/in/f', 'x');"
         " chmod(__DIR__ . '/in', 0); chmod(__DIR__, 0500);"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path base = FreshDirectory("velinto-live-folder");
        EXPECT_TRUE(Unprivileged(base, [&] { return RunAndGone(base / "live", row.script); }));
        fs::remove_all(base);
    }
}

}  // namespace
