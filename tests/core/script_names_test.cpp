// The scripts that come with Velinto (the examples, the exercises and their
// solutions) define no name of the runtime: a learner copies their
// definitions, and a name that is taken stops a script.
#include <algorithm>
#include <cctype>
#include <string>

#include "runtime_fixture.h"
#include "tests/support/runtime_names.h"
#include "tests/support/script_definitions.h"

using namespace velinto::test;
using Kind = Definition::Kind;

namespace {

// The cast to unsigned char keeps tolower's argument in range for bytes above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The script mixes HTML and PHP on purpose, to test what counts as a definition. A function nested
// in a function body counts, as do define() constants and enums, which count as classes. Methods,
// class constants, closures, arrow functions, text in comments and strings, and anything outside
// the PHP tags do not count. Each definition carries its 1-based line.
TEST(ScriptDefinitions, GlobalFunctionsClassesAndConstantsOutsideCommentsAndStrings) {
    const std::string script =
        "<html><?php\n"
        "// a function flower($x) in a comment\n"
        "$s = 'function petal() {}';\n"
        "function &Stem($x) { function leaf() {} }\n"
        "class Garden {\n"
        "  const SIZE = 3;\n"
        "  function circle() { if (true) { } }\n"
        "  function rect() {}\n"
        "}\n"
        "$f = function () {}; $g = fn () => 1;\n"
        "const WIDTH = 5; define('HEIGHT', 6);\n"
        "enum Colour: string {}\n"
        "echo Garden::class; ?>function notcode() <?php function after() {}\n";
    const std::vector<Definition> expected = {
        {Kind::Function, "Stem", 4},   {Kind::Function, "leaf", 4},    {Kind::Class, "Garden", 5},
        {Kind::Constant, "WIDTH", 11}, {Kind::Constant, "HEIGHT", 11}, {Kind::Class, "Colour", 12},
        {Kind::Function, "after", 13},
    };
    EXPECT_EQ(ScriptDefinitions(script), expected);
}

class ScriptNamesTest : public RuntimeTest {};

TEST_F(ScriptNamesTest, NoExampleExerciseOrSolutionDefinesANameOfTheRuntime) {
    // kListRuntimeNames runs in the real interpreter, and the names it prints are parsed.
    const RunResult run = Run(kListRuntimeNames);
    ASSERT_TRUE(run.output);
    const RuntimeNames runtime = ParseRuntimeNames(*run.output);
    // These checks make sure the listing really returned names, so an empty list cannot make the
    // test below pass trivially.
    ASSERT_TRUE(runtime.functions.contains("circle"));
    ASSERT_FALSE(runtime.classes.empty());
    std::set<std::string> classes;  // PHP's names of functions and classes ignore the letters' case
    for (const std::string& name : runtime.classes) classes.insert(Lower(name));

    const fs::path source = VELINTO_SOURCE_DIR;
    int scripts = 0, definitions = 0;
    for (const char* folder : {"examples", "exercises", "exercises/solutions"}) {
        for (const auto& entry : fs::directory_iterator(source / folder)) {
            if (entry.path().extension() != ".php") continue;
            ++scripts;
            const std::string script = fs::relative(entry.path(), source).string();
            for (const Definition& d : ScriptDefinitions(ReadFile(entry.path()))) {
                ++definitions;
                SCOPED_TRACE(script + ":" + std::to_string(d.line) + ": " + d.name);
                switch (d.kind) {
                    case Kind::Function:
                        // A script's function name is compared lower-cased, since function names
                        // ignore case.
                        EXPECT_FALSE(runtime.functions.contains(Lower(d.name))) << "a function of the runtime";
                        break;
                    case Kind::Class:
                        EXPECT_FALSE(classes.contains(Lower(d.name))) << "a class of the runtime";
                        break;
                    case Kind::Constant:
                        // Constants are compared with their exact case.
                        EXPECT_FALSE(runtime.constants.contains(d.name)) << "a constant of the runtime";
                        break;
                }
            }
        }
    }
    // These minimums catch a folder that was not found or a parser that found no definitions,
    // since either would pass the checks above vacuously.
    EXPECT_GE(scripts, 34);
    EXPECT_GE(definitions, 5) << "the examples' and exercises' own functions (flower(), star(), ...)";
}

}  // namespace
