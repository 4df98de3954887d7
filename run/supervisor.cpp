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

namespace velinto {

namespace {

constexpr int kPollIntervalMs = 50;

constexpr size_t kChildStackSize = 64 * 1024;

struct ChildStart {
    char* const* args;
    int devNull;
    int errorPipe;
    pid_t parent;
};

// Runs in the child until exec. The child shares this process's memory (the
// parent waits, suspended, until the exec or the child's end), so it touches
// nothing of ours: only system calls, with every signal blocked by the parent
// until the handlers it inherited are back to the defaults.
int StartChild(void* data) {
    const ChildStart& start = *static_cast<const ChildStart*>(data);
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != start.parent) ::_exit(127);  // the program died before we got here
    struct sigaction action {};
    for (int sig = 1; sig < NSIG; ++sig) {
        if (::sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN) {
            action.sa_handler = SIG_DFL;
            ::sigaction(sig, &action, nullptr);
        }
    }
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(start.devNull, 0);
    ::dup2(start.devNull, 1);
    ::dup2(start.devNull, 2);
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);  // nothing of ours leaks into the interpreter
    ::execv(start.args[0], start.args);
    const int error = errno;
    (void)!::write(start.errorPipe, &error, sizeof error);
    ::_exit(127);
}

// Starts the child the way posix_spawn does: without copying this process's
// memory (a fork of a large window process costs milliseconds per run).
pid_t Spawn(char* const* args, int devNull, int errorPipe) {
    void* stack =
        ::mmap(nullptr, kChildStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return -1;
    ChildStart start{args, devNull, errorPipe, ::getpid()};
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const int savedErrno = errno;
    const pid_t pid =
        ::clone(StartChild, static_cast<char*>(stack) + kChildStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    const int cloneErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::munmap(stack, kChildStackSize);
    errno = pid < 0 ? cloneErrno : savedErrno;  // the child may have written errno
    return pid;
}

int ReapExitCode(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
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

int SuperviseChild(const std::vector<std::string>& argv, const SupervisorHooks& hooks) {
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
    const pid_t pid = Spawn(args.data(), devNull, errorPipe[1]);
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
    if (stopped) {
        ::kill(-pid, SIGKILL);
        ReapExitCode(pid);
    } else {
        result = ReapExitCode(pid);
        ::kill(-pid, SIGKILL);  // programs the script left running in the background
    }
    if (pidFd >= 0) ::close(pidFd);
    return result;
}

}  // namespace velinto
