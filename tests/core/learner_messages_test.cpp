// What a learner reads after the mistakes beginners make most, from the real
// interpreter and runtime through the error report; and what a script prints.
#include <string>
#include <vector>

#include "run/error_report.h"
#include "runtime_fixture.h"
#include "tests/support/report_text.h"

using namespace velinto::test;
using namespace std::string_literals;

namespace {

struct MistakeCase {
    const char* mistake;
    const char* script;  // the whole script
    const char* level;
    int line;
    const char* text;
};

// Run, RunDirFwd, tmpDir_, runDir_ and base_ come from RuntimeTest, which runs a script with the
// real interpreter and runtime.
class LearnerMessagesTest : public RuntimeTest {
protected:
    // The report of the run's log, from its Level line on: "Level\t: ...\r\nLine\t: ...\r\n...".
    std::string ReportOf(const std::string& script) {
        // A run without a log gives "(no log)" and one with a log but no entry gives the raw log,
        // so a failing comparison shows what happened.
        const RunResult run = Run(script);
        if (!run.log) return "(no log)";
        const std::string report =
            velinto::BuildErrorReportFromBytes(*run.log, RunDirFwd() + "__temp__.php", velinto::PathStyle::Posix);
        const size_t level = report.find("Level\t: ");
        // Cutting at "Level" drops the Time line, whose value changes from run to run, and
        // anything before it.
        return level == std::string::npos ? "(no entry) " + *run.log : report.substr(level);
    }
    static std::string Entry(const std::string& level, int line, const std::string& text) {
        // Entry("Parse error", 2, "x") gives "Level\t: PHP Parse error\r\nLine\t: 2\r\nText\t:
        // x\r\n"; lines end in CRLF as in the report.
        return "Level\t: PHP " + level + "\r\nLine\t: " + std::to_string(line) + "\r\nText\t: " + text + "\r\n";
    }
};

TEST_F(LearnerMessagesTest, BeginnersMistakesAreOneEntryAtTheLineToFix) {
    const std::vector<MistakeCase> cases = {
        {"misspelt function", "<?php\ncircel(200, 200, 50);\n", "Fatal error", 2,
         "Error: Call to undefined function circel() (did you mean circle()?)"},
        {"misspelt function, a letter short", "<?php\nno_stroke();\nelipse(200, 200, 80, 40);\n", "Fatal error", 3,
         "Error: Call to undefined function elipse() (did you mean ellipse()?)"},
        {"a word of another function", "<?php\nstroke_width(5);\n", "Fatal error", 2,
         "Error: Call to undefined function stroke_width() (did you mean stroke_weight()?)"},
        {"a name close to nothing", "<?php\nmove(10);\n", "Fatal error", 2, "Error: Call to undefined function move()"},
        {"own function misspelt", "<?php\nfunction drawHouse()\n{\n}\ndrawHose();\n", "Fatal error", 5,
         "Error: Call to undefined function drawHose() (did you mean drawHouse()?)"},
        {"own function called in other letter case, misspelt", "<?php\nfunction drawHouse() {}\ndrawhuose();\n",
         "Fatal error", 3, "Error: Call to undefined function drawhuose() (did you mean drawHouse()?)"},
        {"the parts of for split by commas", "<?php\nfor ($i = 0, $i < 10, $i++) {\n    circle($i, 10, 5);\n}\n",
         "Parse error", 2,
         "The three parts of \"for\" are separated by \";\", not \",\": for ($i = 0; $i < 10; $i++) "
         "(PHP: syntax error, unexpected token \")\", expecting \";\")"},
        {"the last part of for after a comma, a call in it",
         "<?php\n$a = [1];\nfor ($i = 0; $i < count($a), $i++)\n{\n}\n", "Parse error", 3,
         "The three parts of \"for\" are separated by \";\", not \",\": for ($i = 0; $i < 10; $i++) "
         "(PHP: syntax error, unexpected token \")\", expecting \";\")"},
        {"missing semicolon", "<?php\nfill(\"red\")\ncircle(200, 200, 50);\n", "Parse error", 2,
         "A \";\" is probably missing at the end of this line (PHP: syntax error, unexpected identifier \"circle\")"},
        {"missing semicolon on the last line", "<?php\nfill('red');\ncircle(200, 200, 50)\n", "Parse error", 3,
         "A \";\" is probably missing at the end of this line (PHP: syntax error, unexpected end of file)"},
        {"missing semicolon before a closing brace",
         "<?php\nfor ($i = 0; $i < 3; $i++) {\n    circle($i * 10, 10, 5)\n}\n", "Parse error", 3,
         "A \";\" is probably missing at the end of this line (PHP: syntax error, unexpected token \"}\")"},
        {"missing semicolon before a variable", "<?php\n$x = 5\n$y = 6;\n", "Parse error", 2,
         "A \";\" is probably missing at the end of this line (PHP: syntax error, unexpected variable \"$y\")"},
        {"missing $ in an assignment", "<?php\nx = 5;\n", "Parse error", 2,
         "The name of a variable starts with \"$\": write $x (PHP: syntax error, unexpected token \"=\")"},
        {"missing $ in a use", "<?php\n$x = 5;\ncircle(x, 10, 20);\n", "Fatal error", 3,
         "Error: Undefined constant \"x\" (did you mean $x?)"},
        {"a colour without quotes", "<?php\nfill(red);\n", "Fatal error", 2,
         "Error: Undefined constant \"red\" (did you mean \"red\"?)"},
        {"a word where a number belongs", "<?php\ncircle(200, 200, ten);\n", "Fatal error", 2,
         "Error: Undefined constant \"ten\" (did you mean $ten?)"},
        {"unclosed double-quoted string", "<?php\ntext(\"Hello, 10, 10);\ncircle(1, 2, 3);\n", "Parse error", 2,
         "The text in quotes that starts on this line is never closed: a closing quote is probably missing "
         "(PHP: Unclosed '(' on line 2)"},
        {"unclosed single-quoted string", "<?php\n$s = 'Hello;\ncircle(1, 2, 3);\n", "Parse error", 2,
         "The text in quotes that starts on this line is never closed: a closing quote is probably missing "
         "(PHP: syntax error, unexpected string content \"Hello;\")"},
        {"unclosed bracket before the semicolon", "<?php\ncircle(200, 200, 50;\n", "Parse error", 2,
         "A \")\" is probably missing before \";\" (PHP: syntax error, unexpected token \";\", expecting \")\")"},
        {"unclosed bracket at the end", "<?php\nfill('red');\ncircle(200, 200, 50\n\n", "Parse error", 3,
         "The \"(\" on this line is never closed: a \")\" is probably missing (PHP: Unclosed '(' on line 3)"},
        {"unclosed brace", "<?php\nif (true) {\n    circle(1, 1, 1);\nfill('red');\n", "Parse error", 2,
         "The \"{\" on this line is never closed: a \"}\" is probably missing (PHP: Unclosed '{' on line 2)"},
        {"unclosed bracket before a brace", "<?php\nfor ($i = 0; $i < 3; $i++ {\n}\n", "Parse error", 2,
         "A \")\" is probably missing before \"{\" (PHP: syntax error, unexpected token \"{\", expecting \")\")"},
        {"missing comma", "<?php\ncircle(200 200, 50);\n", "Parse error", 2,
         "A \",\" is probably missing between 200 and 200 "
         "(PHP: syntax error, unexpected integer \"200\", expecting \")\")"},
        {"function named like a drawing function", "<?php\nfunction home()\n{\n}\n", "Fatal error", 2,
         "home() is already a drawing function: your own function needs another name"},
        {"drawing function name declared later", "<?php\nif (true) {\n    function line() {}\n}\n", "Fatal error", 3,
         "line() is already a drawing function: your own function needs another name"},
        {"own function declared twice", "<?php\nfunction star() {}\nfunction star() {}\n", "Fatal error", 3,
         "Cannot redeclare star(): a function of that name is already declared on line 2"},
        {"text given to a maths function", "<?php\n$r = sqrt('ten');\n", "Fatal error", 2,
         "Error: sqrt(): Argument #1 ($num) must be of type float, string given"},
        {"too few arguments", "<?php\nfunction star($x, $y) {}\nstar(1);\n", "Fatal error", 2,
         "Error: Too few arguments to function star(), 1 passed on line 3 and exactly 2 expected"},
        {"no <?php before a call", "circle(100, 100, 40);\n", "Fatal error", 1,
         "The script must start with <?php, or PHP prints it instead of running it"},
        {"no <?php before a variable", "$x = 5;\n", "Fatal error", 1,
         "The script must start with <?php, or PHP prints it instead of running it"},
    };
    for (const MistakeCase& c : cases) {
        SCOPED_TRACE(c.mistake);
        // Comparing the whole rest of the report with one Entry means a second entry, or a Time
        // line other than the first, fails the case.
        EXPECT_EQ(ReportOf(c.script), Entry(c.level, c.line, c.text));
    }
}

// A drawing function given a variable that was never set: the variable is the
// mistake, not the argument. The warning of the variable comes first.
TEST_F(LearnerMessagesTest, AVariableNeverSetIsNamedWhereItsValueIsMissing) {
    // The report is compared by its end only, because the interpreter's warning about the unset
    // variable comes before the entry that names it.
    const std::vector<MistakeCase> cases = {
        {"the radius", "<?php\ncircle(200, 200, $radius);\n", "Fatal error", 2,
         "circle(): the radius $radius has no value: give $radius a value before this line"},
        {"the second of two", "<?php\n$x = 10;\nrect($x, $y, 5, $h);\n", "Fatal error", 3,
         "rect(): y $y has no value: give $y a value before this line"},
        {"a colour", "<?php\nfill($colour);\n", "Fatal error", 2,
         "fill(): the colour $colour has no value: give $colour a value before this line"},
        {"set on an earlier line, used unset on this one", "<?php\n$r = 5; $q;\ncircle(1, 1, null);\n", "Fatal error",
         3, "circle(): the radius is missing"},
        {"set to nothing on purpose", "<?php\n$radius = null;\ncircle(200, 200, $radius);\n", "Fatal error", 3,
         "circle(): the radius is missing"},
    };
    for (const MistakeCase& c : cases) {
        SCOPED_TRACE(c.mistake);
        const std::string report = ReportOf(c.script);
        const std::string last = Entry(c.level, c.line, c.text);
        // ends_with also passes when the warning is absent; only the final entry is pinned.
        EXPECT_TRUE(report.ends_with(last)) << report;
    }
}

TEST_F(LearnerMessagesTest, PrintingLikeCodeIsNoMistakeInAScriptThatStartsRight) {
    // Text that looks like code but is printed, plain text with no <?php at all, and text after a
    // closing ?> must all run without a log.
    for (const char* script : {"<?php\necho 'circle(1, 2, 3);';\n", "<?php\necho '$x = 5';\n", "Hello!\n",
                               "<?php\necho 'x = ';\n?>\nx is five\n"}) {
        SCOPED_TRACE(script);
        const RunResult run = Run(script);
        EXPECT_FALSE(run.log) << *run.log;
    }
}

TEST_F(LearnerMessagesTest, APictureInAnUnsavedScriptAsksToSaveItFirst) {
    // With the temporary folder as the run folder, the run counts as that of an unsaved document,
    // so no folder exists beside it to find cat.png in.
    tmpDir_ = runDir_;  // an untitled document runs in the temporary directory
    EXPECT_EQ(ReportOf("<?php\nimage('cat.png', 10, 10);\n"),
              Entry("Fatal error", 2,
                    "image(): your script is not saved yet, so \"cat.png\" cannot lie beside it: save the script "
                    "first, in the folder where the picture is"));
}

// ---------------------------------------------------------------- what a script prints

TEST_F(LearnerMessagesTest, EverythingPrintedIsCollectedInOrder) {
    // echo, print_r and var_dump all land in one output, in the order they ran.
    const RunResult run = Run("<?php\n$x = 5;\necho \"x = $x\\n\";\nprint_r([1, 2]);\nvar_dump(true);\n");
    EXPECT_FALSE(run.log) << *run.log;
    ASSERT_TRUE(run.output);
    EXPECT_EQ(*run.output, "x = 5\nArray\n(\n    [0] => 1\n    [1] => 2\n)\nbool(true)\n");
    // A picture is expected even though the script draws nothing.
    EXPECT_TRUE(run.picture);

    // Printing nothing leaves no output file, so output is empty rather than an empty string.
    EXPECT_FALSE(Run("<?php\ncircle(1, 1, 1);\n").output) << "no output, no file";
}

TEST_F(LearnerMessagesTest, OutputAfterExitDieAndAtTheVeryEndIsKept) {
    struct Case {
        const char* script;
        std::string output;
    };
    // exit(3) ends the script with status 3 yet leaves no log; output from shutdown functions
    // comes before the destructor's. The last case's "s" suffix makes a std::string that keeps the
    // NUL byte, which a plain char pointer would end at.
    const Case cases[] = {
        {"<?php\necho 'before ';\nexit;\necho 'after';\n", "before "},
        {"<?php\necho 'before ';\ndie('done');\n", "before done"},
        {"<?php\nclass Bye { function __destruct() { echo 'destructor'; } }\n$bye = new Bye();\n"
         "register_shutdown_function(function () { echo 'shutdown '; });\necho 'script ';\nexit(3);\n",
         "script shutdown destructor"},
        {"<?php\nob_start();\necho 'own buffer left open';\n", "own buffer left open"},
        {"<?php\necho 'thrown away';\nob_clean();\necho 'kept';\n", "kept"},
        {"<?php\necho \"\\xff\\xfe\\0bytes\";\n", "\xff\xfe\0bytes"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const RunResult run = Run(c.script);
        EXPECT_FALSE(run.log) << *run.log;
        // Comparing the optional with a string fails when no output was collected at all.
        EXPECT_EQ(run.output, c.output);
    }
}

TEST_F(LearnerMessagesTest, EndlessOutputIsCutAndNeverWrittenThroughALink) {
    // 50,000 lines of 100 bytes would be 5,000,000 bytes; the checks below expect more than 1 MiB
    // and less than that full amount.
    const RunResult big = Run("<?php\nfor ($i = 0; $i < 50000; $i++) echo str_repeat('x', 99), \"\\n\";\n");
    EXPECT_FALSE(big.log) << *big.log;
    ASSERT_TRUE(big.output);
    EXPECT_GT(big.output->size(), 1024u * 1024u) << "more than is ever shown";
    EXPECT_LT(big.output->size(), 5000000u);
    // The first 101 bytes, 99 "x", a newline and the next "x", show the kept part is the start of
    // the output.
    EXPECT_EQ(big.output->substr(0, 101), std::string(99, 'x') + "\nx");

    WriteFile(base_ / "victim", "untouched");
    // The script replaces output.txt with a link to base_/victim before printing; its output must
    // still be collected, without writing through the link.
    const RunResult linked = Run("<?php\nsymlink('" + (base_ / "victim").string() + "', '" +
                                 (tmpDir_ / "output.txt").string() + "');\necho 'printed';\n");
    EXPECT_EQ(ReadFile(base_ / "victim"), "untouched");
    EXPECT_EQ(linked.output, "printed");
    // After the run, output.txt must be no link, so the planted link does not outlive the run.
    EXPECT_FALSE(fs::is_symlink(tmpDir_ / "output.txt"));
}

}  // namespace
