#pragma once
#include <cstddef>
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

// The report of the text of an error log, at most four entries: the program
// reports from the log's bytes (ErrorEntriesFromBytes and ReportOfEntries);
// this is the same report from the log text as the matching rules define it,
// which the tests compare with the pattern run by PCRE2.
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

// One entry of the report: its values as matched, every line break in them CR LF.
struct ErrorEntry {
    std::string time, level, line, file, text;
    bool inScript = false;  // the file is the temporary script: the report has no File line
    bool placed = true;     // false: a line the pattern cannot read, reported with its Text alone
};

// The entries of the report of the bytes of err.log as they are, at most four,
// in order: a NUL byte ends the text, and CR, LF and CR LF each end a line, as
// in the log text searched by BuildErrorReport (every line followed by CR LF),
// which is never made.
std::vector<ErrorEntry> ErrorEntriesFromBytes(std::string_view bytes, const std::string& tempScriptPath,
                                              PathStyle style);

// When the pattern finds no entry in a log that is not blank, the report
// would say nothing: its first lines (at most four) instead, each an entry
// with its Text (the time stamp and level too when the line begins like an
// entry), and no Line or File.
std::vector<ErrorEntry> UnreadEntriesFromBytes(std::string_view bytes);

// The report of these entries. When `cut` is given, every value passes
// through it first: the error box shows a shortened report.
std::string ReportOfEntries(const std::vector<ErrorEntry>& entries,
                            const std::function<std::string(std::string_view)>& cut = {});

}  // namespace velinto
