// The line that names the exercise a script was saved from, so that the
// script finds its target picture again when it is opened later:
// "// Exercise: smiley" for the target "smiley.target.png".
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velinto {

// How many of a script's first lines are looked through for the line.
inline constexpr size_t kExerciseLineSearchLines = 20;

// The exercise's name of a target picture's path: "/class/smiley.target.png"
// gives "smiley"; empty when the path does not end in ".target.png".
std::string ExerciseNameOfTarget(const std::string& targetPath);

// The exercise that a line "// Exercise: NAME" among the script's first lines
// names. A name that could reach another folder (a "/", "." or "..") or holds
// no character is no name.
std::optional<std::string> ExerciseNamedIn(std::string_view script);

// Where the line naming `name` goes into `script` (text with LF breaks):
// right after the first line, which must open PHP ("<?php") and not close it
// again. Nothing when the script already names an exercise, when its first
// line is not such an opening, or when `name` is no name.
struct ExerciseLineInsertion {
    size_t at;
    std::string text;  // the line and its break (before the line when it goes at the very end)
};
std::optional<ExerciseLineInsertion> ExerciseLineFor(std::string_view script, const std::string& name);

// The target picture of a script opened from `scriptPath`: the one beside
// it, else that of the exercise its text names, beside it or among the
// installed exercises in `exercisesDir` (ending in '/'); empty when none is there.
std::string FindExerciseTarget(const std::string& scriptPath, std::string_view script, const std::string& exercisesDir);

}  // namespace velinto
