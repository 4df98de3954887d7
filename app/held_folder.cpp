#include "app/held_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/file_io.h"
#include "app/trailing_slashes.h"

namespace velinto {

HeldFolder::HeldFolder(int parent, const std::string& name, std::string path, bool own) : path_(std::move(path)) {
    // A trailing separator would follow a link under the name.
    const std::string entry = WithoutTrailingSlashes(name);
    if (own && ::mkdirat(parent, entry.c_str(), 0777) != 0 && errno != EEXIST) throw EFolderError(path_, errno);
    fd_ = ::openat(parent, entry.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
    int error = fd_ < 0 ? errno : 0;
    struct stat st;
    // A link under the name reads as no directory: say that it is a link.
    if (error == ENOTDIR && ::fstatat(parent, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        error = ELOOP;
    if (!error && ::fstat(fd_, &st) != 0) error = errno;
    // Checked on the folder as opened: nothing can be swapped in between.
    if (!error && own) error = ForeignReason(st);
    if (error) {
        if (fd_ >= 0) ::close(fd_);
        throw EFolderError(path_, error);
    }
    own_ = own;
    device_ = st.st_dev;
    inode_ = st.st_ino;
}

HeldFolder::HeldFolder(std::string path, bool own) : HeldFolder(AT_FDCWD, path, path, own) {}

HeldFolder::~HeldFolder() {
    ::close(fd_);
}

bool HeldFolder::Exists(const std::string& name) const {
    struct stat st;
    return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int HeldFolder::Remove(const std::string& name) const {
    return ::unlinkat(fd_, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

void HeldFolder::WriteFresh(const std::string& name, std::string_view bytes) const {
    WriteFreshFile(File(name), bytes);
}

bool HeldFolder::Is(const struct stat& st) const {
    return st.st_dev == device_ && st.st_ino == inode_;
}

bool HeldFolder::StillAtPath() const {
    struct stat st;
    // The program's own folder must still be no link; the user's may be reached through one.
    const std::string path = WithoutTrailingSlashes(path_);
    return (own_ ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st)) == 0 && Is(st);
}

}  // namespace velinto
