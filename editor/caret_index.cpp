#include "editor/caret_index.h"

namespace velinto {

CaretPos CaretAtIndex(size_t lineCount, const std::function<size_t(size_t)>& lineLength, size_t index) {
    size_t first = 0;
    for (size_t line = 0; line < lineCount; ++line) {
        const size_t next = first + lineLength(line) + 2;
        if (index < next) return {line, index - first};
        first = next;
    }
    return {lineCount ? lineCount - 1 : 0, 0};
}

}  // namespace velinto
