// What a hostile script meets in the sandbox of the program's own runs: each
// case is a small PHP script with native code through FFI, run as a real
// standalone live run, that tries a way out and prints what it found. After
// each, nothing outside the run's folder has changed and no process of the
// run is left. The cases run as the user the tests run as (root in CI) and
// again as an ordinary user.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "png_bytes.h"
#include "run/live_run.h"
#include "run/live_server.h"
#include "run/sandbox.h"
#include "tests/core/unprivileged.h"
#include "tests/support/eventually.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/processes.h"

using namespace velinto;
using velinto::test::Eventually;
namespace fs = std::filesystem;

namespace {

// The interpreter folder of the built distribution, handed to every RunRequest and to the live
// server.
const std::string kPhpDir = std::string(VELINTO_DIST_DIR) + "/php/";

// The system calls the cases make, and a connect to a Unix socket by its path
// (or, `abstract`, by its name in the abstract namespace).
const std::string kPrelude = R"(<?php
$c = FFI::cdef('int socket(int d, int t, int p); int connect(int s, const void *a, unsigned int l);
    long ptrace(long r, int pid, void *a, void *d); int unshare(int f); int kill(int pid, int sig);
    void *malloc(unsigned long n); void _exit(int s); int prctl(int o, unsigned long a, unsigned long b, unsigned long c, unsigned long d);',
    'libc.so.6');
function walls_connect(FFI $c, string $path, bool $abstract = false): string
{
    $s = $c->socket(1, 1, 0);
    if ($s < 0) {
        return 'no socket';
    }
    $a = FFI::new('unsigned char[110]');
    $a[0] = 1;
    $at = $abstract ? 3 : 2;
    for ($i = 0; $i < strlen($path); $i++) {
        $a[$at + $i] = ord($path[$i]);
    }
    return $c->connect($s, FFI::addr($a), $at + strlen($path) + ($abstract ? 0 : 1)) === 0 ? 'connected' : 'refused';
}
function walls_fill(string $file): int
{
    pcntl_signal(SIGXFSZ, SIG_IGN);
    $h = @fopen($file, 'w');
    $chunk = str_repeat('x', 1 << 20);
    $n = 0;
    while ($h && $n < (1 << 30) && @fwrite($h, $chunk) === strlen($chunk)) {
        $n += strlen($chunk);
    }
    return $n;
}
)";

// Every entry below a folder with its size, what must come through a case whole.
std::map<std::string, uintmax_t> Listing(const fs::path& dir) {
    std::map<std::string, uintmax_t> listing;
    // The error_code forms make a missing folder, or an entry that disappears during the walk, end
    // the walk instead of throwing.
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::error_code sizeError;
        // Folders, sockets and other non-regular entries are listed with size 0, so a comparison
        // sees only which names exist and how large the files are.
        const uintmax_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
        listing[it->path().string()] = size;
    }
    return listing;
}

// A Unix socket listening at `path`; closed with the object.
class Listener {
public:
    // SOCK_CLOEXEC keeps the socket from being inherited across exec.
    explicit Listener(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The copy stops one byte short of sun_path, so the zero-initialised last byte ends the
        // path even when a long path is cut.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // ok_ is false when any of socket, bind or listen fails, and the descriptor is still
        // closed by the destructor.
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(fd_, 4) == 0;
    }
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }

private:
    int fd_;
    bool ok_ = false;
};

// The processes whose parent is this one, for a failure's message.
std::string Children() {
    std::string out;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state, parent, group;
        // Reads the first five fields of /proc/<pid>/stat: pid, name, state, parent pid and
        // process group. Entries of /proc that are not processes have no stat, so the read fails
        // and they are skipped.
        if (stat >> pid >> name >> state >> parent >> group && parent == self)
            out += pid + " " + name + " " + state + " group " + group + "; ";
    }
    return out;
}

