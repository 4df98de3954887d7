#include "run/target_picture.h"

#include <sys/stat.h>

namespace velinto {

std::string TargetPathBeside(const std::string& scriptPath) {
    std::string base = scriptPath;
    if (base.ends_with(".php")) base.resize(base.size() - 4);
    return base + ".target.png";
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{path, st.st_dev, st.st_ino, static_cast<int64_t>(st.st_size),
                        int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::string ExerciseTarget::PathFor(const std::string& documentPath) const {
    if (!documentPath.empty()) {
        const std::string beside = TargetPathBeside(documentPath);
        struct stat st;
        if (::lstat(beside.c_str(), &st) == 0) return beside;  // also a link, which the reader refuses
    }
    return exercise_;
}

}  // namespace velinto
