// The cost of the sandbox's walls: one run of the interpreter on the live
// run's bootstrap of an empty script, started as the program starts its own
// runs, waited for and reaped; wall time and CPU time (this process's and
// the children's together) per run. `walls` starts it with every wall
// (SandboxedArguments, StartSandboxed); `plain` with the options the
// sandbox had before them (the whole tree read-only, one writable folder, no
// network, no capabilities, a PID namespace). `print` writes the walls'
// options for /bin/true (one a line, for bench/sandbox_walls.sh) and the
// filter's program to FILTER. Usage:
//   sandboxed_start RUNS walls|plain PHP_DIR
//   sandboxed_start print FILTER WRITABLE_DIR
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/cpu_time.h"
#include "run/bootstrap.h"
#include "run/group_spawn.h"
#include "run/live_run.h"
#include "run/run_files.h"
#include "run/sandbox.h"
#include "run/seccomp_filter.h"

namespace {

bool RunOnce(const std::vector<std::string>& args, bool walls) {
    const pid_t pid = walls ? velinto::StartSandboxed(args) : velinto::SpawnInOwnGroup(args, {});
    if (pid <= 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::kill(-pid, SIGKILL);
    int other = 0;
    while (::waitpid(-pid, &other, 0) > 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "print") == 0) {
        std::ofstream(argv[2], std::ios::binary) << velinto::SeccompProgram();
        const auto args = velinto::SandboxedArguments({"/bin/true"}, {argv[3], {}, {}});
        for (size_t i = 1; i + 1 < args.size(); ++i) std::printf("%s\n", args[i].c_str());
        return 0;
    }
    if (argc != 4 || (std::strcmp(argv[2], "walls") != 0 && std::strcmp(argv[2], "plain") != 0)) {
        std::fprintf(stderr, "usage: %s RUNS walls|plain PHP_DIR\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    // What bubblewrap's first process leaves comes back here to be reaped,
    // so that its CPU time is counted too.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    const bool walls = std::strcmp(argv[2], "walls") == 0;
    std::string phpDir = argv[3];
    if (phpDir.back() != '/') phpDir += '/';
    std::string pattern = (std::filesystem::temp_directory_path() / "velinto-sandboxed-start-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    velinto::LiveFiles files;
    files.dir = std::string(pattern) + "/";
    files.workDir = files.dir;
    files.phpDir = phpDir;
    std::ofstream(files.dir + velinto::kTempScriptName) << "<?php\n";
    const std::vector<std::string> interpreter = velinto::InterpreterArguments(phpDir, velinto::LiveBootstrap(files));
    std::vector<std::string> args;
    if (walls) {
        if (!velinto::SandboxAvailable()) return 1;
        args = velinto::SandboxedArguments(interpreter, {files.dir, {}, {}});
    } else {
        args = {"/usr/bin/bwrap",
                "--ro-bind",
                "/",
                "/",
                "--dev",
                "/dev",
                "--proc",
                "/proc",
                "--bind",
                files.dir,
                files.dir,
                "--unshare-net",
                "--cap-drop",
                "ALL",
                "--unshare-pid",
                "--die-with-parent",
                "--"};
        args.insert(args.end(), interpreter.begin(), interpreter.end());
    }
    RunOnce(args, walls);  // the first run warms the caches
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        if (!RunOnce(args, walls)) {
            std::fprintf(stderr, "the run failed\n");
            std::ifstream log(files.dir + "err.log");
            std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
            return 1;
        }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %.2f ms wall, %.2f ms CPU per run\n", argv[2], wall / runs, (CpuMs() - cpu) / runs);
    std::filesystem::remove_all(pattern);
}
