// Reports as one text, for tests and benchmarks that compare or time the
// whole report: the program itself keeps the entries (the error box cuts
// their values, the editor marks their lines) and makes the text from them.
#pragma once
#include <string>
#include <string_view>

#include "run/error_log_file.h"
#include "run/error_report.h"

namespace velinto {

// The report of the bytes of err.log as they are.
inline std::string BuildErrorReportFromBytes(std::string_view bytes, const std::string& tempScriptPath,
                                             PathStyle style) {
    return ReportOfEntries(ErrorEntriesFromBytes(bytes, tempScriptPath, style));
}

// ReadErrorLogEntries(logPath, tempScriptPath).Report(): reads and deletes the log.
inline std::string ReportErrorLogText(const std::string& logPath, const std::string& tempScriptPath) {
    return ReadErrorLogEntries(logPath, tempScriptPath).Report();
}

}  // namespace velinto
