// The drawing functions as the reference lists them, and their call tips
// (that the reference names the runtime's functions: function_lists_test.cpp).
#include "editor/drawing_functions.h"

#include <gtest/gtest.h>

using namespace velinto;

namespace {

// Only table rows whose first cell is a backquoted call with $-parameters make functions; a call
// with literal numbers, a prose cell and a call outside a table make none. Repeated forms of one
// name merge into one entry with the longest parameter list, the shortest form's count (4 for
// rect) and the first row's description. The `pen_color` named in a description adds a second
// entry with the same parameters and text.
TEST(DrawingFunctions, TableRowsMakeFunctionsAndFormsMerge) {
    const std::string reference =
        "# Title\n"
        "| function | what it does | example |\n"
        "|---|---|---|\n"
        "| `circle($x, $y, $radius)` | a circle | `circle(1, 2, 3);` |\n"
        "| `rect($x, $y, $width, $height)` | a rectangle | `rect(1, 2, 3, 4);` |\n"
        "| `rect($x, $y, $width, $height, $radius)` | rounded | `rect(1, 2, 3, 4, 5);` |\n"
        "| `no_fill()` | no fill | `no_fill();` |\n"
        "| `pen_colour($colour)` | the pen's colour; `pen_color` works too | `pen_colour(\"red\");` |\n"
        "| `circle(200, 200, 50)` | an example call, not a function | x |\n"
        "| `not a call` | prose | x |\n"
        "Some text with `line($x1, $y1)` outside a table.\n";
    const std::vector<DrawingFunction> functions = ParseDrawingReference(reference);
    const std::vector<DrawingFunction> expected = {
        {"circle", {"x", "y", "radius"}, 3, "a circle"},
        {"rect", {"x", "y", "width", "height", "radius"}, 4, "a rectangle"},
        {"no_fill", {}, 0, "no fill"},
        {"pen_colour", {"colour"}, 1, "the pen's colour; `pen_color` works too"},
        {"pen_color", {"colour"}, 1, "the pen's colour; `pen_color` works too"},
    };
    EXPECT_EQ(functions, expected);
}

// Parameters past the count in the third field are shown in brackets. CallTipParameter gives the
// begin and end of a parameter's name inside that text, brackets excluded: for circle, index 2 is
// [13, 19), "radius". An index past the last gives an empty span.
TEST(DrawingFunctions, CallTipMarksEachParameter) {
    const DrawingFunction circle{"circle", {"x", "y", "radius"}, 3, ""};
    const DrawingFunction rect{"rect", {"x", "y", "width", "height", "radius"}, 4, ""};
    const DrawingFunction none{"no_fill", {}, 0, ""};
    EXPECT_EQ(CallTipText(circle), "circle(x, y, radius)");
    EXPECT_EQ(CallTipText(rect), "rect(x, y, width, height, [radius])");
    EXPECT_EQ(CallTipText(none), "no_fill()");
    struct Case {
        const DrawingFunction* function;
        std::size_t index;
        std::string marked;
    } cases[] = {{&circle, 0, "x"},    {&circle, 2, "radius"}, {&circle, 3, ""},
                 {&rect, 3, "height"}, {&rect, 4, "radius"},   {&none, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function->name + " " + std::to_string(c.index));
        const auto [begin, end] = CallTipParameter(*c.function, c.index);
        EXPECT_EQ(CallTipText(*c.function).substr(begin, end - begin), c.marked);
    }
}

}  // namespace
