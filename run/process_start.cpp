#include "run/process_start.h"

#include <fcntl.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace velinto {

namespace {

constexpr size_t kChildStackSize = 64 * 1024;

// What the child reads: the caller's start and what StartProcess made for it.
struct ChildData {
    const ProcessStart* start;
    int devNull;
    int errorPipe;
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

VELINTO_CHILD_CODE [[noreturn]] void Fail(int errorPipe) {
    const int code = errno;
    ::syscall(SYS_write, errorPipe, &code, sizeof code);
    ::syscall(SYS_exit_group, 127);
    __builtin_unreachable();
}

VELINTO_CHILD_CODE int StartChild(void* data) {
    const ChildData& child = *static_cast<const ChildData*>(data);
    const ProcessStart& start = *child.start;
    // In a user namespace of its own the child is still this user (and group),
    // as long as it maps them to themselves before anything else.
    if (start.uidMap &&
        !(WriteProcFile("/proc/self/setgroups", "deny") && WriteProcFile("/proc/self/gid_map", start.gidMap) &&
          WriteProcFile("/proc/self/uid_map", start.uidMap)))
        Fail(child.errorPipe);
    if (start.args == nullptr) ::syscall(SYS_exit_group, 0);
    if (start.ownSession)
        ::syscall(SYS_setsid);
    else if (start.ownGroup)
        ::syscall(SYS_setpgid, 0, 0);
    if (start.deathSignal != 0) ::syscall(SYS_prctl, PR_SET_PDEATHSIG, start.deathSignal, 0, 0, 0);
    if (start.parent != 0) {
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
    }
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
    for (int fd = 0; fd < 3; ++fd)
        ::syscall(SYS_dup3, start.streams[fd] >= 0 ? start.streams[fd] : child.devNull, fd, 0);
    // Nothing of ours leaks into the program: every other descriptor closes on exec.
    ::syscall(SYS_close_range, 3, ~0U, CLOSE_RANGE_CLOEXEC);
    if (start.keptFd >= 0) {
        const bool same = start.keptFd == start.keptAs;
        if ((same ? ::syscall(SYS_fcntl, start.keptFd, F_SETFD, 0)
                  : ::syscall(SYS_dup3, start.keptFd, start.keptAs, 0)) < 0)
            Fail(child.errorPipe);
    }
    for (int i = 0; i < start.limitCount; ++i) {
        const struct rlimit limit { start.limits[i].value, start.limits[i].value };
        if (::syscall(SYS_prlimit64, 0, start.limits[i].resource, &limit, nullptr) != 0) Fail(child.errorPipe);
    }
    if (start.filter != nullptr && ::syscall(SYS_prctl, PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, start.filter);
    ::syscall(SYS_execve, start.args[0], start.args, start.environment);
    Fail(child.errorPipe);  // only reached when exec failed
}

// Clones the child without copying this process's memory.
pid_t Clone(ChildData& child, int cloneFlags) {
    void* stack =
        ::mmap(nullptr, kChildStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return -1;
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const int savedErrno = errno;
    const pid_t pid = ::clone(StartChild, static_cast<char*>(stack) + kChildStackSize,
                              CLONE_VM | CLONE_VFORK | SIGCHLD | cloneFlags, &child);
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

void Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

int OwnProcessFd() {
    return static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
}

pid_t StartProcess(const ProcessStart& start, int cloneFlags) {
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) return -1;
    const bool needsNull =
        start.args != nullptr && (start.streams[0] < 0 || start.streams[1] < 0 || start.streams[2] < 0);
    const int devNull = needsNull ? ::open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
    if (needsNull && devNull < 0) {
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return -1;
    }
    ChildData child{&start, devNull, errorPipe[1]};
    const pid_t pid = Clone(child, cloneFlags);
    const int cloneErrno = errno;
    ::close(errorPipe[1]);
    if (devNull >= 0) ::close(devNull);
    if (pid < 0) {
        ::close(errorPipe[0]);
        errno = cloneErrno;
        return -1;
    }
    // Also here, whatever runs first (a session's leader has its group already).
    if (start.ownGroup && !start.ownSession && start.args != nullptr) ::setpgid(pid, pid);
    // The pipe closes on a successful exec; an errno arrives when the set-up or exec failed.
    int childError = 0;
    ssize_t got;
    while ((got = ::read(errorPipe[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    if (got > 0 && start.args != nullptr) {
        Reap(pid);
        errno = childError;
        return -1;
    }
    errno = cloneErrno;
    return pid;
}

}  // namespace velinto
