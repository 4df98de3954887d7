// The drawing functions are written down three times: defined by the runtime
// (run/php/inc/kavo/*.php, each file required by library.php), a row each in
// the tables of the reference (docs/drawing.md, which F1, completion and the
// call tips read, also compiled into the program), and named in its "Names
// that are taken". All three name the same functions, and a row's parameters
// are the definition's.
#include <set>
#include <string>

#include "editor/drawing_functions.h"
#include "runtime_fixture.h"
#include "tests/support/drawing_reference.h"
#include "tests/support/runtime_names.h"

using namespace velinto;
using namespace velinto::test;

namespace {

// "what: a(), b()\n" for the names of `names` that `others` lacks; empty when there are none.
std::string Lacking(const std::set<std::string>& names, const std::set<std::string>& others, const std::string& what) {
    std::string list;
    for (const std::string& name : names)
        if (!others.contains(name)) list += (list.empty() ? "" : ", ") + name + "()";
    return list.empty() ? "" : what + ": " + list + "\n";
}

std::string Join(const std::vector<std::string>& parameters) {
    std::string text;
    for (const std::string& p : parameters) text += (text.empty() ? "$" : ", $") + p;
    return text;
}

class FunctionListsTest : public RuntimeTest {};

TEST_F(FunctionListsTest, DefinitionsReferenceRowsAndTakenNamesAgree) {
    const RunResult run = Run(kListRuntimeNames);
    ASSERT_TRUE(run.output);
    const RuntimeNames runtime = ParseRuntimeNames(*run.output);
    const std::set<std::string> defined = runtime.DrawingFunctions();

    const std::string guide = ReadFile(fs::path(VELINTO_SOURCE_DIR) / "docs" / "drawing.md");
    const std::vector<DrawingFunction> rows = ParseDrawingReference(guide);
    std::set<std::string> referenced;
    for (const DrawingFunction& f : rows) referenced.insert(f.name);
    const std::set<std::string> taken = TakenNames(guide);
    ASSERT_GT(defined.size(), 10u);
    ASSERT_GT(referenced.size(), 10u) << "no tables of functions in docs/drawing.md";
    ASSERT_GT(taken.size(), 10u) << "no \"## Names that are taken\" in docs/drawing.md";

    const std::string differences =
        Lacking(defined, referenced, "defined but not in the reference") +
        Lacking(referenced, defined, "in the reference but not defined (or its file is not required)") +
        Lacking(defined, taken, "defined but not among the taken names") +
        Lacking(taken, defined, "among the taken names but not defined") +
        Lacking(referenced, taken, "in the reference but not among the taken names") +
        Lacking(taken, referenced, "among the taken names but without a row \"| `name(...)` | what | example |\"");
    EXPECT_TRUE(differences.empty()) << differences;

    for (const DrawingFunction& f : rows) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(f.summary.empty());
        const auto own = runtime.functions.find(f.name);
        if (own == runtime.functions.end()) continue;  // reported above
        // The reference may leave trailing parameters out (a colour's green, blue, alpha).
        const std::vector<std::string>& parameters = own->second;
        const bool prefix = f.parameters.size() <= parameters.size() &&
                            std::equal(f.parameters.begin(), f.parameters.end(), parameters.begin());
        EXPECT_TRUE(prefix) << "the reference's parameters (" << Join(f.parameters) << ") are not the first of the "
                            << "definition's (" << Join(parameters) << ")";
    }
}

}  // namespace
