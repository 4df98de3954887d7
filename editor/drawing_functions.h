// The drawing functions a script can call, as the drawing reference lists
// them: the one list behind completion, call tips and the reference.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velinto {

struct DrawingFunction {
    std::string name;
    std::vector<std::string> parameters;  // of the longest form, without "$"
    std::size_t required = 0;             // how many the shortest form takes
    std::string summary;                  // the reference's "what it does"
    bool operator==(const DrawingFunction&) const = default;
};

// The functions of the reference's tables, in the order they first appear.
// A row whose first cell is a call such as `rect($x, $y, $width, $height)`
// names a function; rows of one name are the forms of one function (a form
// with more parameters adds optional ones at the end). A summary saying
// "`other_name` works too" names the same function a second time.
std::vector<DrawingFunction> ParseDrawingReference(std::string_view markdown);

// The call tip of a function: "circle(x, y, radius)", optional parameters
// in brackets ("rect(x, y, width, height, [radius])").
std::string CallTipText(const DrawingFunction& function);

// Where parameter `index` stands in CallTipText(function), as [begin, end)
// byte offsets; an empty range for an index past the last parameter.
std::pair<std::size_t, std::size_t> CallTipParameter(const DrawingFunction& function, std::size_t index);

}  // namespace velinto
