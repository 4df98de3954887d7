// The target picture that a script is meant to draw.
#pragma once
#include <string>

namespace velinto {

// The target picture beside a script: "house.php" has "house.target.png";
// a name without ".php" gets ".target.png" added.
std::string TargetPathBeside(const std::string& scriptPath);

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
