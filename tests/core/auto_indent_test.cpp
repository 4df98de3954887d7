/*
 * Tests the editor's indenting: the indent for a new line from the text before and after the
 * caret, taking one step off the blanks before a closing brace, and reading a line's leading
 * blanks.
 */
#include "editor/auto_indent.h"

#include <gtest/gtest.h>

using namespace velinto;

namespace {

// An opening brace adds a step unless the text after the caret starts with a closing brace; "x }"
// does not start with one.
TEST(AutoIndent, ANewLineAfterABlockOpensOneStepFurther) {
    struct Case {
        const char *before, *after, *indent;
    } cases[] = {
        {"", "", ""},
        {"circle(1, 2, 3);", "", ""},
        {"    fill(\"red\");", "", "    "},
        {"\t  x = 1;", "", "\t  "},
        {"for ($i = 0; $i < 3; $i++) {", "", "    "},
        {"for ($i = 0; $i < 3; $i++) {  ", "", "    "},  // blanks after the brace
        {"    if ($x) {", "", "        "},
        {"\tif ($x) {", "", "\t\t"},  // tabs step by a tab
        {"  \tif ($x) {", "", "  \t\t"},
        {"\t  if ($x) {", "", "\t      "},  // ending in spaces: spaces
        {"function star() {", "}", ""},     // Enter between the braces
        {"    if ($x) {", "  }", "    "},
        {"    if ($x) {", "x }", "        "},
        {"{", "", "    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " | " + c.after);
        EXPECT_EQ(IndentOfNewLine(c.before, c.after), c.indent);
    }
}

// One step is a tab when the blanks end in a tab, else up to four spaces: six spaces leave two,
// and "\t    " leaves "\t".
TEST(AutoIndent, AClosingBraceGoesBackOneStep) {
    struct Case {
        const char *blanks, *less;
    } cases[] = {
        {"", ""},   {"  ", ""},     {"    ", ""},     {"        ", "    "}, {"      ", "  "},
        {"\t", ""}, {"\t\t", "\t"}, {"\t    ", "\t"}, {"    \t", "    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.blanks + "]");
        EXPECT_EQ(OneStepLess(c.blanks), c.less);
    }
    EXPECT_EQ(LeadingBlanks(" \t x "), " \t ");
}

}  // namespace
