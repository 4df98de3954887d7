// Which call the caret stands in, for the call tip.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velinto {

struct CallContext {
    std::string name;       // the function called
    std::size_t nameBegin;  // where its name starts in the text given
    std::size_t argument;   // 0 for the first argument
    bool operator==(const CallContext&) const = default;
};

// The innermost call left open at the end of `before` (the script's text up
// to the caret, from the start of a line) whose name `wanted` accepts (any
// name when it is empty): "circle(10, rand(1, 2), " is in circle's third
// argument. Commas inside strings, comments and nested brackets do not
// count. Nothing when no such call is open.
std::optional<CallContext> OpenCallAt(std::string_view before,
                                      const std::function<bool(std::string_view)>& wanted = {});

}  // namespace velinto
