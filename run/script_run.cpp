#include "run/script_run.h"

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

// Whether the disk holding the open folder `dir` has (nearly) no room left for a file to grow.
bool DiskFull(int dir) {
    struct statvfs fs;
    return ::fstatvfs(dir, &fs) == 0 && uint64_t(fs.f_bavail) * fs.f_frsize < (1u << 20);
}

}  // namespace

std::shared_ptr<const HeldFolder> ScriptRun::HoldRunDir(const RunFiles& files) {
    if (files.runDir == files.tmpDir) return files.HeldTmpDir();
    try {
        return std::make_shared<const HeldFolder>(files.runDir, false);
    } catch (const EFolderError& e) {
        throw EFileError(CannotCreateMessage(files.TempScript(), e.reason));  // the document's folder went
    }
}

void ScriptRun::WriteScript(std::string_view scriptBytes, const std::string& documentPath) const {
    // A temporary directory that is a link or not the user's own is not used:
    // the run would write, read and delete through it.
    tmpDir_ = files_.HeldTmpDir();
    runDir_ = files_.runFolder ? files_.runFolder : files_.runDir == files_.tmpDir ? tmpDir_ : HoldRunDir(files_);
    // A picture left by an earlier run (one stopped while its interpreter was
    // still writing) must never pass for this run's.
    tmpDir_->Remove(kPictureName);
    tmpDir_->Remove(kOutputName);
    const std::string tempScript = files_.TempScript();
    if (documentPath == tempScript)
        throw EFileError("This script cannot run while it is saved as \"" + tempScript +
                         "\": that name is reserved for the copy that runs. Save it under another name first");
    // The program's own folder holds nothing of the learner's; the script's may.
    if (files_.runDir != files_.tmpDir) Leftovers().CheckRunNames(*runDir_, files_.runDir);
    // The report holds only what this run logs: a log left by a stopped or
    // crashed run, or anything else of that name (a link, a FIFO), goes first.
    if (const int error = runDir_->Remove(kErrorLogName))
        throw EFileError(CannotCreateMessage(files_.ErrorLog(), error));
    runDir_->WriteFresh(kTempScriptName, scriptBytes);
    Leftovers().Remember(*runDir_, kTempScriptName);
}

std::vector<std::string> ScriptRun::Arguments() const {
    return InterpreterArguments(files_.phpDir, BuildBootstrap(files_.runDirFwd, files_.phpDirFwd, files_.tmpDirFwd));
}

int ScriptRun::Supervise(const SupervisorHooks& hooks, const std::function<std::string()>& documentPath) const {
    // The document may have been saved under the temporary script's name
    // while the interpreter ran: then the file is the user's and stays.
    // Otherwise the copy goes from the folder it was written into, also when
    // the script moved that folder; one made read-only keeps it, and may
    // have lost the script's warnings with it: that is told once.
    auto deleteTempScript = [&] {
        const std::string tempScript = files_.TempScript();
        if (!runDir_ || documentPath() == tempScript) return;
        if (const int error = runDir_->Remove(kTempScriptName)) {
            Leftovers().Remember(*runDir_, kTempScriptName);  // as the run left it
            leftScript_ = "The temporary copy \"" + tempScript +
                          "\" of the script could not be removed: " + std::strerror(error) +
                          ". A warning the script gave may be lost with it";
        }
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
    if (hooks.running && !hooks.running() && runDir_ && runDir_->Remove(kErrorLogName))
        Leftovers().Remember(*runDir_, kErrorLogName);
    return result;
}

namespace {

// What a run that failed drew and printed until its error, for looking at
// beside the editor; the report stays the outcome when neither can be read.
void ReadPartialResult(const HeldFolder& tmp, RunOutcome& outcome) {
    try {
        outcome.output = ReadRunOutput(tmp.File(kOutputName));
        if (tmp.Exists(kPictureName)) outcome.picture = DecodePngFile(tmp.File(kPictureName));
    } catch (const std::exception&) {
        outcome.picture = {};
    }
}

}  // namespace

RunOutcome ScriptRun::Collect() const {
    RunOutcome outcome;
    // The interpreter wrote by path: a folder moved or swapped (for a link,
    // say) while it ran holds nothing of this run's, and what lies at the
    // path now is not the program's to read. Every process of the run has
    // ended: the folders stay as they are now.
    for (const HeldFolder* dir : {runDir_.get(), tmpDir_.get()}) {
        if (dir && dir->StillAtPath()) continue;
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = "The folder \"" + (dir ? dir->Path() : files_.tmpDir) +
                          "\" was moved or replaced while the script ran: nothing the run left there was read";
        if (runDir_) runDir_->Remove(kErrorLogName);  // neither left to be reported later
        if (tmpDir_) tmpDir_->Remove(kOutputName);
        return outcome;
    }
    try {
        if (runDir_->Exists(kErrorLogName)) {
            outcome.report = ReadErrorLogEntries(runDir_->File(kErrorLogName), files_.TempScript());
            outcome.message = outcome.report.Report();
            outcome.kind = RunOutcome::Kind::Report;
            ReadPartialResult(*tmpDir_, outcome);
            // The interpreter opened its log and could write nothing into it: no empty box for that.
            if (outcome.report.entries.empty() && outcome.message.empty()) {
                outcome.kind = RunOutcome::Kind::Error;
                outcome.message = DiskFull(runDir_->Descriptor())
                                      ? "The script's errors could not be written to \"" + files_.ErrorLog() +
                                            "\": the disk is full. Make room on the disk and run the script again"
                                      : "The error log \"" + files_.ErrorLog() + "\" that the run left is empty";
            }
        } else {
            outcome.output = ReadRunOutput(tmpDir_->File(kOutputName));
            outcome.picture = DecodePngFile(tmpDir_->File(kPictureName));
            outcome.kind = RunOutcome::Kind::Picture;
        }
    } catch (const std::bad_alloc&) {
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = "There is not enough memory to read what the run left";
    } catch (const std::exception& e) {
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = e.what();
    }
    tmpDir_->Remove(kOutputName);  // read when there was a picture, or not
    // A log that could not be removed (a read-only folder) is known as the run's next time.
    if (runDir_->Exists(kErrorLogName)) Leftovers().Remember(*runDir_, kErrorLogName);
    return outcome;
}

void ScriptRun::DeleteResultFiles(const HeldFolder& tmp) {
    for (const char* name : {kPictureName, kOutputName, kProbeAnswerName}) tmp.Remove(name);
}

}  // namespace velinto
