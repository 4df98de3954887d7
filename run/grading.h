// Grading scripts against a target picture without a window: each script run
// as Run does, in a folder of its own, and its picture scored.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "run/png_picture.h"

namespace velinto {

struct GradeResult {
    enum class Kind {
        Scored,    // it drew a picture, scored against the target
        Failed,    // it ran and reported an error (or left no readable picture)
        TimedOut,  // it did not end within the time limit and was stopped
        NotRun,    // the file could not be read, or the interpreter not started
    };
    Kind kind = Kind::NotRun;
    int percent = 0;   // the score; 0 unless Scored
    std::string text;  // the score's sentence, the first line of the report, or what went wrong
    bool Ran() const { return kind == Kind::Scored || kind == Kind::Failed; }
};

struct GradeSettings {
    std::string phpDir;            // the interpreter and the drawing runtime, ending in '/'
    std::string workDir;           // where each run's own folder is made, ending in '/'
    double timeLimitSeconds = 10;  // per script
    unsigned jobs = 2;             // scripts run at the same time
};

// Reads the script once and runs it as Run runs an opened, untitled script:
// in a new folder of its own below `workDir` (its working directory and its
// temporary directory, removed afterwards), so the script's own folder is
// never written. A run still going at the time limit is stopped with all it
// started.
GradeResult GradeScript(const std::string& scriptPath, const DecodedPicture& target, const GradeSettings& settings);

// Grades every script, up to `jobs` at the same time, each in a process of
// its own. `done` is called once per script, in the scripts' order, as soon
// as that script and all before it are graded.
void GradeScripts(const std::vector<std::string>& scripts, const DecodedPicture& target, const GradeSettings& settings,
                  const std::function<void(size_t, const GradeResult&)>& done);

}  // namespace velinto
