// Reading the interpreter's error log of a run: bounded, without blocking,
// deleted once read, and turned into the entries of its report.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/safe_file.h"
#include "run/error_report.h"

namespace velinto {

// The most of an error log that is searched: a script that logs in an endless
// loop fills gigabytes, and the report holds four entries at most.
inline constexpr size_t kMaxErrorLogBytes = size_t{64} << 20;

// The first `maxBytes` of an open file, read in as few reads as its size
// `sizeSaid` (as fstat told it) allows. The file may have changed since: a
// shorter one gives what it holds, a longer one no more than the bound.
// `cut` tells that there was more past the bound. Throws std::system_error
// when a read fails.
struct LogBytes {
    std::string bytes;
    bool cut = false;
};
LogBytes ReadLogBytes(int fd, uint64_t sizeSaid, size_t maxBytes);

// What an error log holds for its report.
struct ErrorLogEntries {
    std::vector<ErrorEntry> entries;
    std::string note;  // when the log was too large to search whole, a last line that says so

    // ReportOfEntries(entries, cut), with the note as its last line.
    std::string Report(const std::function<std::string(std::string_view)>& cut = {}) const;
};

// Reads the error log `log` (a regular file, never through a link under its
// name; beyond kMaxErrorLogBytes nothing is read and the note says so), deletes it
// (only after a successful read; a failed delete is ignored) and returns the
// entries of its report against the temporary script's path; a log that is
// not blank never gives an empty report (UnreadEntriesFromBytes). Throws
// EFileError "Cannot open file "<path>". <reason>" when the log cannot be
// read (a FIFO or a device: "Not a regular file"); the log then stays.
ErrorLogEntries ReadErrorLogEntries(const FileAt& log, const std::string& tempScriptPath);

}  // namespace velinto
