// Grading scripts against a target picture without a window: each script run
// as the live picture runs it, shut in the sandbox, and its picture scored.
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
};

struct GradeSettings {
    std::string phpDir;            // the interpreter and the drawing runtime, ending in '/'
    std::string runsFolder;        // where each run's own folder is made, ending in '/': the grader's own
    std::string targetPath;        // the target picture's file: no run sees it
    double timeLimitSeconds = 10;  // per script
    unsigned jobs = 2;             // scripts run at the same time
};

// Grades every script, up to `jobs` at the same time. Each runs as a live
// run does (LiveRun, without the live server): read once, written into a
// folder of its own below `runsFolder` (its only writable folder, removed
// afterwards), shut in the sandbox with its own folder read-only as the
// working directory, so that files beside it are found by their names. The
// target picture is covered when it lies in a script's folder; its name
// reaches no run. A run still going at the time limit is killed with all it
// started. `done` is called once per script, in the scripts' order, as soon
// as that script and all before it are graded.
void GradeScripts(const std::vector<std::string>& scripts, const DecodedPicture& target, const GradeSettings& settings,
                  const std::function<void(size_t, const GradeResult&)>& done);

}  // namespace velinto
