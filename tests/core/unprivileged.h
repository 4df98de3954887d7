#pragma once
// Runs a check without privileges when the tests run as the superuser, whom
// file permissions do not bind (CI runs as root).
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace velinto::test {

// Runs `check` in a child process as "nobody" when this process is the
// superuser, after giving `dir` and its entries to that user; otherwise runs it
// here. Returns the check's verdict.
inline bool Unprivileged(const std::filesystem::path& dir, const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const uid_t nobody = 65534;
    if (::chown(dir.c_str(), nobody, nobody) != 0) return false;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (::lchown(entry.path().c_str(), nobody, nobody) != 0) return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = ::setgid(nobody) == 0 && ::setuid(nobody) == 0 && check();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace velinto::test
