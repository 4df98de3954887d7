#include "run/live_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <exception>

#include "app/delete_tree.h"
#include "app/file_io.h"
#include "app/safe_file.h"
#include "run/bootstrap.h"
#include "run/error_log_file.h"
#include "run/run_files.h"
#include "run/sandbox.h"
#include "run/supervisor.h"

namespace velinto {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void MakeOwnFolder(const std::string& dir) {
    const OwnDirectory own = PrepareOwnDirectory(dir);
    if (!own.own) throw EFileError(CannotCreateMessage(dir, own.reason ? own.reason : EEXIST));
}

// Starts the arguments in a process group of their own, standard streams on
// /dev/null, no descriptor of ours inherited, signals as a new program has them.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::vector<char*> environment = ChildEnvironment(extraEnvironment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environment.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::string LiveRunsFolder(const AppPaths& paths) {
    return paths.FTmpDir + "live/";
}

std::string LiveFiles::TempScript() const {
    return dir + kTempScriptName;
}
std::string LiveFiles::ErrorLog() const {
    return dir + kErrorLogName;
}
std::string LiveFiles::Picture() const {
    return dir + kPictureName;
}
std::string LiveFiles::Output() const {
    return dir + kOutputName;
}

std::string LiveBootstrap(const LiveFiles& files) {
    // On Linux the native paths are the forward-slash forms.
    const std::string dir = EscapeSingleQuoted(files.dir);
    const std::string work = EscapeSingleQuoted(files.workDir);
    const std::string php = EscapeSingleQuoted(files.phpDir);
    return "ini_set('error_log', '" + dir + kErrorLogName +
           "');"
           "$tmp = getcwd();"
           "set_include_path('" +
           dir +
           "');"
           "chdir('" +
           work +
           "');"
           "require('" +
           php +
           "inc/kavo_prefix.php');"
           "$_MAIN['tmpdir'] = '" +
           dir +
           "';"
           "$_MAIN['live'] = true;"
           "include('" +
           kTempScriptName +
           "');"
           "require('" +
           php +
           "inc/kavo_suffix.php');"
           "chdir($tmp);";
}

std::string LiveEntryLine(int line, std::string_view text) {
    std::string out = line > 0 ? "line " + std::to_string(line) + ": " : std::string();
    bool blank = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            blank = true;
            continue;
        }
        if (blank && !out.empty() && out.back() != ' ') out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

LiveRun::LiveRun(const LiveScript& script, unsigned number) : script_(script) {
    MakeOwnFolder(DirectoryPart(script.runsFolder.substr(0, script.runsFolder.size() - 1)));
    MakeOwnFolder(script.runsFolder);
    files_.dir = script.runsFolder + std::to_string(number) + "/";
    files_.workDir = script.workDir.empty() ? files_.dir : script.workDir;
    files_.phpDir = script.phpDir;
    if (Exists(files_.dir)) DeleteTree(files_.dir);  // left by an earlier instance
    MakeOwnFolder(files_.dir);
    WriteFreshFile(files_.TempScript(), script.bytes);
    const std::vector<std::string> args = SandboxedArguments(
        SandboxKind::ReadOnly, InterpreterArguments(files_.phpDir, LiveBootstrap(files_)), files_.dir);
    pid_ = Start(args, RunEnvironment(script.seed, script.question ? &*script.question : nullptr));
    if (pid_ > 0) pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

LiveRun::~LiveRun() {
    Kill();
    Reaped();
    if (pidFd_ >= 0) ::close(pidFd_);
}

bool LiveRun::Ended() const {
    if (pid_ <= 0 || leaderReaped_) return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
    return info.si_pid != 0;
}

void LiveRun::Kill() {
    // The sandbox's first process inside is in the group too: when it dies,
    // the kernel ends everything in the run's process namespace.
    if (pid_ > 0 && !leaderReaped_) ::kill(-pid_, SIGKILL);
}

bool LiveRun::Reaped() {
    if (pid_ > 0 && !leaderReaped_) {
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == 0 || (got < 0 && errno == EINTR)) return false;
        leaderReaped_ = true;
    }
    // Killed first, the sandbox's inner process may have come back to this
    // process; it is still in the run's group.
    if (pid_ > 0) {
        for (;;) {
            int status = 0;
            const pid_t got = ::waitpid(-pid_, &status, WNOHANG);
            if (got == 0) return false;
            if (got < 0) break;
        }
    }
    if (!folderRemoved_) {
        try {
            DeleteTree(files_.dir);
        } catch (...) {
        }
        folderRemoved_ = true;
    }
    return true;
}

LiveOutcome LiveRun::Collect() const {
    LiveOutcome outcome;
    try {
        if (Exists(files_.ErrorLog())) {
            const ErrorLogEntries log = ReadErrorLogEntries(files_.ErrorLog(), files_.TempScript());
            outcome.kind = LiveOutcome::Kind::Error;
            if (log.entries.empty()) {
                outcome.entry = log.note;
                return outcome;
            }
            const ErrorEntry& first = log.entries.front();
            int line = 0;
            if (first.inScript) std::from_chars(first.line.data(), first.line.data() + first.line.size(), line);
            outcome.line = line;
            outcome.entry = LiveEntryLine(line, first.text);
        } else if (Exists(files_.Picture())) {
            outcome.output = ReadRunOutput(files_.Output());
            outcome.picture = DecodePngFile(files_.Picture());
            outcome.kind = LiveOutcome::Kind::Picture;
        }
    } catch (const std::exception& e) {
        outcome = LiveOutcome{};
        outcome.kind = LiveOutcome::Kind::Error;
        outcome.entry = e.what();
    }
    outcome.script = script_;
    return outcome;
}

}  // namespace velinto
