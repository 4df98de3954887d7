// Waiting for a sandbox a test started with StartSandboxed(), with a deadline.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace velinto::test {

// Waits for the sandbox `pid` (the leader of its process group) to end,
// killing its group after `patienceMs`, and reaps the group. Returns its exit
// code, 128 + the signal that ended it, or -1 when it did not start.
inline int WaitForSandboxed(pid_t pid, int patienceMs = 30000) {
    if (pid <= 0) return -1;
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd ended{pidFd, POLLIN, 0};
    if (pidFd < 0 || ::poll(&ended, 1, patienceMs) <= 0) ::kill(-pid, SIGKILL);
    if (pidFd >= 0) ::close(pidFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::kill(-pid, SIGKILL);  // what came back to this process, when it is a subreaper
    int other = 0;
    while (::waitpid(-pid, &other, 0) > 0 || errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace velinto::test
