#include "run/live_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "app/delete_tree.h"
#include "app/file_io.h"
#include "app/held_folder.h"
#include "app/safe_file.h"
#include "run/bootstrap.h"
#include "run/error_log_file.h"
#include "run/live_server.h"
#include "run/report_box.h"
#include "run/run_collect.h"
#include "run/run_files.h"
#include "run/sandbox.h"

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

}  // namespace

std::string LiveRunsFolder(const AppPaths& paths) {
    return paths.FTmpDir + "live/";
}

void PrepareLiveRunsFolder(const std::string& runsFolder) {
    MakeOwnFolder(DirectoryPart(runsFolder.substr(0, runsFolder.size() - 1)));
    MakeOwnFolder(runsFolder);
}

std::string LiveFiles::TempScript() const {
    return dir + kTempScriptName;
}

std::string LiveRunStatements(const std::string& dirExpr, const std::string& workExpr, const std::string& phpDir) {
    return BootstrapStatements(dirExpr, workExpr, dirExpr, phpDir, SandboxLimitsStatement() + "$_MAIN['live'] = true;");
}

std::string LiveBootstrap(const LiveFiles& files) {
    // On Linux the native paths are the forward-slash forms.
    std::string out = "ini_set('error_log', '";
    out.append(EscapeSingleQuoted(files.dir)).append(kErrorLogName).append("');");
    return out.append(LiveRunStatements(QuotedPhp(files.dir), QuotedPhp(files.workDir), files.phpDir));
}

void HideTarget(RunRequest& request, const std::string& target) {
    // Only one that is there: the live server, started for the files hidden
    // then, is started again once the target appears.
    if (!target.empty() && !request.workDir.empty() && target.starts_with(request.workDir) && Exists(target))
        request.hiddenFiles.push_back(target);
}

LiveRun::LiveRun(const RunRequest& request, unsigned number, std::shared_ptr<LiveServer> server)
    : request_(request), number_(number), server_(std::move(server)) {
    PrepareLiveRunsFolder(request.runsFolder);
    files_.dir = request.runsFolder + std::to_string(number) + "/";
    files_.workDir = request.workDir.empty() ? files_.dir : request.workDir;
    files_.phpDir = request.phpDir;
    if (Exists(files_.dir)) DeleteTree(files_.dir);  // left by an earlier instance
    // Held open from here on: a run that plants a link under a run folder's
    // name leads none of the program's own reads and writes elsewhere.
    const HeldFolder runs(request.runsFolder, true);
    folder_ = std::make_shared<const HeldFolder>(runs.Descriptor(), std::to_string(number), files_.dir, true);
    folder_->WriteFresh(kTempScriptName, request.bytes);
    const std::vector<std::string> environment = request.Environment();
    if (server_) {
        started_ = server_->Run(number, files_.dir, files_.workDir, environment);
        return;
    }
    const SandboxView view{files_.dir, request.workDir, request.hiddenFiles, environment};
    const std::vector<std::string> args =
        SandboxedArguments(InterpreterArguments(files_.phpDir, LiveBootstrap(files_)), view);
    pid_ = StartSandboxed(args);
    if (pid_ > 0) pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    started_ = pid_ > 0 && pidFd_ >= 0;
}

LiveRun::~LiveRun() {
    Kill();
    Reaped();
    if (pidFd_ >= 0) ::close(pidFd_);
}

bool LiveRun::Ended() const {
    if (server_) return !server_->Waiting(number_) || server_->gone();
    if (pid_ <= 0 || leaderReaped_) return true;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno != EINTR;
    return info.si_pid != 0;
}

void LiveRun::Kill() {
    if (server_) {
        server_->Kill(number_);
        return;
    }
    // The sandbox's first process inside is in the group too: when it dies,
    // the kernel ends everything in the run's process namespace.
    if (pid_ > 0 && !leaderReaped_) ::kill(-pid_, SIGKILL);
}

bool LiveRun::Reaped() {
    // Told ended, nothing of the run is left; else it goes with the server's
    // sandbox, once a server that does not answer is ended and reaped.
    if (server_ && server_->Waiting(number_) && (!server_->EndIfSilent() || !server_->Reaped())) return false;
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

std::function<RunOutcome()> LiveRun::Collector() const {
    return [folder = folder_, files = files_, request = request_] {
        RunOutcome outcome = CollectRun({.logFolder = *folder,
                                         .resultFolder = *folder,
                                         .tempScript = files.TempScript(),
                                         .errorLog = files.dir + kErrorLogName,
                                         .question = request.question ? &*request.question : nullptr});
        outcome.request = request;
        return outcome;
    };
}

}  // namespace velinto
