#include "run/code_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "app/delete_tree.h"

namespace velinto {

namespace {

// Read by php.ini: `opcache.enable_cli` and `opcache.file_cache`.
constexpr const char* kVariables[] = {"VELINTO_CODE_CACHE_ON=", "VELINTO_CODE_CACHE="};

// Whether everything below the directory `dirFd` (which this takes) is a
// directory or regular file of this user's, `depth` levels down at most.
bool OnlyPlainEntries(int dirFd, int depth) {
    DIR* dir = depth > 0 ? ::fdopendir(dirFd) : nullptr;
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool plain = true;
    while (const dirent* entry = plain ? ::readdir(dir) : nullptr) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        struct stat st;
        plain = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_uid == ::geteuid() &&
                (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
        if (plain && S_ISDIR(st.st_mode)) {
            const int sub = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            plain = sub >= 0 && OnlyPlainEntries(sub, depth - 1);
        }
    }
    ::closedir(dir);
    return plain;
}

// The deepest a compiled file lies below the folder: the folder of PHP's
// build, then the source's absolute path.
constexpr int kMaxDepth = 64;

}  // namespace

CodeCacheFolder::CodeCacheFolder(const std::string& folder) {
    if (folder.empty()) return;
    // A run may have planted a link (or anything else) in the folder, which
    // the next run's PHP would follow: such a cache starts over, empty.
    const int walk = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (walk < 0) return;
    if (!OnlyPlainEntries(walk, kMaxDepth) && (!DeleteTree(folder) || ::mkdir(folder.c_str(), 0700) != 0)) return;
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
