// One run of a script: the temporary script written, the interpreter started
// on the bootstrap and supervised, its files deleted, and what it left read.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "run/png_picture.h"
#include "run/run_files.h"
#include "run/supervisor.h"

namespace velinto {

// What a run that was not stopped left behind.
struct RunOutcome {
    enum class Kind {
        Picture,  // the picture the script drew
        Report,   // the report of the error log (possibly empty)
        Error,    // the error log or the picture could not be read
    };
    Kind kind = Kind::Error;
    std::string message;     // the report, or what failed
    DecodedPicture picture;  // with Kind::Picture
};

class ScriptRun {
public:
    explicit ScriptRun(RunFiles files) : files_(std::move(files)) {}
    const RunFiles& files() const { return files_; }

    // Makes the temporary directory when it is missing (a failure shows
    // later), deletes a picture that an earlier run left, and writes
    // `scriptBytes` as the temporary script, replacing a file of that name.
    // Throws EFileError when the script cannot be written, and when the
    // document's file `documentPath` is itself the temporary script: writing
    // and then deleting it would destroy the document.
    void WriteScript(std::string_view scriptBytes, const std::string& documentPath) const;

    // The interpreter's argument vector with this run's bootstrap.
    std::vector<std::string> Arguments() const;

    // Runs the interpreter through the supervisor and then deletes the
    // temporary script, also when the supervision throws; the script stays
    // when the document has been saved under its name in the meantime
    // (`documentPath`, asked once the child has ended). Returns the
    // supervisor's result.
    int Supervise(const SupervisorHooks& hooks, const std::function<std::string()>& documentPath) const;

    // What the run left: when the error log exists, its report (the log is
    // read and deleted); otherwise the picture. Failing to read either is
    // the outcome's error, with the reader's message.
    RunOutcome Collect() const;

    // Deletes the picture of the last run; a missing file is no failure.
    static void DeletePicture(const AppPaths& paths);

private:
    RunFiles files_;
};

}  // namespace velinto
