// The drawing functions as the reference lists them, their call tips, and
// that the reference, the taken names and the runtime name the same ones.
#include "editor/drawing_functions.h"

#include <map>
#include <set>
#include <sstream>

#include "runtime_fixture.h"

using namespace velinto;
using namespace velinto::test;

namespace {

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

// The reference that is installed and compiled into the program, the taken
// names it lists and the runtime's own functions are one and the same list,
// down to the names of the parameters.
class DrawingFunctionsAgreeTest : public RuntimeTest {};

TEST_F(DrawingFunctionsAgreeTest, ReferenceTakenNamesAndRuntime) {
    const RunResult run =
        Run("<?php\nforeach (get_defined_functions()['user'] as $f) {\n"
            "  if (str_starts_with($f, 'kavo_')) continue;\n"
            "  echo $f, ' ', implode(',', array_map(fn ($p) => $p->getName(), (new "
            "ReflectionFunction($f))->getParameters())), \"\\n\";\n"
            "}\n");
    ASSERT_TRUE(run.output);
    std::map<std::string, std::vector<std::string>> runtime;
    std::istringstream lines(*run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, parameters;
        fields >> name >> parameters;
        std::vector<std::string>& list = runtime[name];
        std::istringstream split(parameters);
        for (std::string p; std::getline(split, p, ',');) list.push_back(p);
    }

    const std::string guide = ReadFile(fs::path(VELINTO_SOURCE_DIR) / "docs" / "drawing.md");
    const std::vector<DrawingFunction> listed = ParseDrawingReference(guide);
    std::set<std::string> names;
    for (const DrawingFunction& f : listed) {
        SCOPED_TRACE(f.name);
        names.insert(f.name);
        ASSERT_TRUE(runtime.count(f.name)) << "not a function of the runtime";
        const std::vector<std::string>& own = runtime[f.name];
        // The reference may leave trailing parameters out (a colour's green, blue, alpha).
        ASSERT_LE(f.parameters.size(), own.size());
        EXPECT_TRUE(std::equal(f.parameters.begin(), f.parameters.end(), own.begin()));
        EXPECT_FALSE(f.summary.empty());
    }
    std::set<std::string> runtimeNames;
    for (const auto& [name, parameters] : runtime) runtimeNames.insert(name);
    EXPECT_EQ(names, runtimeNames);
}

}  // namespace
