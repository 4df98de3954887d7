#include "run/supervisor.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "run/run_processes.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace velinto {

namespace {

constexpr int kPollIntervalMs = 50;

constexpr size_t kChildStackSize = 64 * 1024;

struct ChildStart {
    char* const* args;  // null: only set up and end (the namespace probe)
    char* const* environment;
    int devNull;
    int errorPipe;
    pid_t parent;
    int parentFd;        // a process descriptor of this process, or -1
    const char* uidMap;  // set in a user namespace of the child's own:
    const char* gidMap;  // the one-line maps of its own user and group
};

// The kernel's own sigaction record (the C library's differs from it).
struct KernelSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    uint64_t mask;
};

#if defined(__SANITIZE_ADDRESS__)
#define VELINTO_CHILD_CODE __attribute__((no_sanitize("address", "undefined")))
#else
#define VELINTO_CHILD_CODE __attribute__((no_sanitize("undefined")))
#endif

// Runs in the child until exec. The child shares this process's memory (the
// parent waits, suspended, until the exec or the child's end), so it touches
// nothing of ours and calls the kernel directly, past the C library's and the
// sanitizers' wrappers. Every signal stays blocked, as the parent left them,
// until the inherited handlers are back to the defaults.
VELINTO_CHILD_CODE bool WriteProcFile(const char* path, const char* text) {
    const long fd = ::syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t length = 0;
    while (text[length] != '\0') ++length;
    const bool ok = ::syscall(SYS_write, fd, text, length) == static_cast<long>(length);
    ::syscall(SYS_close, fd);
    return ok;
}

VELINTO_CHILD_CODE int StartChild(void* data) {
    const ChildStart& start = *static_cast<const ChildStart*>(data);
    // In a user namespace of its own the child is still this user (and group),
    // as long as it maps them to themselves before anything else.
    if (start.uidMap &&
        !(WriteProcFile("/proc/self/setgroups", "deny") && WriteProcFile("/proc/self/gid_map", start.gidMap) &&
          WriteProcFile("/proc/self/uid_map", start.uidMap))) {
        const int code = errno;
        ::syscall(SYS_write, start.errorPipe, &code, sizeof code);
        ::syscall(SYS_exit_group, 127);
    }
    if (start.args == nullptr) ::syscall(SYS_exit_group, 0);
    ::syscall(SYS_setpgid, 0, 0);
    ::syscall(SYS_prctl, PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    // The program may have died before the death signal was asked for. In a
    // PID namespace of its own the parent's number reads as 0: there the
    // parent's process descriptor, readable once it has ended, tells.
    struct pollfd parentEnded {
        start.parentFd, POLLIN, 0
    };
    const struct timespec now {};
    const long parent = ::syscall(SYS_getppid);
    if ((parent != 0 && parent != start.parent) ||
        (start.parentFd >= 0 && ::syscall(SYS_ppoll, &parentEnded, 1, &now, nullptr, 0) > 0))
        ::syscall(SYS_exit_group, 127);  // the program died first
    for (int sig = 1; sig < 65; ++sig) {
        KernelSigaction action{};
        if (sig == SIGKILL || sig == SIGSTOP ||
            ::syscall(SYS_rt_sigaction, sig, nullptr, &action, sizeof action.mask) != 0)
            continue;
        const bool caught = action.handler != SIG_DFL && action.handler != SIG_IGN;
        if (caught || sig == SIGPIPE) {
            KernelSigaction reset{};
            reset.handler = SIG_DFL;
            ::syscall(SYS_rt_sigaction, sig, &reset, nullptr, sizeof reset.mask);
        }
    }
    const uint64_t none = 0;
    ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
    for (int fd = 0; fd < 3; ++fd) ::syscall(SYS_dup3, start.devNull, fd, 0);
    // Nothing of ours leaks into the interpreter: every other descriptor closes on exec.
    ::syscall(SYS_close_range, 3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::syscall(SYS_execve, start.args[0], start.args, start.environment);
    const int code = errno;  // only reached when exec failed
    ::syscall(SYS_write, start.errorPipe, &code, sizeof code);
    ::syscall(SYS_exit_group, 127);
    return 127;
}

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

// A process descriptor of this process, for the child's check that its
// parent is still alive; -1 where the kernel has none.
int OwnProcessFd() {
    return static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
}

// Starts the child the way posix_spawn does: without copying this process's
// memory (a fork of a large window process costs milliseconds per run).
pid_t Spawn(const ChildStart& start, int cloneFlags) {
    void* stack =
        ::mmap(nullptr, kChildStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return -1;
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const int savedErrno = errno;
    const pid_t pid = ::clone(StartChild, static_cast<char*>(stack) + kChildStackSize,
                              CLONE_VM | CLONE_VFORK | SIGCHLD | cloneFlags, const_cast<ChildStart*>(&start));
    const int cloneErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The child's frames never returned: clear what the sanitizer noted about them.
    __asan_unpoison_memory_region(stack, kChildStackSize);
#endif
    ::munmap(stack, kChildStackSize);
    errno = pid < 0 ? cloneErrno : savedErrno;  // the child may have written errno
    return pid;
}

int ReapExitCode(pid_t pid);

// Tries the isolation with a child that only sets itself up and ends.
bool IsolationWorks(const Isolation& isolation) {
    ChildStart probe{nullptr, nullptr, -1, -1, ::getpid(), -1, nullptr, nullptr};
    if (!isolation.uidMap.empty()) {
        probe.uidMap = isolation.uidMap.c_str();
        probe.gidMap = isolation.gidMap.c_str();
    }
    const pid_t pid = Spawn(probe, isolation.flags);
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
        bool replaced = SameVariable(*e, kNoScan);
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

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return -1;
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0) {
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return -1;
    }
    const std::vector<char*> childEnvironment = ChildEnvironment(environment);
    BecomeSubreaper();
    const Isolation& isolation = ChildIsolation();
    const int parentFd = OwnProcessFd();
    ChildStart start{args.data(), childEnvironment.data(), devNull, errorPipe[1], ::getpid(), parentFd, nullptr,
                     nullptr};
    if (!isolation.uidMap.empty()) {
        start.uidMap = isolation.uidMap.c_str();
        start.gidMap = isolation.gidMap.c_str();
    }
    const pid_t pid = Spawn(start, isolation.flags);
    if (parentFd >= 0) ::close(parentFd);
    ::close(errorPipe[1]);
    ::close(devNull);
    if (pid < 0) {
        ::close(errorPipe[0]);
        return -1;
    }
    ::setpgid(pid, pid);  // also here, so the group exists whatever runs first

    // The pipe closes on a successful exec; an errno arrives when exec failed.
    int execError = 0;
    ssize_t got;
    while ((got = ::read(errorPipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    if (got > 0) {
        ReapExitCode(pid);
        return -1;
    }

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
