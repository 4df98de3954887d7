// What tells one file from another, and from itself once written again: its
// device and inode, its size and its modification time.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace velinto {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOfStat(const struct stat& st);

// What lies under `path` (a link as itself); none when nothing does.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The regular file `name` in the open folder `dirFd` (never through a link);
// none when nothing or something else lies there.
std::optional<FileIdentity> RegularFileIdentityAt(int dirFd, const std::string& name);

}  // namespace velinto
