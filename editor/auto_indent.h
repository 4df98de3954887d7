// What a new line and a typed "}" do to the indentation: a new line starts
// with the blanks of the line before it, one step more after a line that
// opens a block ("{"); a "}" typed on a line of blanks alone moves back one step.
#pragma once
#include <string>
#include <string_view>

namespace velinto {

// One step of indentation made of spaces. A line whose indentation ends in
// a tab steps by a tab.
inline constexpr int kIndentStepSpaces = 4;

// The blanks (spaces and tabs) that begin `line`.
std::string_view LeadingBlanks(std::string_view line);

// The indentation of the line Enter makes after `before` (the text left of
// the caret on the line where Enter was pressed) when `after` is what comes
// to the new line: the blanks of the line, and a step more when `before` ends
// in "{" (trailing blanks aside) and `after` does not begin with "}".
std::string IndentOfNewLine(std::string_view before, std::string_view after);

// The blanks `blanks` one step less: the tab at their end taken away, or the
// spaces at their end up to a step of them.
std::string OneStepLess(std::string_view blanks);

}  // namespace velinto
