// References the error-log report is checked against: the pattern itself,
// run by PCRE2, and the log text made from a log's bytes in the plainest way.
#pragma once
#include <string>
#include <string_view>

#include "run/error_report.h"

namespace velinto::test {

// The entry pattern: "^\[([^\]]+)\] ([^:]+):  (.*) in <path> on line (\d+)$"
// where <path> is ([A-Z]:\\.+) for drive paths and (/.+) for POSIX paths.
std::string ErrorLogPattern(PathStyle style);

// The report built by PCRE2 from `pattern` (multi-line, dot-all, ungreedy,
// CR LF newlines, no match or depth limit). Its time grows with the square of
// the log or worse on logs whose entries never complete. Throws
// std::runtime_error when PCRE2 fails.
std::string BuildErrorReportWithPcre2(const std::string& logText, const std::string& tempScriptPath,
                                      const std::string& pattern, bool jit = false);

// The log text of a log's bytes: a NUL byte ends the text; CR, LF and CR LF
// each end a line; every line, the last one included, is followed by CR LF.
std::string LogTextFromBytes(std::string_view bytes);

}  // namespace velinto::test
