#pragma once
#include <string>

namespace velinto {

// The six directory paths of the program, each ending in a separator. On Linux
// the native separator is '/', so the forward-slash forms equal the native ones.
struct AppPaths {
    std::string FAppDir, FAppDirFwd;
    std::string FPhpDir, FPhpDirFwd;
    std::string FTmpDir, FTmpDirFwd;
};

// Everything up to and including the last '/' of a path; empty when it has none.
std::string DirectoryPart(const std::string& path);

// Derives the paths from the executable's full path.
AppPaths DeriveAppPaths(const std::string& executablePath);

}  // namespace velinto
