#include "run/supervisor.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "run/code_cache.h"
#include "run/process_start.h"
#include "run/run_processes.h"
#include "run/seccomp_filter.h"

namespace velinto {

namespace {

constexpr int kPollIntervalMs = 50;

// Whether the environment entry `entry` sets the variable that `assignment` ("NAME=...") sets.
bool SameVariable(const char* entry, const std::string& assignment) {
    const size_t nameEnd = assignment.find('=');
    return nameEnd != std::string::npos && std::strncmp(entry, assignment.c_str(), nameEnd + 1) == 0;
}

// How the child is kept apart: a PID namespace of its own, so that the kernel
// ends everything the run started when its first process ends, even when this
// program is killed; with a user namespace where this process lacks the
// privilege for a PID namespace alone.
struct Isolation {
    int flags = 0;  // extra clone flags
    std::string uidMap, gidMap;
};

int ReapExitCode(pid_t pid);

// The filter that keeps the child's death signal (the child's PID namespace
// hangs on it): made once, null where libseccomp cannot make it.
const sock_fprog* DeathSignalFilter() {
    static const sock_fprog program = [] {
        const std::string& bytes = DeathSignalProgram();
        return sock_fprog{static_cast<unsigned short>(bytes.size() / sizeof(sock_filter)),
                          reinterpret_cast<sock_filter*>(const_cast<char*>(bytes.data()))};
    }();
    return program.len > 0 ? &program : nullptr;
}

// Tries the isolation with a child that only sets itself up and ends.
bool IsolationWorks(const Isolation& isolation) {
    ProcessStart probe;
    if (!isolation.uidMap.empty()) {
        probe.uidMap = isolation.uidMap.c_str();
        probe.gidMap = isolation.gidMap.c_str();
    }
    const pid_t pid = StartProcess(probe, isolation.flags);
    return pid > 0 && ReapExitCode(pid) == 0;
}

// The strongest isolation the kernel grants here, found once per user: a
// PID namespace alone for the superuser, with a user namespace for anyone
// else (where the system allows unprivileged ones), or none, as a plain child.
const Isolation& ChildIsolation() {
    static Isolation isolation;
    static uid_t foundFor = static_cast<uid_t>(-1);
    if (foundFor == ::geteuid()) return isolation;
    foundFor = ::geteuid();
    const std::string uidMap = std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1";
    const std::string gidMap = std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1";
    isolation = Isolation{};
    for (const Isolation& candidate :
         {Isolation{CLONE_NEWPID, {}, {}}, Isolation{CLONE_NEWUSER | CLONE_NEWPID, uidMap, gidMap}})
        if (IsolationWorks(candidate)) {
            isolation = candidate;
            break;
        }
    return isolation;
}

int ReapExitCode(pid_t pid) {
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (got != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

bool ChildEnded(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR;  // a wait that fails counts as the child's end
    return info.si_pid != 0;
}

}  // namespace

std::vector<char*> ChildEnvironment(const std::vector<std::string>& extra) {
    static const std::string kNoScan = "PHP_INI_SCAN_DIR=";
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // The compiled runtime's folder comes from the run's own variables only.
        bool replaced = SameVariable(*e, kNoScan) || IsCodeCacheVariable(*e);
        for (const auto& assignment : extra) replaced = replaced || SameVariable(*e, assignment);
        if (!replaced) env.push_back(*e);
    }
    for (const auto& assignment : extra)
        if (assignment.find('=') != std::string::npos) env.push_back(const_cast<char*>(assignment.c_str()));
    env.push_back(const_cast<char*>(kNoScan.c_str()));
    env.push_back(nullptr);
    return env;
}

int SuperviseChild(const std::vector<std::string>& argv, const SupervisorHooks& hooks,
                   const std::vector<std::string>& environment) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const std::vector<char*> childEnvironment = ChildEnvironment(environment);
    BecomeSubreaper();
    const Isolation& isolation = ChildIsolation();
    const int parentFd = OwnProcessFd();
    ProcessStart start;
    start.args = args.data();
    start.environment = childEnvironment.data();
    start.deathSignal = SIGKILL;
    start.filter = DeathSignalFilter();
    start.parent = ::getpid();
    start.parentFd = parentFd;
    start.keptFd = hooks.keptFd;
    start.keptAs = hooks.keptAs;
    if (!isolation.uidMap.empty()) {
        start.uidMap = isolation.uidMap.c_str();
        start.gidMap = isolation.gidMap.c_str();
    }
    const pid_t pid = StartProcess(start, isolation.flags);
    if (parentFd >= 0) ::close(parentFd);
    if (pid < 0) return -1;

    if (hooks.started) hooks.started(pid);
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool stopped = false;
    for (;;) {
        if (ChildEnded(pid)) break;
        if (hooks.pumpMessages) hooks.pumpMessages();
        if (hooks.running && !hooks.running()) {
            stopped = true;
            break;
        }
        struct pollfd wake {
            pidFd, POLLIN, 0
        };
        ::poll(&wake, pidFd >= 0 ? 1 : 0, kPollIntervalMs);
    }

    int result = -1;
    // Programs the script left running in the background go too, also those
    // that left the process group; the group is killed while its leader is
    // still unreaped, so its number cannot have been given to anyone else.
    EndRunProcesses(pid);
    if (stopped)
        ReapExitCode(pid);
    else
        result = ReapExitCode(pid);
    if (pidFd >= 0) ::close(pidFd);
    return result;
}

}  // namespace velinto
