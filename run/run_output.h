// What a script printed, as the Result page shows it.
#pragma once
#include <cstddef>
#include <string>

#include "app/safe_file.h"

namespace velinto {

// The most of a script's output that is shown.
inline constexpr size_t kOutputShownBytes = 1024 * 1024;

struct RunOutput {
    std::string bytes;  // as printed, at most kOutputShownBytes
    bool cut = false;   // the script printed more than that
};

// Reads the output file `file`: only a regular file, never through a
// symbolic link and never waiting on it, and no more than kOutputShownBytes
// of it. Anything else, or a file that cannot be read, is no output.
RunOutput ReadRunOutput(const FileAt& file);

}  // namespace velinto
