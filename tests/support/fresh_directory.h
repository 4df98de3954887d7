// A new, empty directory of a test's own below the system's temporary
// directory; a failure to make it ends the test at once.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace velinto::test {

inline std::filesystem::path FreshDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    return pattern;
}

}  // namespace velinto::test
