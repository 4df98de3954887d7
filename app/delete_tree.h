#pragma once
#include <functional>
#include <string>

namespace velinto {

// Removes a directory with everything below it and returns whether the
// directory itself was removed. The walk stops at the first entry that cannot
// be removed; a symbolic link is removed as a link and never followed.
// `unlinkEntry` removes one non-directory entry (unlink(2) unless replaced).
bool DeleteTree(const std::string& dir, const std::function<int(const char*)>& unlinkEntry = {});

}  // namespace velinto
