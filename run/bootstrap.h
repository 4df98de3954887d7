#pragma once
#include <string>
#include <vector>

namespace velinto {

// A value for a PHP single-quoted string: a backslash before every backslash
// and every single quote.
std::string EscapeSingleQuoted(const std::string& value);
// `value` as a PHP single-quoted string, quotes included.
std::string QuotedPhp(const std::string& value);

// The one-line PHP program that runs the user's script, the temporary script
// of the run directory, between the drawing runtime's prefix and suffix.
std::string BuildBootstrap(const std::string& runDirFwd, const std::string& phpDirFwd, const std::string& tmpDirFwd);

// The bootstrap's statements with the include path, the working directory
// and $_MAIN['tmpdir'] given as PHP expressions, and `afterTmpdir` run right
// after $_MAIN['tmpdir'] is set. BuildBootstrap() is its run of the editor's
// script; a live run gives its own folders.
std::string BootstrapStatements(const std::string& includeExpr, const std::string& workExpr, const std::string& tmpExpr,
                                const std::string& phpDirFwd, const std::string& afterTmpdir = {});

// The interpreter's argument vector: [phpDir + "php", "-c", phpDir, "-r", bootstrap].
std::vector<std::string> InterpreterArguments(const std::string& phpDir, const std::string& bootstrap);

}  // namespace velinto
