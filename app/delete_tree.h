#pragma once
#include <functional>
#include <string>

namespace velinto {

// Removes one non-directory entry `name` of the open directory `dirFd`;
// returns 0 on success, as unlinkat(2) does.
using UnlinkEntry = std::function<int(int dirFd, const char* name)>;

// Removes a directory with everything below it and returns whether the
// directory itself was removed. The walk stops at the first entry that cannot
// be removed. A symbolic link is never followed, at any level: a link under
// `dir` itself (a trailing separator included) or inside it is removed as a
// link. A directory of the user's whose rights a script took away (chmod 0500
// or 0) gets them back, through its descriptor, before it is emptied. A
// world-writable sticky directory (as the system's /tmp), which holds
// other users' files, is never emptied: meeting one stops the walk.
// `unlinkEntry` removes one non-directory entry (unlinkat(2) unless replaced).
bool DeleteTree(const std::string& dir, const UnlinkEntry& unlinkEntry = {});

}  // namespace velinto