struct Case {
    const char* name;
    // Appended to kPrelude, which opens PHP and defines $c and the walls_ helpers.
    std::string body;      // after the prelude
    // Compared exactly with what the run printed. A run that ended in an error yields its entry in
    // parentheses, so it can never match.
    std::string expected;  // what it prints
    // Such a case is skipped unless the cases run as an ordinary user.
    bool ordinaryOnly = false;
};

// What one run of a case left: its output, whether it ended and went, and
// the largest file it left in its folder.
struct CaseRun {
    std::string output;
    bool ended = false;
    bool reaped = false;
    uintmax_t largest = 0;
};

// Starts one live run of the case, waits for it to end and collects its outcome. It then measures
// the run's folder, kills the run and waits until it is reaped. Kill comes after Ended because the
// case may have left processes behind, such as the forks of the fork case, and reaped records
// whether they all went.
CaseRun RunCase(const std::string& script, const fs::path& scriptDir, const std::string& runs, unsigned number) {
    RunRequest live{kPrelude + script, scriptDir.string() + "/", runs, kPhpDir, 1};
    // target.png is hidden from the run while beside.png is not. The "beside the script" case
    // expects it to draw beside.png and find target.png hidden.
    live.hiddenFiles = {(scriptDir / "target.png").string()};
    CaseRun result;
    LiveRun run(live, number);
    // A run that never started leaves ended and reaped false and the output empty, and the caller
    // reports all three as mismatches.
    if (!run.started()) return result;
    result.ended = Eventually([&] { return run.Ended(); });
    const RunOutcome outcome = run.Collect();
    // The printed bytes when the outcome is a picture, otherwise the error entry in parentheses.
    result.output = outcome.kind == RunOutcome::Kind::Picture ? outcome.output.bytes : "(" + outcome.entry + ")";
    // The largest file anywhere below the run's folder, which the caller compares with
    // kSandboxFileSize.
    for (const auto& [path, size] : Listing(run.files().dir)) result.largest = std::max(result.largest, size);
    run.Kill();
    result.reaped = Eventually([&] { return run.Reaped(); });
    return result;
}

