// Commenting lines out with "//" and back in.
#pragma once

#include <string>
#include <vector>

namespace velinto {

// Toggles line comments on a block of lines (without their breaks). When
// every line that holds more than blanks starts with "//" after its
// indentation, the "//" goes from each, with one blank after it. Otherwise
// each such line gets "// " at the block's smallest indentation, so the
// block keeps its shape. Blank lines inside a block stay as they are; a
// block of blank lines only gets "// " at the end of each, to write a comment.
std::vector<std::string> ToggleLineComments(const std::vector<std::string>& lines);

}  // namespace velinto
