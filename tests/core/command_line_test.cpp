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
        {{"pic.php"}, "/home/ana/work/pic.php"},
        {{"./sub/../pic.php"}, "/home/ana/work/pic.php"},
        {{"/abs/my pic.php", "second.php"}, "/abs/my pic.php"},
        {{"--some-option", "pic.php"}, "/home/ana/work/pic.php"},
        {{"--", "-dash.php"}, "/home/ana/work/-dash.php"},
        {{"-x", ""}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandLineFile(c.args, "/home/ana/work"), c.expected) << c.expected;
}

}  // namespace
