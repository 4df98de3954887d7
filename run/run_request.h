// What one run is to run, and where: the request of every sandboxed run (the
// live picture's, its questions, the outlines, the Result page's questions,
// grading). F9's ScriptRun is made of the same parts: its RunFiles and the
// environment of its seed and question.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/probe.h"

namespace velinto {

struct RunRequest {
    std::string bytes;                       // the script as the editor holds it
    std::string workDir;                     // the script's folder, ending in '/'; empty for an untitled script
    std::string runsFolder;                  // a sandboxed run's: where its own folder is made (LiveRunsFolder())
    std::string phpDir;                      // the interpreter and the drawing runtime
    uint32_t seed = 0;                       // of the random numbers
    std::optional<ProbeRequest> question{};  // asked of the drawing runtime; none for a picture
    std::vector<std::string> hiddenFiles{};  // files in `workDir` the run must not read (a target picture)

    // The interpreter's variables of the seed and the question (RunEnvironment).
    std::vector<std::string> Environment() const { return RunEnvironment(seed, question ? &*question : nullptr); }
};

}  // namespace velinto
