#include "run/code_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace velinto {

namespace {

// Read by php.ini: `opcache.enable_cli` and `opcache.file_cache`.
constexpr const char* kVariables[] = {"VELINTO_CODE_CACHE_ON=", "VELINTO_CODE_CACHE="};

}  // namespace

CodeCacheFolder::CodeCacheFolder(const std::string& folder) {
    if (folder.empty()) return;
    fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || st.st_uid != ::geteuid())) {
        ::close(fd_);
        fd_ = -1;
    }
}

CodeCacheFolder::~CodeCacheFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::string> CodeCacheFolder::Variables() const {
    if (fd_ < 0) return {};
    return {std::string(kVariables[0]) + "1",
            std::string(kVariables[1]) + "/proc/self/fd/" + std::to_string(kCodeCacheFd)};
}

bool IsCodeCacheVariable(const char* entry) {
    for (const char* name : kVariables)
        if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
    return false;
}

}  // namespace velinto
