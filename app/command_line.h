#pragma once
#include <string>
#include <vector>

namespace velinto {

// The file named on the command line (the first argument that is not an
// option; every argument after "--"), as a full path against the working
// directory `cwd`. Empty when no file is named. `args` excludes the program name.
std::string CommandLineFile(const std::vector<std::string>& args, const std::string& cwd);

}  // namespace velinto
