/*
 * Reads, writes and follows the "// Exercise: NAME" line that ties a saved script to its target
 * picture. ExerciseNamedIn scans the script's first lines for that line. ExerciseLineFor places a
 * new one right after an opening "<?php" line, and only when the script names no exercise yet.
 * FindExerciseTarget prefers a picture beside the script and falls back on the named exercise.
 * Every name passes IsName, so it stays a single path component.
 */
#include "editor/exercise_line.h"

#include <sys/stat.h>

#include <filesystem>

#include "editor/script_file.h"
#include "run/target_picture.h"

namespace velinto {

namespace {

constexpr std::string_view kTargetSuffix = ".target.png";
constexpr std::string_view kWord = "Exercise:";

// Only spaces and tabs count as blanks here.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A name must be one path component: no "/", not "." or "..", and no NUL byte, which would cut the
// C string given to lstat short.
bool IsName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow a link, so a link counts as present whatever it points to.
    return ::lstat(path.c_str(), &st) == 0;  // also a link, which the reader refuses
}

}  // namespace

std::string ExerciseNameOfTarget(const std::string& targetPath) {
    const std::string file = std::filesystem::path(targetPath).filename().string();
    if (!file.ends_with(kTargetSuffix)) return {};
    // For example, "/class/smiley.target.png" gives "smiley". A bare ".target.png" leaves an empty
    // name, which IsName rejects.
    const std::string name = file.substr(0, file.size() - kTargetSuffix.size());
    return IsName(name) ? name : std::string();
}

std::optional<std::string> ExerciseNamedIn(std::string_view script) {
    std::vector<std::string> lines = SplitLines(script);
    // A line naming an exercise beyond line kExerciseLineSearchLines is ignored.
    if (lines.size() > kExerciseLineSearchLines) lines.resize(kExerciseLineSearchLines);
    for (const std::string& line : lines) {
        std::string_view text = Trimmed(line);
        // Both trims accept zero blanks, so "//Exercise:smiley" matches too. "Exercise:" is
        // matched case-sensitively, and a line whose name fails IsName is skipped while the search
        // goes on.
        if (!text.starts_with("//")) continue;
        text = Trimmed(text.substr(2));
        if (!text.starts_with(kWord)) continue;
        const std::string_view name = Trimmed(text.substr(kWord.size()));
        if (IsName(name)) return std::string(name);
    }
    return std::nullopt;
}

std::optional<ExerciseLineInsertion> ExerciseLineFor(std::string_view script, const std::string& name) {
    // Any named exercise blocks the insertion, even a different one, so a second naming line is
    // never added.
    if (!IsName(name) || ExerciseNamedIn(script)) return std::nullopt;
    const size_t end = script.find('\n');
    const std::string_view first = script.substr(0, end);
    // A first line that closes PHP again, or does not open it, would leave the "//" line outside
    // PHP code.
    if (!first.starts_with("<?php") || first.find("?>") != std::string_view::npos) return std::nullopt;
    const std::string line = "// " + std::string(kWord) + " " + name;
    // With no line break, for example a script that is just "<?php", the text goes at 5 as "\n//
    // Exercise: smiley".
    if (end == std::string_view::npos) return ExerciseLineInsertion{script.size(), "\n" + line};
    // For "<?php\necho 1;", end is 5, so "// Exercise: smiley\n" goes in at 6.
    return ExerciseLineInsertion{end + 1, line + "\n"};
}

std::string FindExerciseTarget(const std::string& scriptPath, std::string_view script,
                               const std::string& exercisesDir) {
    // The picture beside the script wins even when the text names another exercise.
    const std::string beside = TargetPathBeside(scriptPath);
    if (Exists(beside)) return beside;
    const std::optional<std::string> name = ExerciseNamedIn(script);
    if (!name) return {};
    const std::string file = *name + std::string(kTargetSuffix);
    // exercisesDir is joined by plain concatenation, which is why it must end in '/'.
    for (const std::string& candidate :
         {(std::filesystem::path(scriptPath).parent_path() / file).string(), exercisesDir + file})
        if (Exists(candidate)) return candidate;
    return {};
}

}  // namespace velinto
