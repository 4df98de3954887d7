#include "run/script_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>

#include "app/file_io.h"
#include "run/bootstrap.h"
#include "run/error_report.h"

namespace velinto {

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void ScriptRun::WriteScript(std::string_view scriptBytes, const std::string& documentPath) const {
    CreateDirectoryIfMissing(files_.tmpDir);
    // A picture left by an earlier run (one stopped while its interpreter was
    // still writing) must never pass for this run's.
    ::unlink(files_.Picture().c_str());
    ::unlink(files_.Output().c_str());
    const std::string tempScript = files_.TempScript();
    if (documentPath == tempScript)
        throw EFileError("This script cannot run while it is saved as \"" + tempScript +
                         "\": that name is reserved for the copy that runs. Save it under another name first");
    WriteFilePlain(tempScript, scriptBytes);
}

std::vector<std::string> ScriptRun::Arguments() const {
    return InterpreterArguments(files_.phpDir, BuildBootstrap(files_.runDirFwd, files_.phpDirFwd, files_.tmpDirFwd));
}

int ScriptRun::Supervise(const SupervisorHooks& hooks, const std::function<std::string()>& documentPath) const {
    // The document may have been saved under the temporary script's name
    // while the interpreter ran: then the file is the user's and stays.
    auto deleteTempScript = [&] {
        const std::string tempScript = files_.TempScript();
        if (documentPath() != tempScript) ::unlink(tempScript.c_str());
    };
    int result;
    try {
        result = SuperviseChild(Arguments(), hooks);
    } catch (...) {
        deleteTempScript();
        throw;
    }
    deleteTempScript();
    return result;
}

RunOutcome ScriptRun::Collect() const {
    RunOutcome outcome;
    try {
        if (Exists(files_.ErrorLog())) {
            ::unlink(files_.Output().c_str());
            outcome.entries = ReadErrorLogEntries(files_.ErrorLog(), files_.TempScript());
            outcome.message = ReportOfEntries(outcome.entries);
            outcome.kind = RunOutcome::Kind::Report;
        } else {
            outcome.output = TakeRunOutput(files_.Output());
            outcome.picture = DecodePngFile(files_.Picture());
            outcome.kind = RunOutcome::Kind::Picture;
        }
    } catch (const std::exception& e) {
        outcome.kind = RunOutcome::Kind::Error;
        outcome.message = e.what();
    }
    return outcome;
}

void ScriptRun::DeleteResultFiles(const AppPaths& paths) {
    const RunFiles files = RunFiles::InTemporaryDirectory(paths);
    ::unlink(files.Picture().c_str());
    ::unlink(files.Output().c_str());
}

}  // namespace velinto