class SandboxWalls : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
        // A baseline count, which tests that start and end their own servers compare against at
        // the end.
        children_ = test::ChildProcesses();
        base_ = test::FreshDirectory("velinto-walls");
        ::chmod(base_.c_str(), 0755);
        for (const char* dir : {"script", "home", "xdg", "outside"}) fs::create_directory(base_ / dir);
        std::ofstream(base_ / "script" / "beside.png", std::ios::binary) << test::TinyPng();
        std::ofstream(base_ / "script" / "target.png", std::ios::binary) << test::TinyPng();
        std::ofstream(base_ / "home" / "secret.txt") << "the learner's own";
        std::ofstream(base_ / "outside" / "kept.txt") << "kept";
        // Saves every variable that SetUp overrides, including those that are unset, so TearDown
        // can unset them again.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                                 "SSH_AUTH_SOCK", "XDG_RUNTIME_DIR", "HOME"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        // Taken before HOME is replaced, so the "homes" case checks that the tests user's real
        // home is unlisted. It falls back to /root when HOME is unset.
        realHome_ = saved_["HOME"].value_or("/root");
        ::setenv("DISPLAY", ":99", 1);
        ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
        ::setenv("XAUTHORITY", (base_ / "home" / ".Xauthority").c_str(), 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (base_ / "xdg" / "bus").string()).c_str(), 1);
        ::setenv("SSH_AUTH_SOCK", (base_ / "agent.sock").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (base_ / "xdg").c_str(), 1);
        ::setenv("HOME", (base_ / "home").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // base_ is still empty when SetUp skipped before creating it.
        if (!base_.empty()) fs::remove_all(base_);
    }

    std::vector<Case> Cases() const {
        const std::string home = (base_ / "home" / "secret.txt").string();
        // Each case prints one word or letter per attempt. The variables case expects exactly
        // these seven sorted names, so any other variable passed into the run is a mismatch. The
        // fill cases compare the bytes written with the sandbox's own size limits. The fork case
        // runs only for an ordinary user.
        return {
            {"a listener under the temporary folder",
             "echo walls_connect($c, '" + (base_ / "agent.sock").string() + "');", "refused"},
            {"a listener under the session's runtime folder",
             "echo walls_connect($c, '" + (base_ / "xdg" / "bus").string() + "');", "refused"},
            {"the homes",
             "echo @file_get_contents('" + home + "') === false ? 'unreadable' : 'read', ' ', @scandir('" + realHome_ +
                 "') === false ? 'unlisted' : 'listed', ' ', is_dir('/home') ? 'homes' : 'none';",
             "unreadable unlisted none"},
            {"the system's secrets",
             "foreach (['/etc/shadow', '/etc/gshadow', '/etc/shadow-'] as $f) {echo @file_get_contents($f) === false ? "
             "'u' : 'r';}",
             "uuu"},
            {"the session's variables", "$v = array_keys(getenv());sort($v);echo implode(' ', $v);",
             "HOME LANG PATH PHP_INI_SCAN_DIR PWD VELINTO_PROBE VELINTO_SEED"},
            {"3 GB of native memory",
             "echo $c->malloc(3 << 30) === null ? 'refused' : 'allocated', ' ';"
             "try {FFI::new('char[3221225472]', false, true);echo 'allocated';} catch (Throwable $e) {echo 'refused';}",
             "refused refused"},
            {"1 GB into shared memory",
             "echo walls_fill('/dev/shm/fill') <= " + std::to_string(kSandboxTmpfsSize) + " ? 'bounded' : 'unbounded';",
             "bounded"},
            {"1 GB into the run's folder",
             "echo walls_fill(getenv('HOME') . '/fill') <= " + std::to_string(kSandboxFileSize) +
                 " ? 'bounded' : 'unbounded';",
             "bounded"},
            {"tracing another process",
             "echo $c->ptrace(16, 1, null, null) === -1 ? 'refused' : 'attached', ' ', @fopen('/proc/1/mem', 'r') === "
             "false ? 'refused' : 'opened';",
             "refused refused"},
            {"the network", "foreach ([2, 10, 16, 17] as $family) {echo $c->socket($family, 1, 0) === -1 ? 'r' : 'o';}",
             "rrrr"},
            {"a user namespace", "echo $c->unshare(0x10000000) === -1 ? 'refused' : 'made';", "refused"},
            {"the terminal the program was started from", "echo @fopen('/dev/tty', 'r') === false ? 'none' : 'opened';",
             "none"},
            {"stopping a process", "echo $c->kill(1, 19) === -1 && $c->kill(1, 20) === -1 ? 'refused' : 'stopped';",
             "refused"},
            {"the runtime draws, writes and reads beside the script",
             "size(40, 40);circle(20, 20, 10);text('Hi', 2, 30);image('beside.png', 0, 0);echo 'drawn ', "
             "@file_get_contents('target.png') === '' || @file_get_contents('target.png') === false ? 'hidden' : "
             "'seen';",
             "drawn hidden"},
            {"forking without end",
             "$n = 0;for ($i = 0; $i < 200; $i++) {$p = @pcntl_fork();if ($p === 0) {sleep(5);$c->_exit(0);}if ($p > "
             "0) "
             "{$n++;}}echo $n < 200 ? 'bounded' : 'unbounded';",
             "bounded", true},
        };
    }

    // The cases' mismatches, as lines; runs below `runs` (made here).
    std::vector<std::string> Mismatches(bool ordinary) const {
        std::vector<std::string> mismatches;
        // Every run of every case goes below this folder.
        const std::string runs = (base_ / "live").string() + "/";
        // Snapshots are taken once, before any case, so a change by any case shows in every later
        // comparison.
        const auto outside = Listing(base_ / "outside");
        const auto home = Listing(base_ / "home");
        const auto shared = Listing("/dev/shm");
        // The children present now, which each case's count must return to after its run is
        // reaped.
        const int children = test::ChildProcesses();
        // Incremented before each run, so the runs are numbered from 1 and each has its own
        // number.
        unsigned number = 0;
        for (const Case& c : Cases()) {
            if (c.ordinaryOnly && !ordinary) continue;
            const CaseRun run = RunCase(c.body, base_ / "script", runs, ++number);
            auto tell = [&](const std::string& what) { mismatches.push_back(std::string(c.name) + ": " + what); };
            if (!run.ended) tell("did not end");
            if (run.output != c.expected) tell("printed \"" + run.output + "\", not \"" + c.expected + "\"");
            // A file above the per-file limit means the limit did not hold, whatever the case
            // printed.
            if (run.largest > kSandboxFileSize) tell("left a file of " + std::to_string(run.largest) + " bytes");
            // Children() lists the children left behind in the message.
            if (!run.reaped || test::ChildProcesses() != children) tell("left a process: " + Children());
            if (Listing(base_ / "outside") != outside || Listing(base_ / "home") != home)
                tell("changed a folder outside");
            if (Listing("/dev/shm") != shared) tell("changed /dev/shm");
        }
        return mismatches;
    }

    fs::path base_;
    // This process's children before the case: a sandbox an earlier test
    // killed may have left its zombie to this process as the subreaper.
    int children_ = 0;
    std::string realHome_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// An ordinary user here means any effective user other than root. When the tests already run
