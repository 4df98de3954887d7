#include "app/app_paths.h"

namespace velinto {

std::string DirectoryPart(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

AppPaths DeriveAppPaths(const std::string& executablePath) {
    AppPaths p;
    p.FAppDir = DirectoryPart(executablePath);
    p.FPhpDir = p.FAppDir + "php/";
    p.FTmpDir = p.FAppDir + "tmp/";
    // No character is replaced: a backslash is an ordinary file-name character here.
    p.FAppDirFwd = p.FAppDir;
    p.FPhpDirFwd = p.FAppDirFwd + "php/";
    p.FTmpDirFwd = p.FAppDirFwd + "tmp/";
    return p;
}

}  // namespace velinto
