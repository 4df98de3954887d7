// The names the drawing runtime defines, as PHP lists them from inside a
// run: a test runs kListRuntimeNames as its script (through RuntimeTest, as
// Run starts it) and reads the output with ParseRuntimeNames.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velinto::test {

// Prints one line per name: "function name param,param", "class Name", "constant NAME".
inline constexpr char kListRuntimeNames[] =
    "<?php\n"
    "foreach (get_defined_functions()['user'] as $f) {\n"
    "  $parameters = array_map(fn ($p) => $p->getName(), (new ReflectionFunction($f))->getParameters());\n"
    "  echo 'function ', $f, ' ', implode(',', $parameters), \"\\n\";\n"
    "}\n"
    "foreach (array_merge(get_declared_classes(), get_declared_interfaces(), get_declared_traits()) as $c)\n"
    "  if ((new ReflectionClass($c))->isUserDefined()) echo 'class ', $c, \"\\n\";\n"
    "foreach (array_keys(get_defined_constants(true)['user'] ?? []) as $k) echo 'constant ', $k, \"\\n\";\n";

struct RuntimeNames {
    // Functions (as PHP names them: lower case) with the names of their
    // parameters; the runtime's own helpers (kavo_...) included.
    std::map<std::string, std::vector<std::string>> functions;
    std::set<std::string> classes;  // classes, interfaces, traits and enums, as declared
    std::set<std::string> constants;

    // The functions a learner calls: all but the helpers.
    std::set<std::string> DrawingFunctions() const;
};

RuntimeNames ParseRuntimeNames(std::string_view output);

}  // namespace velinto::test
