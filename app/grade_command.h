// `velinto --grade TARGET.png a.php b.php ... [--csv] [--time-limit S]`:
// grades a class's scripts against a target picture, without a window.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace velinto {

inline constexpr const char* kGradeOption = "--grade";

// Whether the command line asks for grading. `args` excludes the program name.
bool IsGradeCommand(const std::vector<std::string>& args);

// Grades the scripts named in `args` against the target picture, relative
// names taken against `cwd`, with the interpreter and runtime in `phpDir`.
// The runs' folders are made in a folder of this grading's own in `tmpDir`
// (the tmp/ that the program's windows share, ending in '/'), removed at the
// end; one that a killed grading left is removed by the next grading or
// window started from the installation.
// Prints one line per script, as given, then a summary line (with --csv: a
// header and one CSV row per script on `out`, the summary on `err`). Returns
// the exit code: 0 when every script ran (drew a picture or reported an
// error), 1 when one could not be read, run or was stopped at the time limit,
// 2 when the command line or the target picture is wrong, or `tmpDir`
// cannot be used.
int GradeCommand(const std::vector<std::string>& args, const std::string& cwd, const std::string& phpDir,
                 const std::string& tmpDir, std::ostream& out, std::ostream& err);

}  // namespace velinto
