/*
 * Builds file identities from stat data, folding the modification time's seconds and nanoseconds
 * into one count. The path form uses lstat, so a link is described as itself. The folder form
 * answers only for regular files.
 */
#include "app/file_identity.h"

#include <fcntl.h>

namespace velinto {

FileIdentity IdentityOfStat(const struct stat& st) {
    return {st.st_dev, st.st_ino, static_cast<int64_t>(st.st_size),
            int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

std::optional<FileIdentity> RegularFileIdentityAt(int dirFd, const std::string& name) {
    struct stat st;
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return IdentityOfStat(st);
}

}  // namespace velinto
