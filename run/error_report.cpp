#include "run/error_report.h"

namespace velinto {

std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath) {
    return BuildErrorReport(logText, tempScriptPath, kHostPathStyle);
}

std::string BuildErrorReport(const std::string&, const std::string&, PathStyle) {
    return {};  // the report arrives with the error-log work
}

}  // namespace velinto
