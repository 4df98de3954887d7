// The target picture that a script is meant to draw.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace velinto {

// The target picture beside a script: "house.php" has "house.target.png";
// a name without ".php" gets ".target.png" added.
std::string TargetPathBeside(const std::string& scriptPath);

// What tells one file from another, and from itself once written again: the
// path and what lstat says of what lies under it.
struct FileIdentity {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of what lies under `path` (a link as itself); none when nothing does.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Which target belongs to the document being edited: the one beside its
// saved file, when there is one, else that of the exercise it was opened
// from (kept through Save As, given up by New, Open and the examples).
class ExerciseTarget {
public:
    void Open(std::string exerciseTarget) { exercise_ = std::move(exerciseTarget); }
    void Forget() { exercise_.clear(); }
    // The target's path for the document's file `documentPath` (empty while
    // untitled); empty when it has none.
    std::string PathFor(const std::string& documentPath) const;

private:
    std::string exercise_;
};

}  // namespace velinto
