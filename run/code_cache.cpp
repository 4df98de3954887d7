#include "run/code_cache.h"

#include <cstring>

namespace velinto {

namespace {

// Read by php.ini: `opcache.enable_cli` and `opcache.file_cache`.
constexpr const char* kVariables[] = {"VELINTO_CODE_CACHE_ON=", "VELINTO_CODE_CACHE="};

}  // namespace

std::vector<std::string> CodeCacheVariables(const std::string& folder) {
    if (folder.empty()) return {};
    return {std::string(kVariables[0]) + "1", std::string(kVariables[1]) + folder};
}

bool IsCodeCacheVariable(const char* entry) {
    for (const char* name : kVariables)
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    return false;
}

}  // namespace velinto
