// What one run is to run, and where.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run/probe.h"

namespace velinto {

struct LiveScript {
    std::string bytes;                       // the script as the editor holds it
    std::string workDir;                     // the script's folder, ending in '/'; empty for an untitled script
    std::string runsFolder;                  // LiveRunsFolder()
    std::string phpDir;                      // the interpreter and the drawing runtime
    uint32_t seed = 0;                       // of the random numbers
    std::optional<ProbeRequest> question{};  // asked of the drawing runtime; none for a picture
    std::vector<std::string> hiddenFiles{};  // files in `workDir` the run must not read (a target picture)
};

}  // namespace velinto
