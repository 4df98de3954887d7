// A report's entries written out, for what the tests expect.
#pragma once
#include <string>
#include <vector>

namespace velinto::test {

// One report entry; file empty means no File line.
inline std::string Entry(const std::string& time, const std::string& level, const std::string& line,
                         const std::string& file, const std::string& text) {
    std::string e = "Time\t: " + time + "\r\nLevel\t: " + level + "\r\nLine\t: " + line + "\r\n";
    if (!file.empty()) e += "File\t: " + file + "\r\n";
    return e + "Text\t: " + text + "\r\n";
}

inline std::string Join(const std::vector<std::string>& entries) {
    std::string report;
    for (const std::string& e : entries) report += (report.empty() ? "" : "\r\n") + e;
    return report;
}

}  // namespace velinto::test
