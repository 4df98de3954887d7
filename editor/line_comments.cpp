/*
 * String work behind ToggleLineComments: each line counts as blank, commented or other by what
 * follows its leading blanks and tabs, and the block either loses its markers, gains them at one
 * column, or, when all blank, gets them at the end.
 */
#include "editor/line_comments.h"

#include <algorithm>
#include <limits>

namespace velinto {

namespace {

std::size_t Indentation(const std::string& line) {
    const std::size_t text = line.find_first_not_of(" \t");
    return text == std::string::npos ? line.size() : text;
}

bool IsBlank(const std::string& line) {
    return Indentation(line) == line.size();
}

bool IsCommented(const std::string& line) {
    // On a blank line the indentation equals the size, so compare sees an empty substring and
    // never matches.
    return line.compare(Indentation(line), 2, "//") == 0;
}

}  // namespace

std::vector<std::string> ToggleLineComments(const std::vector<std::string>& lines) {
    std::vector<std::string> result = lines;
    const bool allBlank = std::all_of(lines.begin(), lines.end(), IsBlank);
    const bool commented = !allBlank && std::all_of(lines.begin(), lines.end(),
                                                    [](const std::string& l) { return IsBlank(l) || IsCommented(l); });
    if (commented) {
        for (std::string& line : result) {
            if (IsBlank(line)) continue;
            const std::size_t at = Indentation(line);
            // One blank after the marker goes with it when present: "  // x" and "  //x" both
            // become "  x".
            line.erase(at, line.compare(at, 3, "// ") == 0 ? 3 : 2);
        }
        return result;
    }
    if (allBlank) {
        for (std::string& line : result) line += "// ";
        return result;
    }
    std::size_t column = std::numeric_limits<std::size_t>::max();
    for (const std::string& line : lines)
        if (!IsBlank(line)) column = std::min(column, Indentation(line));
    for (std::string& line : result)
        if (!IsBlank(line)) line.insert(column, "// ");
    return result;
}

}  // namespace velinto
