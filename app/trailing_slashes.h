// A path without the slashes that end it.
#pragma once
#include <string>

namespace velinto {

// `path` without its trailing slashes; the root "/" stays itself. A name
// with a separator after it would follow a link where it names one.
inline std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace velinto
