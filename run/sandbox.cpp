#include "run/sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/trailing_slashes.h"
#include "run/group_spawn.h"
#include "run/seccomp_filter.h"

namespace velinto {

namespace {

// Below /etc, the depth and the number of entries looked at for what is not
// for everyone to read; a system has far fewer.
constexpr int kEtcDepth = 8;
constexpr int kEtcMostEntries = 50000;

// The top-level links into /usr of a merged /usr (folders elsewhere).
constexpr const char* kSystemTops[] = {"/bin", "/sbin", "/lib", "/lib64", "/lib32", "/libx32"};

// Where Debian installs bubblewrap; the program reads no search path.
const std::string& BubblewrapPath() {
    static const std::string path = [] {
        for (const char* candidate : {"/usr/bin/bwrap", "/bin/bwrap"})
            if (::access(candidate, X_OK) == 0) return std::string(candidate);
        return std::string();
    }();
    return path;
}

// Whether this bubblewrap can keep the run from making user namespaces of
// its own (the filter refuses them anyway); SandboxAvailable() finds out.
bool disableUserNamespaces = true;

std::string Tmpfs() {
    return std::to_string(kSandboxTmpfsSize);
}

// Covers what `path` names with nothing readable: a file with the null
// device, which a bind without devices does not open; a folder with an empty,
// read-only one.
void Cover(std::vector<std::string>& args, const std::string& path, bool folder) {
    if (folder)
        args.insert(args.end(), {"--perms", "0555", "--size", "4096", "--tmpfs", path, "--remount-ro", path});
    else
        args.insert(args.end(), {"--ro-bind", "/dev/null", path});
}

// The entries below `dir` that not everyone may read (as the superuser, the
// sandbox could read them: it keeps its user, losing only its capabilities).
// A folder that not everyone may enter is covered whole.
void FindSecrets(const std::string& dir, int depth, int& budget, std::vector<std::string>& args) {
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || --budget < 0) continue;
        const std::string path = dir + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        const bool folder = S_ISDIR(st.st_mode);
        const bool forAll = (st.st_mode & S_IROTH) && (!folder || (st.st_mode & S_IXOTH));
        const bool named = dir == "/etc" && (name == "shadow" || name == "gshadow" || name == "shadow-" ||
                                             name == "gshadow-" || name == "sudoers");
        if (!forAll || named)
            Cover(args, path, folder);
        else if (folder && depth > 0)
            FindSecrets(path, depth - 1, budget, args);
    }
    ::closedir(listing);
}

// The system's part of the view, found once: /usr, the top-level links into
// it (or the folders themselves on a system without a merged /usr), /etc
// with its secrets covered, the fonts' cache.
const std::vector<std::string>& SystemView() {
    static const std::vector<std::string> args = [] {
        std::vector<std::string> out{"--ro-bind", "/usr", "/usr"};
        for (const char* top : kSystemTops) {
            struct stat st;
            if (::lstat(top, &st) != 0) continue;
            if (S_ISLNK(st.st_mode)) {
                char target[4096];
                const ssize_t length = ::readlink(top, target, sizeof target - 1);
                if (length > 0) out.insert(out.end(), {"--symlink", std::string(target, length), top});
            } else if (S_ISDIR(st.st_mode)) {
                out.insert(out.end(), {"--ro-bind", top, top});
            }
        }
        out.insert(out.end(), {"--ro-bind", "/etc", "/etc"});
        int budget = kEtcMostEntries;
        FindSecrets("/etc", kEtcDepth, budget, out);
        out.insert(out.end(), {"--ro-bind-try", "/var/cache/fontconfig", "/var/cache/fontconfig"});
        return out;
    }();
    return args;
}

