#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "run/error_log_file.h"

namespace velinto {

// A value of the error report as the error box shows it: at most maxChars
// characters (UTF-8 sequences count as one, a CR LF line break as one) on at
// most maxLines lines. A longer value is cut at a character boundary and ends
// in "…". A value of a megabyte would make a box taller than any screen and
// take the toolkit many seconds to lay out.
std::string CutReportValue(std::string_view value, size_t maxChars, size_t maxLines);

// The report of the log's entries with every value cut as above, its note last.
std::string BoxReport(const ErrorLogEntries& log, size_t maxChars, size_t maxLines);

// An entry's Text as the editor shows it under its line and the live picture
// above its picture: on one line (every line break a blank), cut as the box
// cuts its values, as wide as the box's lines.
std::string EntryLineText(const ErrorEntry& entry);

// A line of the learner's own script that the report names, and what it says there.
struct ScriptLine {
    int line = 0;      // from 1
    std::string text;  // EntryLineText

    bool operator==(const ScriptLine&) const = default;
};

// The Line of each entry that lies in the learner's own script (no File line),
// in report order, as numbers from 1, with its Text; lines that are no such
// number are left out.
std::vector<ScriptLine> ScriptLines(const std::vector<ErrorEntry>& entries);

}  // namespace velinto