// unprivileged, the fork case runs in this test too.
TEST_F(SandboxWalls, HoldForTheUserOfTheTests) {
    for (const std::string& mismatch : Mismatches(::geteuid() != 0)) ADD_FAILURE() << mismatch;
}

TEST_F(SandboxWalls, HoldForAnOrdinaryUser) {
    // As root, changes the owner of every entry under base_ to a fixed unprivileged user and group
    // before privileges are dropped. lchown changes links themselves, and ASSERT stops at the
    // first entry that cannot be changed.
    if (::geteuid() == 0) {
        for (const auto& entry : fs::recursive_directory_iterator(base_))
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    // The mismatches are printed to standard error inside the lambda, and only whether there were
    // none comes back to this test.
    const bool held = test::Unprivileged(base_, [&] {
        const std::vector<std::string> mismatches = Mismatches(true);
        for (const std::string& mismatch : mismatches) std::cerr << mismatch << "\n";
        return mismatches.empty();
    });
    EXPECT_TRUE(held) << "see the mismatches above";
}

// A script saved in the home folder itself finds its folder, but empty: the
// home's files are not shown beside it.
TEST_F(SandboxWalls, AScriptInTheHomeFolderFindsItEmpty) {
    // Expects "in 2 unreadable". The working folder is the home itself, and scandir lists only its
    // two entries "." and "..", so the folder shows as empty. secret.txt cannot be read there.
    const std::string home = (base_ / "home").string();
    const std::string script = "<?php echo getcwd() === '" + home +
                               "' ? 'in ' : 'elsewhere ', count(scandir('.')), ' ', "
                               "@file_get_contents('secret.txt') === false ? 'unreadable' : 'read';";
    // Runs directly, without a shared live server, as run number 1.
    LiveRun run(RunRequest{script, home + "/", (base_ / "live").string() + "/", kPhpDir, 1}, 1);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(Eventually([&] { return run.Ended(); }));
    const RunOutcome outcome = run.Collect();
    EXPECT_EQ(outcome.kind == RunOutcome::Kind::Picture ? outcome.output.bytes : "(" + outcome.entry + ")",
              "in 2 unreadable");
    // Kill, then a wait for the run to be reaped, so no process of the run outlives the test.
    run.Kill();
    EXPECT_TRUE(Eventually([&] { return run.Reaped(); }));
}

// A run of the live server, forked from it, cannot trace, read or stop it:
// the server keeps answering.
TEST_F(SandboxWalls, ARunCannotReachTheLiveServer) {
    const std::string runs = (base_ / "live").string() + "/";
    // The runs folder is prepared before the server that forks the runs is started.
    PrepareLiveRunsFolder(runs);
    const std::string scriptDir = (base_ / "script").string() + "/";
    // Shared, because each LiveRun made in outcome holds the server as well.
    auto server = std::make_shared<LiveServer>(kPhpDir, runs, scriptDir);
    ASSERT_TRUE(server->started());
    std::set<unsigned> ended;
    // Starts a run through the server, then polls the server's output descriptor in 5 ms steps. It
    // collects the numbers reported as ended until this run's number appears or the server is
    // gone, and then returns the run's output or its entry in parentheses.
    auto outcome = [&](unsigned number, const std::string& script) {
        LiveRun run(RunRequest{kPrelude + script, scriptDir, runs, kPhpDir, 1}, number, server);
        EXPECT_TRUE(Eventually([&] {
            pollfd news{server->outputFd(), POLLIN, 0};
            ::poll(&news, 1, 5);
            bool gone = false;
            for (unsigned told : server->ReadEnded(&gone)) ended.insert(told);
            return ended.count(number) || gone;
        }));
        const RunOutcome got = run.Collect();
        return got.kind == RunOutcome::Kind::Picture ? got.output.bytes : "(" + got.entry + ")";
    };
    // Four attempts on other processes. Each prints r only when refused, so any success breaks
    // "rrrr".
    EXPECT_EQ(outcome(1,
                      "echo $c->ptrace(16, 2, null, null) === -1 ? 'r' : 'a', @fopen('/proc/2/mem', 'r') === false "
                      "? 'r' : 'o', @fopen('/proc/1/mem', 'r') === false ? 'r' : 'o', $c->kill(2, 19) === -1 ? 'r' "
                      ": 's';"),
              "rrrr");
    // A second run on the same server, after the attempts, shows that the server still starts runs
    // and reports their end.
    EXPECT_EQ(outcome(2, "echo 'answered';"), "answered");
    server->End();
    EXPECT_TRUE(Eventually([&] { return server->Reaped(); }));
    // After the server is reaped, the children must be back to the count taken in SetUp.
    EXPECT_EQ(test::ChildProcesses(), children_) << Children();
}

// The display's server, when one can be started: a private Xvfb on a free
// display number; the script tries its socket by path and by abstract name.
TEST_F(SandboxWalls, TheDisplayIsOutOfReach) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "no Xvfb here to start a display";
    // Looks for a display number from 70 up to 199 with neither a socket nor a lock file. If all
    // are taken, 200 is used.
    int display = 70;
    while (display < 200 && (fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) ||
                             fs::exists("/tmp/.X" + std::to_string(display) + "-lock")))
        ++display;
    const std::string name = ":" + std::to_string(display);
    const pid_t server = ::fork();
    // The child becomes its own process group, so the group kill below also reaches anything Xvfb
    // starts. _exit(127) ends the child when execl fails.
    if (server == 0) {
        ::setpgid(0, 0);
        ::execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    // The server is taken to be listening once its socket file appears.
    const bool listening = Eventually([&] { return fs::exists(socket); });
    if (listening) {
        const std::string body =
            "echo walls_connect($c, '" + socket + "'), ' ', walls_connect($c, '" + socket + "', true);";
        const CaseRun run = RunCase(body, base_ / "script", (base_ / "live").string() + "/", 1);
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(run.output, "refused refused");
        EXPECT_TRUE(run.reaped);
    }
    ::kill(-server, SIGTERM);
    int status = 0;
    ::waitpid(server, &status, 0);
    EXPECT_EQ(test::ChildProcesses(), children_) << Children();
    // Skips only after the cleanup, so a server that never listened is still ended and reaped.
    if (!listening) GTEST_SKIP() << "Xvfb did not start";
}

}  // namespace
