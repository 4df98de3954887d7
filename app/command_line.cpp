#include "app/command_line.h"

#include <filesystem>

namespace velinto {

std::string CommandLineFile(const std::vector<std::string>& args, const std::string& cwd) {
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (arg.empty() || (options && arg[0] == '-')) continue;
        const std::filesystem::path path(arg);
        return (path.is_absolute() ? path : std::filesystem::path(cwd) / path).lexically_normal().string();
    }
    return {};
}

}  // namespace velinto
