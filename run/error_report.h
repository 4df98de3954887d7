#pragma once
#include <string>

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
std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath);
std::string BuildErrorReport(const std::string& logText, const std::string& tempScriptPath, PathStyle style);

}  // namespace velinto
