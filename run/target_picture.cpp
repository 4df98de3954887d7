/*
 * Names the target picture beside a script, reads a target file's identity, and chooses between
 * that picture and the exercise's target.
 */
#include "run/target_picture.h"

#include <sys/stat.h>

namespace velinto {

std::string TargetPathBeside(const std::string& scriptPath) {
    std::string base = scriptPath;
    // The suffix test is case sensitive: "house.PHP" gives "house.PHP.target.png".
    if (base.ends_with(".php")) base.resize(base.size() - 4);
    return base + ".target.png";
}

std::optional<TargetFile> TargetFileAt(const std::string& path) {
    const std::optional<FileIdentity> identity = IdentityOf(path);
    if (!identity) return std::nullopt;
    return TargetFile{path, *identity};
}

std::string ExerciseTarget::PathFor(const std::string& documentPath) const {
    if (!documentPath.empty()) {
        const std::string beside = TargetPathBeside(documentPath);
        struct stat st;
        // lstat only tests whether something is there and does not follow a link, so even a
        // dangling link takes precedence over the exercise target.
        if (::lstat(beside.c_str(), &st) == 0) return beside;  // also a link, which the reader refuses
    }
    return exercise_;
}

}  // namespace velinto
