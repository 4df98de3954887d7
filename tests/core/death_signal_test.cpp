// A supervised run's first process holds its PID namespace and dies with the
// program by its death signal: a script with native code that clears or
// changes that signal, or its user (which clears it too), still dies with
// the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "run/supervisor.h"
#include "tests/core/runtime_fixture.h"
#include "tests/core/unprivileged.h"
#include "tests/support/fresh_directory.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;

namespace {

// Starts a program that supervises the interpreter on `code`, which writes
// its number to `dir`/pid first; kills the program once it has; tells what
// is wrong, or nothing.
std::string KillTheProgramWhileTheRunTries(const fs::path& dir, const std::string& code) {
    const std::string pid = dir / "pid";
    const std::string php = "file_put_contents('" + pid + "', " + velinto::test::kPhpSystemPid + ");" + code +
                            "file_put_contents('" + (dir / "tried").string() + "', 'yes');sleep(1000);";
    const pid_t program = ::fork();
    if (program == 0) {
        velinto::SuperviseChild({velinto::test::kPhpDir + "php", "-c", velinto::test::kPhpDir, "-r", php},
                                {[] {}, [] { return true; }});
        ::_exit(0);
    }
    pid_t run = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(dir / "tried") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream(pid) >> run;
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    if (run <= 0 || !fs::exists(dir / "tried")) return "the run never got to try";
    if (velinto::test::ProcessEnds(run, std::chrono::seconds(2))) return {};
    ::kill(run, SIGKILL);
    return "the run outlived the program";
}

TEST(DeathSignal, ARunThatClearsItsDeathSignalStillDiesWithTheProgram) {
    const std::string libc =
        "$c = FFI::cdef('int prctl(int o, unsigned long a, unsigned long b, unsigned long c, unsigned long d);"
        " int setresuid(unsigned r, unsigned e, unsigned s); int setgroups(unsigned long n, const void *l);',"
        " 'libc.so.6');";
    struct Case {
        const char* what;
        std::string code;
    };
    const Case cases[] = {
        {"clears it", libc + "$c->prctl(1, 0, 0, 0, 0);"},
        {"makes it a signal that does nothing", libc + "$c->prctl(1, 28, 0, 0, 0);"},
        {"changes its user", libc + "$c->setgroups(0, null);$c->setresuid(65534, 65534, 65534);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = velinto::test::FreshDirectory("velinto-death");
        ::chmod(dir.c_str(), 0777);
        EXPECT_EQ(KillTheProgramWhileTheRunTries(dir, c.code), "");
        fs::remove(dir / "pid");
        fs::remove(dir / "tried");
        EXPECT_TRUE(velinto::test::Unprivileged(dir, [&] {
            ::prctl(PR_SET_DUMPABLE, 1);  // as a program the user started
            return KillTheProgramWhileTheRunTries(dir, c.code).empty();
        }));
        fs::remove_all(dir);
    }
}

}  // namespace
