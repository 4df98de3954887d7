#include "run/sandbox.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace velinto {

namespace {

// Where Debian installs bubblewrap; the program reads no search path.
const std::string& BubblewrapPath() {
    static const std::string path = [] {
        for (const char* candidate : {"/usr/bin/bwrap", "/bin/bwrap"})
            if (::access(candidate, X_OK) == 0) return std::string(candidate);
        return std::string();
    }();
    return path;
}

// Runs the arguments with every standard stream on /dev/null and tells
// whether the program ended by itself with exit code 0.
bool RunsCleanly(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd) ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    // A process group of its own: bubblewrap's inner process may outlive its
    // first one for a moment and come back to this process when it is a
    // subreaper; it is then reaped with the group.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    if (rc != 0) return false;
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    int other = 0;
    while (::waitpid(-pid, &other, 0) > 0 || errno == EINTR) {
    }
    return got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool SandboxAvailable() {
    static const bool available =
        !BubblewrapPath().empty() && RunsCleanly(SandboxedArguments(SandboxKind::ReadOnly, {"/bin/true"}));
    return available;
}

std::vector<std::string> SandboxedArguments(SandboxKind kind, const std::vector<std::string>& interpreterArgs,
                                            const std::string& writableDir) {
    return SandboxedArguments(kind, interpreterArgs, SandboxView{writableDir, {}, {}});
}

std::vector<std::string> SandboxedArguments(SandboxKind kind, const std::vector<std::string>& interpreterArgs,
                                            const SandboxView& view) {
    std::vector<std::string> args{BubblewrapPath().empty() ? std::string("bwrap") : BubblewrapPath()};
    if (kind == SandboxKind::ReadOnly) {
        // Binds apply in order: the whole tree read-only, then the fresh
        // /dev and /proc of the sandbox, the script's folder read-only, the
        // one writable folder, and last the files of the script's folder
        // that stay out of sight, each under an empty file.
        args.insert(args.end(), {"--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc"});
        if (!view.readable.empty()) args.insert(args.end(), {"--ro-bind", view.readable, view.readable});
        if (!view.writable.empty()) args.insert(args.end(), {"--bind", view.writable, view.writable});
        for (const std::string& file : view.hidden) args.insert(args.end(), {"--ro-bind", "/dev/null", file});
        args.insert(args.end(), {"--unshare-net", "--cap-drop", "ALL"});
    } else {
        args.insert(args.end(), {"--dev-bind", "/", "/"});
    }
    // --die-with-parent: the sandbox ends when the program dies, even by kill -9.
    args.insert(args.end(), {"--unshare-pid", "--die-with-parent", "--"});
    args.insert(args.end(), interpreterArgs.begin(), interpreterArgs.end());
    return args;
}

}  // namespace velinto
