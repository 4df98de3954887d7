#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace velinto {

// An example script installed with the program.
struct Example {
    std::string path;
    std::string title;
};

inline constexpr size_t kMaxExamples = 100;
// An example is a short script: a larger file would freeze the window while
// it loads, so it is left out.
inline constexpr size_t kMaxExampleBytes = size_t{1} << 20;

// The examples in a directory: the regular files named *.php (no links) of at
// most kMaxExampleBytes, in the order of their names, at most kMaxExamples of
// them. None when the directory is missing or unreadable.
std::vector<Example> ListExamples(const std::string& dir);

// An example's title: its first comment line up to a colon, without a final
// full stop ("// A grid with nested loops: ..." gives "A grid with nested
// loops"); without a comment, the file name without its number and suffix
// ("03_my_grid.php" gives "My grid").
std::string ExampleTitle(std::string_view text, const std::string& fileName);

}  // namespace velinto
