#include "run/script_run.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "app/file_io.h"
#include "app/safe_file.h"
#include "run/bootstrap.h"
#include "run/error_log_file.h"

namespace velinto {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Removes whatever lies under the error log's name (a file, a link, a FIFO)
// without opening or following it. Returns 0, or why it could not (a folder).
int RemoveErrorLog(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

// Whether the disk holding the folder `path` has (nearly) no room left for a file to grow.
bool DiskFull(const std::string& path) {
    struct statvfs fs;
    return ::statvfs(path.c_str(), &fs) == 0 && uint64_t(fs.f_bavail) * fs.f_frsize < (1u << 20);
}

}  // namespace

void ScriptRun::WriteScript(std::string_view scriptBytes, const std::string& documentPath) const {
    // A temporary directory that is a link or not the user's own is not used:
    // the run would write, read and delete through it.
    const OwnDirectory tmp = PrepareOwnDirectory(files_.tmpDir);
    if (tmp.exists && !tmp.own) throw EFileError(CannotCreateMessage(files_.tmpDir, tmp.reason));
    runDirId_ = IdentityOf(files_.runDir);
    tmpDirId_ = IdentityOf(files_.tmpDir);
    // A picture left by an earlier run (one stopped while its interpreter was
    // still writing) must never pass for this run's.
    RemoveFromOwnDirectory(files_.tmpDir, kPictureName);
    RemoveFromOwnDirectory(files_.tmpDir, kOutputName);
    const std::string tempScript = files_.TempScript();
    if (documentPath == tempScript)
        throw EFileError("This script cannot run while it is saved as \"" + tempScript +
                         "\": that name is reserved for the copy that runs. Save it under another name first");
    // The report holds only what this run logs: a log left by a stopped or
    // crashed run, or anything else of that name, goes first.
    if (const int error = RemoveErrorLog(files_.ErrorLog()))
        throw EFileError(CannotCreateMessage(files_.ErrorLog(), error));
    WriteFreshFile(tempScript, scriptBytes);
}

bool ScriptRun::SameDirectories(std::string* replaced) const {
    for (const auto& [dir, id] : {std::pair{&files_.runDir, &runDirId_}, std::pair{&files_.tmpDir, &tmpDirId_}}) {
        if (id->known && IdentityOf(*dir) == *id) continue;
        if (replaced) *replaced = *dir;
        return false;
    }
    return true;
}

std::vector<std::string> ScriptRun::Arguments() const {
    return InterpreterArguments(files_.phpDir, BuildBootstrap(files_.runDirFwd, files_.phpDirFwd, files_.tmpDirFwd));
}

int ScriptRun::Supervise(const SupervisorHooks& hooks, const std::function<std::string()>& documentPath) const {
    // The document may have been saved under the temporary script's name
    // while the interpreter ran: then the file is the user's and stays.
    auto deleteTempScript = [&] {
        const std::string tempScript = files_.TempScript();
        if (documentPath() == tempScript) return;
        // A script that made its folder read-only or moved it leaves the copy
        // behind, and may have lost its warnings with it: that is told once.
        const bool same = SameDirectories();
        if (same && (::unlink(tempScript.c_str()) == 0 || errno == ENOENT)) return;
        leftScript_ =
            "The temporary copy \"" + tempScript + "\" of the script could not be removed: " +
            (same ? std::string(std::strerror(errno)) : "its folder was moved or replaced while the script ran") +
            ". A warning the script gave may be lost with it";
    };
    int result;
    try {
        result = SuperviseChild(Arguments(), hooks, environment_);
    } catch (...) {
        deleteTempScript();
        throw;
    }
    deleteTempScript();
    // A stopped run reports nothing: what it logged goes with it (its
    // processes have all ended by now, so nothing writes there any more).
    if (hooks.running && !hooks.running()) RemoveErrorLog(files_.ErrorLog());
    return result;
}

RunOutcome ScriptRun::Collect() const {
    RunOutcome outcome;
    // Every process of the run has ended: a folder swapped meanwhile stays swapped.
    if (std::string replaced; !SameDirectories(&replaced)) {
        outcome.message = "The folder \"" + replaced +
                          "\" was moved or replaced while the script ran: nothing the run left there was read";
        return outcome;
    }
    try {
        if (Exists(files_.ErrorLog())) {
            outcome.report = ReadErrorLogEntries(files_.ErrorLog(), files_.TempScript());
            outcome.message = outcome.report.Report();
            outcome.kind = RunOutcome::Kind::Report;
            // The interpreter opened its log and could write nothing into it: no empty box for that.
            if (outcome.report.entries.empty() && outcome.message.empty()) {
                outcome.kind = RunOutcome::Kind::Error;
                outcome.message = DiskFull(files_.runDir)
                                      ? "The script's errors could not be written to \"" + files_.ErrorLog() +
                                            "\": the disk is full. Make room on the disk and run the script again"
                                      : "The error log \"" + files_.ErrorLog() + "\" that the run left is empty";
            }
        } else {
            outcome.output = ReadRunOutput(files_.Output());
            outcome.picture = DecodePngFile(files_.Picture());
            outcome.kind = RunOutcome::Kind::Picture;
        }
    } catch (const std::bad_alloc&) {
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = "There is not enough memory to read what the run left";
    } catch (const std::exception& e) {
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = e.what();
    }
    RemoveFromOwnDirectory(files_.tmpDir, kOutputName);  // read when there was a picture, or not
    return outcome;
}

void ScriptRun::DeleteResultFiles(const AppPaths& paths) {
    RemoveFromOwnDirectory(paths.FTmpDir, kPictureName);
    RemoveFromOwnDirectory(paths.FTmpDir, kOutputName);
    RemoveFromOwnDirectory(paths.FTmpDir, kProbeAnswerName);
}

}  // namespace velinto
