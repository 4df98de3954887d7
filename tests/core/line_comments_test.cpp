// Toggling "//" comments on a block of lines.
#include "editor/line_comments.h"

#include <gtest/gtest.h>

using namespace velinto;

namespace {

using Lines = std::vector<std::string>;

// Each case gives the input lines and the exact result of one toggle. The marker goes at the
// smallest indentation, blank lines stay as they are unless every line is blank, and when every
// non-blank line is already commented, "// " or a bare "//" is taken off.
TEST(LineComments, CommentsAtTheSmallestIndentationAndBack) {
    struct Case {
        const char* name;
        Lines lines, toggled;
    } cases[] = {
        {"one line", {"circle(1, 2, 3);"}, {"// circle(1, 2, 3);"}},
        {"keeps the shape", {"  if ($a) {", "      b();", "  }"}, {"  // if ($a) {", "  //     b();", "  // }"}},
        {"blank lines stay", {"a();", "", "b();"}, {"// a();", "", "// b();"}},
        {"all commented: back", {"  // a();", "//b();", "", "  //  c();"}, {"  a();", "b();", "", "   c();"}},
        {"partly commented: all in", {"// a();", "b();"}, {"// // a();", "// b();"}},
        {"only blanks", {"", "  "}, {"// ", "  // "}},
        {"tabs", {"\tx();"}, {"\t// x();"}},
    };
    for (const Case& c : cases) {
        // The loop runs many cases in one test, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToggleLineComments(c.lines), c.toggled);
    }
}

// A second toggle finds every non-blank line commented at the same column and takes the markers
// off again, giving back the original, blank line included.
TEST(LineComments, TwiceGivesTheLinesBack) {
    const Lines lines = {"<?php", "  for ($i = 0; $i < 3; $i++) {", "", "    circle($i, 2, 3);", "  }"};
    EXPECT_EQ(ToggleLineComments(ToggleLineComments(lines)), lines);
}

}  // namespace
