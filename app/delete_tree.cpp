#include "app/delete_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/safe_file.h"

namespace velinto {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A link where a directory was expected: open(2) refuses it with one of these.
bool IsLinkRefusal(int error) {
    return error == ELOOP || error == ENOTDIR;
}

// Removes everything below the open directory `fd` (which it closes), each
// entry relative to its own directory, so no name on the way is looked up again.
bool DeleteEntries(int fd, const UnlinkEntry& unlinkEntry) {
    struct stat own;
    if (::fstat(fd, &own) != 0 || IsSharedStickyMode(own.st_mode)) {
        ::close(fd);
        return false;
    }
    DIR* search = ::fdopendir(fd);
    if (!search) {
        ::close(fd);
        return false;
    }
    auto unlinkOne = [&](const char* name) {
        return (unlinkEntry ? unlinkEntry(fd, name) : ::unlinkat(fd, name, 0)) == 0;
    };
    bool ok = true;
    while (ok) {
        const struct dirent* entry = ::readdir(search);
        if (!entry) break;
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            isDirectory = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (!isDirectory) {
            ok = unlinkOne(name);
            continue;
        }
        const int sub = ::openat(fd, name, kDirectoryFlags);
        if (sub < 0)
            ok = IsLinkRefusal(errno) && unlinkOne(name);  // replaced by a link meanwhile
        else
            ok = DeleteEntries(sub, unlinkEntry) && ::unlinkat(fd, name, AT_REMOVEDIR) == 0;
    }
    ::closedir(search);
    return ok;
}

}  // namespace

bool DeleteTree(const std::string& dir, const UnlinkEntry& unlinkEntry) {
    std::string name = dir;
    while (name.size() > 1 && name.back() == '/') name.pop_back();  // the separator would follow a link
    const int fd = ::open(name.c_str(), kDirectoryFlags);
    if (fd < 0) {
        struct stat st;
        return IsLinkRefusal(errno) && ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
               ::unlink(name.c_str()) == 0;
    }
    return DeleteEntries(fd, unlinkEntry) && ::rmdir(name.c_str()) == 0;
}

}  // namespace velinto