// Whether the folder holds a home (or is one): showing it would show the
// user's own files, keys and settings, so a script saved there finds its
// folder empty in the sandbox.
bool HoldsAHome(const std::string& folder) {
    const std::string dir = WithoutTrailingSlashes(folder) + "/";
    if (dir == "/") return true;
    const char* home = std::getenv("HOME");
    for (const std::string& place : {std::string(home ? home : ""), std::string("/home"), std::string("/root")}) {
        if (place.empty()) continue;
        const std::string own = WithoutTrailingSlashes(place) + "/";
        if (own.starts_with(dir)) return true;
    }
    return false;
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Whether the system's part of the view holds the path already.
bool InSystemView(const std::string& path) {
    for (const std::string place : {"/usr", "/etc"})
        if (path == place || path.starts_with(place + "/")) return true;
    for (const std::string place : kSystemTops)
        if (path == place || path.starts_with(place + "/")) return true;
    return false;
}

// A folder, or a link to one: an installation may link its php/ folder.
bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder holding the interpreter's arguments' program (the program's
// php/ folder), which may be anywhere, a home too.
std::string ProgramFolder(const std::vector<std::string>& interpreterArgs) {
    if (interpreterArgs.empty()) return {};
    const std::string& program = interpreterArgs.front();
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos || slash == 0) return {};
    return program.substr(0, slash);
}

// Runs the sandbox's arguments with every standard stream on /dev/null and
// tells whether the program ended by itself with exit code 0.
bool RunsCleanly(const std::vector<std::string>& argv) {
    const pid_t pid = StartSandboxed(argv);
    if (pid <= 0) return false;
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // bubblewrap's inner process may outlive its first one for a moment and
    // come back to this process when it is a subreaper; it is reaped with the group.
    int other = 0;
    while (::waitpid(-pid, &other, 0) > 0 || errno == EINTR) {
    }
    return got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool SandboxAvailable() {
    static const bool available = [] {
        if (BubblewrapPath().empty() || SeccompProgram().empty()) return false;
        if (RunsCleanly(SandboxedArguments({"/bin/true"}))) return true;
        disableUserNamespaces = false;  // an older bubblewrap: the filter alone refuses them
        return RunsCleanly(SandboxedArguments({"/bin/true"}));
    }();
    return available;
}

std::vector<std::string> SandboxedArguments(const std::vector<std::string>& interpreterArgs, const SandboxView& view) {
    std::vector<std::string> args{BubblewrapPath().empty() ? std::string("bwrap") : BubblewrapPath()};
    // Mounts apply in order: the system, the private places, then the
    // user's folders over them (they may lie in /tmp).
    const std::vector<std::string>& system = SystemView();
    args.insert(args.end(), system.begin(), system.end());
    // The sandbox's first process, bubblewrap's own, which the whole sandbox
    // hangs on, keeps its memory to itself: the filter refuses ptrace, and
    // the files of its memory open nothing.
    args.insert(args.end(), {"--dev", "/dev", "--proc", "/proc", "--ro-bind", "/dev/null", "/proc/1/mem", "--ro-bind",
                             "/dev/null", "/proc/1/task/1/mem"});
    for (const char* place : {"/tmp", "/var/tmp", "/run", "/dev/shm"})
        args.insert(args.end(), {"--size", Tmpfs(), "--tmpfs", place});
    // The session's own sockets (D-Bus, the display, agents) live there.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' && Exists(runtime))
        args.insert(args.end(), {"--size", Tmpfs(), "--tmpfs", runtime});
    // The script's folder first: the program's folder or the run's may lie inside it.
    const std::string readable = WithoutTrailingSlashes(view.readable);
    if (!view.readable.empty() && readable != "/" && IsFolder(readable)) {
        if (HoldsAHome(readable)) {
            Cover(args, readable, true);  // the working directory, empty
        } else {
            args.insert(args.end(), {"--ro-bind", readable, readable});
            for (const std::string& file : view.hidden)
                if (Exists(file)) Cover(args, file, false);
        }
    }
    const std::string program = ProgramFolder(interpreterArgs);
    if (program.starts_with("/") && !InSystemView(program) && IsFolder(program))
        args.insert(args.end(), {"--ro-bind", program, program});
    const std::string writable = WithoutTrailingSlashes(view.writable);
    if (!view.writable.empty()) args.insert(args.end(), {"--bind", writable, writable, "--chdir", writable});
    args.insert(args.end(),
                {"--clearenv", "--setenv", "PATH", "/usr/bin:/bin", "--setenv", "LANG", "C.UTF-8", "--setenv", "HOME",
                 view.writable.empty() ? std::string("/tmp") : writable, "--setenv", "PHP_INI_SCAN_DIR", ""});
    for (const std::string& entry : view.environment) {
        const size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0)
            args.insert(args.end(), {"--setenv", entry.substr(0, equals), entry.substr(equals + 1)});
    }
    args.insert(args.end(), {"--unshare-user", "--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts",
                             "--unshare-cgroup-try"});
    if (disableUserNamespaces) args.push_back("--disable-userns");
    args.insert(args.end(),
                {"--cap-drop", "ALL", "--seccomp", std::to_string(kSandboxFilterFd), "--die-with-parent", "--"});
    args.insert(args.end(), interpreterArgs.begin(), interpreterArgs.end());
    return args;
}

pid_t StartSandboxed(const std::vector<std::string>& args, int input, int output) {
    const int filter = SeccompProgramFd();
    if (filter < 0) return -1;
    GroupStartExtras extras;
    extras.keptFd = filter;
    extras.keptAs = kSandboxFilterFd;
    extras.limits = {{RLIMIT_AS, kSandboxAddressSpace}, {RLIMIT_FSIZE, kSandboxFileSize}};
    extras.deathSignal = SIGKILL;
    // A session of its own rather than bubblewrap's --new-session, which
    // moves only the processes inside to a new one: the program kills and
    // reaps the sandbox by its group, which must hold them all.
    extras.ownSession = true;
    const pid_t pid = SpawnInOwnGroup(args, {}, input, output, extras);
    ::close(filter);
    return pid;
}

std::string SandboxLimitsStatement() {
    // setrlimit() with RLIMIT_CPU (0) and RLIMIT_NPROC (6), x86-64's numbers.
    const std::string cpu = std::to_string(kSandboxCpuSeconds), processes = std::to_string(kSandboxProcesses);
    return "(static function () {$c = FFI::cdef('int setrlimit(int r, const unsigned long *l);', 'libc.so.6');"
           "$l = FFI::new('unsigned long[2]');foreach ([0 => " +
           cpu + ", 6 => " + processes +
           "] as $r => $v) {$l[0] = $v;$l[1] = $v;"
           "if ($c->setrlimit($r, FFI::addr($l[0])) !== 0) exit(70);}})();";
}

}  // namespace velinto
