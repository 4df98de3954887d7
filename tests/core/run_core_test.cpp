#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "run/bootstrap.h"
#include "run/supervisor.h"
#include "tests/core/unprivileged.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/processes.h"

using namespace velinto;
namespace fs = std::filesystem;

namespace {

TEST(Bootstrap, EightStatementsWithSingleQuotedValuesEscaped) {
    struct Case {
        std::string runDir, phpDir, tmpDir, expected;
    };
    const Case cases[] = {
        {"/home/ana/pics/", "/opt/v/php/", "/opt/v/tmp/",
         "$tmp = getcwd();set_include_path('/home/ana/pics/');chdir('/home/ana/pics/');"
         "require('/opt/v/php/inc/kavo_prefix.php');$_MAIN['tmpdir'] = '/opt/v/tmp/';"
         "include('__temp__.php');require('/opt/v/php/inc/kavo_suffix.php');chdir($tmp);"},
        {"/a'b\\c d/", "/q'/php/", "/q'/tmp/",
         "$tmp = getcwd();set_include_path('/a\\'b\\\\c d/');chdir('/a\\'b\\\\c d/');"
         "require('/q\\'/php/inc/kavo_prefix.php');$_MAIN['tmpdir'] = '/q\\'/tmp/';"
         "include('__temp__.php');require('/q\\'/php/inc/kavo_suffix.php');chdir($tmp);"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildBootstrap(c.runDir, c.phpDir, c.tmpDir), c.expected);
}

TEST(Bootstrap, InterpreterArgumentsNeedNoShell) {
    EXPECT_EQ(InterpreterArguments("/my dir/php/", "echo 1;"),
              (std::vector<std::string>{"/my dir/php/php", "-c", "/my dir/php/", "-r", "echo 1;"}));
}

bool ProcessExists(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

TEST(Supervisor, ReturnsTheChildsExitCodeAndPumpsWhileItRuns) {
    int pumps = 0;
    SupervisorHooks hooks{[&] { ++pumps; }, [] { return true; }};
    EXPECT_EQ(SuperviseChild({"/bin/sh", "-c", "exit 7"}, hooks), 7);
    EXPECT_EQ(SuperviseChild({"/bin/sh", "-c", "sleep 0.2; exit 3"}, hooks), 3);
    EXPECT_GE(pumps, 2);
}

TEST(Supervisor, AProgramThatDoesNotExistGivesMinusOneWithoutPumping) {
    int pumps = 0;
    SupervisorHooks hooks{[&] { ++pumps; }, [] { return true; }};
    EXPECT_EQ(SuperviseChild({"/no/such/program"}, hooks), -1);
    EXPECT_EQ(pumps, 0);
}

TEST(Supervisor, StandardStreamsAreTheNullDeviceAndNothingElseIsInherited) {
    const fs::path dir = velinto::test::FreshDirectory("velinto-sup");
    const std::string out = dir / "out";
    const std::string marker = dir / "leak-marker";
    const int leaked = ::open(marker.c_str(), O_CREAT | O_WRONLY, 0600);  // inheritable on purpose
    SupervisorHooks hooks{[] {}, [] { return true; }};
    const std::string list = velinto::test::kShellReadSystemPid + "; ls -l /proc/$p/fd > '" + out + "'";
    EXPECT_EQ(SuperviseChild({"/bin/sh", "-c", list}, hooks), 0);
    ::close(leaked);
    std::ifstream in(out);
    const std::string listing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* fd : {" 0 -> /dev/null", " 2 -> /dev/null"})  // 1 is the redirection
        EXPECT_NE(listing.find(fd), std::string::npos) << listing;
    EXPECT_EQ(listing.find("leak-marker"), std::string::npos) << listing;
    fs::remove_all(dir);
}

TEST(Supervisor, TheChildHasTheCallersEnvironmentWithTheIniScanTurnedOff) {
    ::setenv("PHP_INI_SCAN_DIR", "/etc/php/8.2/cli/conf.d", 1);
    ::setenv("VELINTO_TEST_KEPT", "kept value", 1);
    const fs::path dir = velinto::test::FreshDirectory("velinto-sup");
    const std::string out = dir / "out";
    SupervisorHooks hooks{[] {}, [] { return true; }};
    EXPECT_EQ(SuperviseChild({"/bin/sh", "-c", "env > '" + out + "'"}, hooks), 0);
    ::unsetenv("PHP_INI_SCAN_DIR");
    ::unsetenv("VELINTO_TEST_KEPT");
    std::ifstream in(out);
    std::vector<std::string> scans;
    bool kept = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("PHP_INI_SCAN_DIR=")) scans.push_back(line);
        kept |= line == "VELINTO_TEST_KEPT=kept value";
    }
    EXPECT_EQ(scans, std::vector<std::string>{"PHP_INI_SCAN_DIR="});
    EXPECT_TRUE(kept);
    fs::remove_all(dir);
}

// The child shares the caller's memory until its exec: it must start with no
// signal blocked and SIGPIPE at its default, while the caller keeps its own
// mask and handlers.
void CountSignal(int) {}

