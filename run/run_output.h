// What a script printed, as the Result page shows it.
#pragma once
#include <cstddef>
#include <string>

namespace velinto {

// The most of a script's output that is shown.
inline constexpr size_t kOutputShownBytes = 1024 * 1024;

struct RunOutput {
    std::string bytes;  // as printed, at most kOutputShownBytes
    bool cut = false;   // the script printed more than that
};

// Reads the output file at `path` and deletes it. Only a regular file is
// read, never through a symbolic link and never waiting on it, and no more
// than kOutputShownBytes of it; anything else reads as no output.
RunOutput TakeRunOutput(const std::string& path);

}  // namespace velinto
