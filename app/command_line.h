#pragma once
#include <optional>
#include <string>
#include <vector>

namespace velinto {

// The file named on the command line (the first argument that is not an
// option; every argument after "--"), as a full path against the working
// directory `cwd`. Empty when no file is named. `args` excludes the program name.
std::string CommandLineFile(const std::vector<std::string>& args, const std::string& cwd);

// What `--help` (or `-h`) and `--version` print on standard output, the
// program exiting right after, before any window or display: the text for
// the first of them among the options (before "--"), nothing when none is
// given. `args` excludes the program name.
std::optional<std::string> CommandLineInformation(const std::vector<std::string>& args);

}  // namespace velinto
