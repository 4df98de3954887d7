#include "app/command_line.h"

#include <gtest/gtest.h>

using namespace velinto;

namespace {

TEST(CommandLineFile, TheFirstNonOptionAsAFullPath) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{"pic.php"}, "/pics/ana/pic.php"},
        {{"./sub/../pic.php"}, "/pics/ana/pic.php"},
        {{"/abs/my pic.php", "second.php"}, "/abs/my pic.php"},
        {{"--some-option", "pic.php"}, "/pics/ana/pic.php"},
        {{"--", "-dash.php"}, "/pics/ana/-dash.php"},
        {{"-x", ""}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandLineFile(c.args, "/pics/ana"), c.expected) << c.expected;
}

}  // namespace
