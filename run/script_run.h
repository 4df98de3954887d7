// One run of a script: the temporary script written, the interpreter started
// on the bootstrap and supervised, its files deleted, and what it left read.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/held_folder.h"
#include "run/error_log_file.h"
#include "run/run_files.h"
#include "run/run_leftovers.h"
#include "run/run_outcome.h"
#include "run/supervisor.h"

namespace velinto {

class ScriptRun {
public:
    // `environment` ("NAME=value" entries) is added to the interpreter's.
    // `leftovers` knows what earlier runs left in the run directory and
    // learns what this one leaves; without, only an error log is known by
    // its lines.
    explicit ScriptRun(RunFiles files, std::vector<std::string> environment = {}, RunLeftovers* leftovers = nullptr)
        : files_(std::move(files)), environment_(std::move(environment)), leftovers_(leftovers) {}
    const RunFiles& files() const { return files_; }

    // Opens the run and temporary directories, which every later step reads
    // and deletes in (the temporary one as `files.tmpFolder` holds it, else
    // made when missing), deletes a picture and output that an earlier run
    // left and whatever lies under the error log's name in the run
    // directory, and writes `scriptBytes` as the temporary script, replacing
    // whatever lies under that name without following a link. A file of the
    // learner's under either name in the script's folder (one no run left,
    // RunLeftovers) is left alone: ELearnersFile names it. Throws
    // EFileError when the temporary directory is a link or not the user's
    // own, when the script cannot be written (a partial script is removed
    // again), when the error log's name holds what cannot be removed (a
    // folder), and when the document's file `documentPath` is itself the
    // temporary script: writing and then deleting it would destroy the
    // document.
    void WriteScript(std::string_view scriptBytes, const std::string& documentPath) const;

    // The run directory of `files` opened and held: the temporary folder
    // (`files.tmpFolder`) for an untitled script. Throws EFileError naming
    // the temporary script when the folder cannot be opened.
    static std::shared_ptr<const HeldFolder> HoldRunDir(const RunFiles& files);

    // The interpreter's argument vector with this run's bootstrap.
    std::vector<std::string> Arguments() const;

    // Runs the interpreter through the supervisor and then deletes the
    // temporary script, also when the supervision throws; the script stays
    // when the document has been saved under its name in the meantime
    // (`documentPath`, asked once the child has ended). A run that was
    // stopped leaves no error log. Returns the supervisor's result.
    int Supervise(const SupervisorHooks& hooks, const std::function<std::string()>& documentPath) const;

    // Why the temporary script stayed after the run (its folder was made
    // read-only meanwhile), or empty when it went.
    const std::string& LeftScript() const { return leftScript_; }

    // What the run left: when the error log exists, its report (the log is
    // read and deleted), and the picture and output as far as they got;
    // otherwise the picture, and what the script printed. Failing to read
    // the log or a whole run's picture is the outcome's error, with the
    // reader's message (a failed run's picture that cannot be read is only
    // left out); so is a directory that was moved or replaced while the
    // script ran (the interpreter wrote by path, elsewhere). The output file
    // is deleted in every case.
    RunOutcome Collect() const;

    // Deletes the picture, the output and the drawing calls' answers of the
    // last run from the temporary directory; a missing file is no failure.
    static void DeleteResultFiles(const HeldFolder& tmp);

private:
    RunLeftovers& Leftovers() const { return leftovers_ ? *leftovers_ : ownLeftovers_; }

    RunFiles files_;
    std::vector<std::string> environment_;
    RunLeftovers* leftovers_;
    mutable RunLeftovers ownLeftovers_;  // when none was given
    // The directories as WriteScript opened them: every file of the run is
    // made, read and deleted there, whatever their paths lead to since.
    mutable std::shared_ptr<const HeldFolder> runDir_, tmpDir_;
    mutable std::string leftScript_;
};

}  // namespace velinto
