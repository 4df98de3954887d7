// The global names a PHP script defines, found with the editor's own
// highlighter, so that words in comments and strings do not count.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velinto::test {

struct Definition {
    enum class Kind { Function, Class, Constant };
    Kind kind;
    std::string name;  // as written
    int line;          // counted from 1
    bool operator==(const Definition&) const = default;
};

// The functions (`function name`, not methods nor anonymous ones), the
// classes, interfaces, traits and enums, and the constants (`const NAME`
// outside a class, `define('NAME', ...)`) of `script`.
std::vector<Definition> ScriptDefinitions(std::string_view script);

}  // namespace velinto::test
