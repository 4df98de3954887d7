// The target picture that a script is meant to draw.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/file_identity.h"

namespace velinto {

// The target picture beside a script: "house.php" has "house.target.png";
// a name without ".php" gets ".target.png" added.
std::string TargetPathBeside(const std::string& scriptPath);

// A target picture's file: its path and what lies under it (a link as itself).
struct TargetFile {
    std::string path;
    FileIdentity identity;
    bool operator==(const TargetFile&) const = default;
};
// None when nothing lies under `path`.
std::optional<TargetFile> TargetFileAt(const std::string& path);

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