TEST(Supervisor, TheChildStartsWithDefaultSignalsAndTheCallerKeepsItsOwn) {
    const fs::path dir = velinto::test::FreshDirectory("velinto-sup");
    const std::string out = dir / "status";
    struct sigaction handler {
    }, oldUsr1{}, oldPipe{};
    handler.sa_handler = CountSignal;
    ::sigaction(SIGUSR1, &handler, &oldUsr1);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &oldPipe);
    sigset_t usr2, oldMask;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &usr2, &oldMask);

    SupervisorHooks hooks{[] {}, [] { return true; }};
    // cp leaves its signal state as it found it (a shell would reset its mask).
    EXPECT_EQ(SuperviseChild({"/bin/cp", "/proc/self/status", out}, hooks), 0);
    std::ifstream in(out);
    std::string line;
    unsigned long long blocked = ~0ULL, ignored = ~0ULL;
    while (std::getline(in, line)) {
        if (line.rfind("SigBlk:", 0) == 0) blocked = std::stoull(line.substr(7), nullptr, 16);
        if (line.rfind("SigIgn:", 0) == 0) ignored = std::stoull(line.substr(7), nullptr, 16);
    }
    EXPECT_EQ(blocked, 0u) << "the child's blocked signals";
    EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0u);

    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_TRUE(sigismember(&mask, SIGUSR2));
    EXPECT_FALSE(sigismember(&mask, SIGUSR1));
    struct sigaction now {};
    ::sigaction(SIGUSR1, nullptr, &now);
    EXPECT_EQ(now.sa_handler, &CountSignal);
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);

    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGUSR1, &oldUsr1, nullptr);
    ::sigaction(SIGPIPE, &oldPipe, nullptr);
    fs::remove_all(dir);
}

TEST(Supervisor, StopKillsTheWholeProcessGroupAndReapsTheChild) {
    const fs::path dir = velinto::test::FreshDirectory("velinto-sup");
    const std::string pid = dir / "pid";
    // The child starts a background program of its own, then never ends.
    const std::string script = "sh -c '" + velinto::test::kShellReadSystemPid + "; echo $p > \"" + pid +
                               "\"; exec sleep 1000' & "
                               "while :; do sleep 1; done";
    bool running = true;
    pid_t shell = 0, background = 0;
    SupervisorHooks hooks{[&] {
                              // Stop, pressed while it runs
                              if (std::ifstream(pid) >> background) running = false;
                          },
                          [&] { return running; }, [&](int started) { shell = started; }};
    EXPECT_EQ(SuperviseChild({"/bin/sh", "-c", script}, hooks), -1);
    ASSERT_GT(shell, 0);
    EXPECT_FALSE(ProcessExists(shell));  // reaped: not even a zombie is left
    ASSERT_GT(background, 0);
    EXPECT_TRUE(velinto::test::ProcessEnds(background));
    fs::remove_all(dir);
}

// The program may be killed outright, with no chance to end its runs: what a
// run started, also in a session of its own, must still go, ended by the
// kernel (left alone, it would sleep for a thousand seconds).
// Returns what is wrong, or nothing.
std::string KillTheProgramDuringARun(const fs::path& dir) {
    const std::string pid = dir / "pid";
    const std::string script = "setsid sh -c '" + velinto::test::kShellReadSystemPid + "; echo $p > \"" + pid +
                               "\"; exec sleep 1000' > /dev/null 2>&1 & while :; do sleep 1; done";
    const pid_t program = ::fork();
    if (program == 0) {
        SuperviseChild({"/bin/sh", "-c", script}, {[] {}, [] { return true; }});
        ::_exit(0);
    }
    pid_t escaped = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(std::ifstream(pid) >> escaped) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    if (escaped <= 0) return "the run never started its program";
    if (velinto::test::ProcessEnds(escaped)) return {};
    ::kill(escaped, SIGKILL);
    return "the program the run started outlived it";
}

TEST(Supervisor, KillingTheProgramEndsEveryProcessOfItsRun) {
    const fs::path dir = velinto::test::FreshDirectory("velinto-sup");
    EXPECT_EQ(KillTheProgramDuringARun(dir), "");
    // An ordinary user has the same protection where the kernel allows user
    // namespaces (CI runs as the superuser).
    fs::remove(dir / "pid");
    ::chmod(dir.c_str(), 0755);
    EXPECT_TRUE(velinto::test::Unprivileged(dir, [&] {
        // A program started by the user is dumpable; one that dropped the
        // superuser's rights without exec is not, and could not map its
        // user into a namespace.
        ::prctl(PR_SET_DUMPABLE, 1);
        return KillTheProgramDuringARun(dir).empty();
    }));
    fs::remove_all(dir);
}

TEST(Supervisor, MemoryTheChildStartedOnIsCleanAfterwards) {
    // The child starts on a stack of its own that is unmapped once it has
    // exec'd; memory mapped afterwards, likely at the same place, must be usable.
    SupervisorHooks hooks{[] {}, [] { return true; }};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(SuperviseChild({"/bin/true"}, hooks), 0);
        for (size_t size : {size_t{4096}, size_t{64 * 1024}}) {
            void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            ASSERT_NE(memory, MAP_FAILED);
            std::memset(memory, 0x5a, size);
            ::munmap(memory, size);
        }
    }
}

}  // namespace
