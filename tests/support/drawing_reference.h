// The drawing reference (docs/drawing.md) as the tests read it beyond what
// the program reads of it (its functions: ParseDrawingReference): the example
// of every row of its tables, and the names it says are taken.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velinto::test {

// A row of a table of functions: | `rect($x, $y, $width, $height)` | ... | `rect(50, 50, 100, 60);` |
struct ReferenceRow {
    int line = 0;          // in the reference, counted from 1
    std::string function;  // the first cell without its backticks
    std::string example;   // the third cell without its backticks; empty when it is no code
};

// The rows whose first cell is code, in their order.
std::vector<ReferenceRow> ReferenceRows(std::string_view markdown);

// The names of the section "## Names that are taken": each `name` followed
// by "," or ".". None when the section is missing.
std::set<std::string> TakenNames(std::string_view markdown);

}  // namespace velinto::test
