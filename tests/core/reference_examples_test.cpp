// Every example of the drawing reference's tables (their third column), run
// as Run runs a script: a learner copies them as they stand.
#include <string>

#include "runtime_fixture.h"
#include "tests/support/drawing_reference.h"

using namespace velinto::test;

namespace {

class ReferenceExamplesTest : public RuntimeTest {};

TEST_F(ReferenceExamplesTest, EveryExampleRunsWithoutAnErrorAndCallsItsRowsFunction) {
    // The pictures the examples name, lying beside the script as the reference says.
    const RunResult pictures =
        Run("<?php\n$p = imagecreatetruecolor(40, 30);\nimagepng($p, 'cat.png');\nimagejpeg($p, 'cat.jpg');\n");
    ASSERT_FALSE(pictures.log) << *pictures.log;

    const std::vector<ReferenceRow> rows =
        ReferenceRows(ReadFile(fs::path(VELINTO_SOURCE_DIR) / "docs" / "drawing.md"));
    EXPECT_GT(rows.size(), 40u);
    for (const ReferenceRow& row : rows) {
        SCOPED_TRACE("docs/drawing.md:" + std::to_string(row.line) + ": " + row.function);
        EXPECT_FALSE(row.example.empty()) << "the third column holds no example in backticks";
        const std::string function = row.function.substr(0, row.function.find('('));
        EXPECT_NE(row.example.find(function + "("), std::string::npos) << "the example does not call " << function;
        const RunResult run = Run("<?php\n" + row.example + "\n");
        EXPECT_FALSE(run.log) << row.example << "\n" << *run.log;
        EXPECT_TRUE(run.picture) << row.example;
    }
}

}  // namespace
