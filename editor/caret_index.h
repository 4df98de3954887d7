#pragma once
#include <cstddef>
#include <functional>

namespace velinto {

// A caret position: 0-based line and 0-based column. The column may lie
// beyond the end of the line.
struct CaretPos {
    size_t line = 0;
    size_t column = 0;
    bool operator==(const CaretPos&) const = default;
};

// Where the caret goes for a 0-based character index, counting each line's
// characters and a two-character break after it. An index past the last line
// gives the start of the last line (line 0 when there are no lines).
CaretPos CaretAtIndex(size_t lineCount, const std::function<size_t(size_t)>& lineLength, size_t index);

}  // namespace velinto
