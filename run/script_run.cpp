#include "run/script_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/file_io.h"
#include "app/safe_file.h"
#include "run/bootstrap.h"
#include "run/run_collect.h"

namespace velinto {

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
        if (const int error = Leftovers().RemoveRunFile(*runDir_, kTempScriptName)) {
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
    outcome = CollectRun({.logFolder = *runDir_,
                          .resultFolder = *tmpDir_,
                          .tempScript = files_.TempScript(),
                          .errorLog = files_.ErrorLog(),
                          .partialResult = true,
                          .pictureExpected = true});
    tmpDir_->Remove(kOutputName);  // read when there was a picture, or not
    // A log that could not be removed (a read-only folder) is known as the run's next time.
    if (runDir_->Exists(kErrorLogName)) Leftovers().Remember(*runDir_, kErrorLogName);
    return outcome;
}

void ScriptRun::DeleteResultFiles(const HeldFolder& tmp) {
    for (const char* name : {kPictureName, kOutputName, kProbeAnswerName}) tmp.Remove(name);
}

}  // namespace velinto
