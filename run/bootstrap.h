#pragma once
#include <string>
#include <vector>

namespace velinto {

// A value for a PHP single-quoted string: a backslash before every backslash
// and every single quote.
std::string EscapeSingleQuoted(const std::string& value);

// The one-line PHP program that runs the user's script, the temporary script
// of the run directory, between the drawing runtime's prefix and suffix.
std::string BuildBootstrap(const std::string& runDirFwd, const std::string& phpDirFwd, const std::string& tmpDirFwd);

// The interpreter's argument vector: [phpDir + "php", "-c", phpDir, "-r", bootstrap].
std::vector<std::string> InterpreterArguments(const std::string& phpDir, const std::string& bootstrap);

}  // namespace velinto
