// What a script printed, as the Result page shows it.
#pragma once
#include <cstddef>
#include <string>

#include "app/safe_file.h"

namespace velinto {

// The most of a script's output that is shown: what a text pane lays out in
// a few milliseconds, however short or long its lines.
inline constexpr size_t kOutputShownBytes = 64 * 1024;
inline constexpr size_t kOutputShownLines = 2000;

struct RunOutput {
    std::string bytes;  // as printed, at most kOutputShownBytes in kOutputShownLines lines
    bool cut = false;   // the script printed more than that
};

// Reads the output file `file`: only a regular file, never through a
// symbolic link and never waiting on it, and no more than kOutputShownBytes
// of it, up to the end of its kOutputShownLines-th line; a cut within a
// character of several bytes leaves the whole character out. Anything else,
// or a file that cannot be read, is no output.
RunOutput ReadRunOutput(const FileAt& file);

}  // namespace velinto
