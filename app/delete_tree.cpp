#include "app/delete_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/safe_file.h"
#include "app/trailing_slashes.h"

namespace velinto {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// A link where a directory was expected: open(2) refuses it with one of these.
bool IsLinkRefusal(int error) {
    return error == ELOOP || error == ENOTDIR;
}

// Gives the user back the rights to a folder of theirs that a script took
// away (chmod 0500, say), so that its entries can be removed: through the
// descriptor `fd` (opened with O_PATH or for reading), never by name again.
void GiveBackRights(int fd, const struct stat& st) {
    if (st.st_uid != ::geteuid() || (st.st_mode & S_IRWXU) == S_IRWXU) return;
    const mode_t mode = (st.st_mode & 07777) | S_IRWXU;
    if (::fchmod(fd, mode) != 0 && errno == EBADF)  // an O_PATH descriptor: the kernel's name of it
        ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode);
}

// Opens the directory `name` in `parent` to remove what it holds, without
// following a link; one whose owner cannot read it (a script's chmod 0) is
// given its rights back first. -1 with errno as open(2) left it.
int OpenToEmpty(int parent, const char* name) {
    const int fd = ::openat(parent, name, kDirectoryFlags);
    if (fd >= 0 || errno != EACCES) return fd;
    const int path = ::openat(parent, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (path < 0) {
        errno = EACCES;
        return -1;
    }
    struct stat st;
    if (::fstat(path, &st) == 0 && !IsSharedStickyMode(st.st_mode)) GiveBackRights(path, st);
    const int opened = ::openat(path, ".", kDirectoryFlags);
    const int error = errno;
    ::close(path);
    errno = error;
    return opened;
}

// Removes everything below the open directory `fd` (which it closes), each
// entry relative to its own directory, so no name on the way is looked up again.
bool DeleteEntries(int fd, const UnlinkEntry& unlinkEntry) {
    struct stat own;
    if (::fstat(fd, &own) != 0 || IsSharedStickyMode(own.st_mode)) {
        ::close(fd);
        return false;
    }
    GiveBackRights(fd, own);  // its entries are removed only with the rights to write in it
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
        const int sub = OpenToEmpty(fd, name);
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
    const std::string name = WithoutTrailingSlashes(dir);  // the separator would follow a link
    const int fd = OpenToEmpty(AT_FDCWD, name.c_str());
    if (fd < 0) {
        struct stat st;
        return IsLinkRefusal(errno) && ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
               ::unlink(name.c_str()) == 0;
    }
    return DeleteEntries(fd, unlinkEntry) && ::rmdir(name.c_str()) == 0;
}

}  // namespace velinto
