/*
 * Turns the output of kListRuntimeNames into a RuntimeNames. The first three whitespace-separated
 * fields of each line give the kind, the name and the comma-separated parameters, and lines of any
 * other kind are skipped.
 */
#include "tests/support/runtime_names.h"

#include <sstream>

namespace velinto::test {

std::set<std::string> RuntimeNames::DrawingFunctions() const {
    std::set<std::string> names;
    for (const auto& [name, parameters] : functions)
        if (!name.starts_with("kavo_")) names.insert(name);
    return names;
}

RuntimeNames ParseRuntimeNames(std::string_view output) {
    RuntimeNames names;
    std::istringstream lines{std::string(output)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind, name, parameters;
        fields >> kind >> name >> parameters;
        if (kind == "function") {
            // operator[] makes the entry even for a function without parameters, whose list then
            // stays empty; a repeated name adds to the same list.
            std::vector<std::string>& list = names.functions[name];
            std::istringstream split(parameters);
            for (std::string p; std::getline(split, p, ',');) list.push_back(p);
        } else if (kind == "class") {
            names.classes.insert(name);
        } else if (kind == "constant") {
            names.constants.insert(name);
        }
    }
    return names;
}

}  // namespace velinto::test
