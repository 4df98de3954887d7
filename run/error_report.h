#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velinto {

// How absolute file paths look in the interpreter's error log.
enum class PathStyle {
    Drive,  // "C:\dir\file.php"
    Posix,  // "/dir/file.php"
};

#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::Drive;
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::Posix;
#endif

// Turns the text of an error log into a report of at most four entries.
// An entry is what the pattern
//   ^\[([^\]]+)\] ([^:]+):  (.*) in <path> on line (\d+)$
// finds, <path> being ([A-Z]:\\.+) for drive paths and (/.+) for POSIX paths, searched with
// multi-line anchors (CR LF is the only line break), a dot and negated classes
// that cross line breaks, lazy quantifiers, leftmost match first, each search
// beginning right after the previous match. Every entry gives the lines Time,
// Level, Line, File (only when the path differs byte for byte from
// tempScriptPath) and Text, each "label TAB : blank value CR LF"; entries are
// separated by an empty line. Runs in time linear in the log's length.
std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath);
std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath, PathStyle style);

// The same report from the bytes of err.log as they are: a NUL byte ends the
// text, and CR, LF and CR LF each end a line, as in the log text searched by
// BuildErrorReport (every line followed by CR LF), which is never made.
std::string BuildErrorReportFromBytes(std::string_view bytes, const std::string& tempScriptPath, PathStyle style);

// One entry of the report: its values as matched, every line break in them CR LF.
struct ErrorEntry {
    std::string time, level, line, file, text;
    bool inScript = false;  // the file is the temporary script: the report has no File line
};

// The entries that BuildErrorReportFromBytes reports, at most four, in order.
std::vector<ErrorEntry> ErrorEntriesFromBytes(std::string_view bytes, const std::string& tempScriptPath,
                                              PathStyle style);

// The report of these entries. When `cut` is given, every value passes
// through it first: the error box shows a shortened report.
std::string ReportOfEntries(const std::vector<ErrorEntry>& entries,
                            const std::function<std::string(std::string_view)>& cut = {});

// The most of an error log that is searched: a script that logs in an endless
// loop fills gigabytes, and the report holds four entries at most.
inline constexpr size_t kMaxErrorLogBytes = size_t{64} << 20;

// What an error log holds for its report.
struct ErrorLogEntries {
    std::vector<ErrorEntry> entries;
    std::string note;  // when the log was too large to search whole, a last line that says so

    // ReportOfEntries(entries, cut), with the note as its last line.
    std::string Report(const std::function<std::string(std::string_view)>& cut = {}) const;
};

// Reads the error log at `logPath` (mapped, not copied; beyond
// kMaxErrorLogBytes nothing is searched and the note says so), deletes it
// (only after a successful read; a failed delete is ignored) and returns the
// entries of its report against the temporary script's path. Throws
// EFileError "Cannot open file "<path>". <reason>" when the log cannot be
// read (a FIFO or a device: "Not a regular file"); the log then stays.
ErrorLogEntries ReadErrorLogEntries(const std::string& logPath, const std::string& tempScriptPath);

// ReadErrorLogEntries(logPath, tempScriptPath).Report().
std::string ReportErrorLogText(const std::string& logPath, const std::string& tempScriptPath);

}  // namespace velinto
