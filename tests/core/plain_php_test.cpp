// A script run by Velinto behaves as under plain PHP, with the report on
// top: whatever it does to the globals it shares with the bootstrap, to error
// and exception handlers, and whatever it throws, its run reports only what
// it did, at the learner's line, and never with an empty report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_fixture.h"

using namespace velinto::test;

namespace {

// The report's first entries, each "<level> @<line>: <text>" ("@-" for an
// entry without a line), and what the script printed.
struct PlainCase {
    // Passed to SCOPED_TRACE, so a failure names the case it came from.
    const char* what;
    std::string script;
    // Compared in full and in order with Shown(), so an extra, missing or reordered entry fails
    // the case just as a wrong text does.
    std::vector<std::string> entries;  // empty: no log, the picture is shown
    // Null skips the output check; a given text must equal everything the run printed, trailing
    // newline included.
    const char* output = nullptr;      // what output.txt holds, when given
};

// Joins level, line and text into one string per entry, so a single vector comparison checks every
// entry; an entry whose placed flag is false shows "@-" whatever its line holds, and one with an
// empty level starts with " @".
std::vector<std::string> Shown(const RunResult& run) {
    std::vector<std::string> shown;
    for (const velinto::ErrorEntry& e : run.entries)
        shown.push_back(e.level + " @" + (e.placed ? e.line : "-") + ": " + e.text);
    return shown;
}

// Quoted in a message, it is kept to "a text that is longer than " followed by "...".
const std::string kLong = "a text that is longer than thirty bytes";
// Holds two-byte UTF-8 characters; the case using it expects the quote to stop after "mo" and
// "...", never between the two bytes of one character.
const std::string kAccents =
    "\xc3\xa9t\xc3\xa9 \xc3\xa0 la plage, \xc3\xa9t\xc3\xa9 \xc3\xa0 la montagne";  // été à ...

// Each case runs one script and checks its report, that a clean run made a picture, and its
// printed output when one is given.
TEST_F(RuntimeTest, ScriptsBehaveAsPlainPhpWithTheReportOnTop) {
    // Grouped by what they exercise: the $tmp and $_MAIN globals shared with the bootstrap, long
    // texts quoted in messages, the learner's own error and exception handlers, chained exceptions
    // and messages that are not text, entries the pattern cannot parse, object numbering, and
    // hints a learner can act on, such as a caller's line, a near variable name, "+" on text and
    // code after "?>".
    const std::vector<PlainCase> cases = {
        // The globals the bootstrap shares with the script.
        {"the swap idiom overwrites $tmp",
         "<?php\n$a = 1;\n$b = 2;\n$tmp = $a;\n$a = $b;\n$b = $tmp;\necho \"$a $b\";\n",
         {},
         "2 1"},
        {"$tmp made a list, then a reference",
         "<?php\n$tmp = [1, 2];\n$x = 'kept';\n$tmp = &$x;\necho 'ok';\n",
         {},
         "ok"},
        {"$tmp unset", "<?php\nunset($tmp);\necho 'ok';\n", {}, "ok"},
        {"$_MAIN unset", "<?php\ncircle(10, 10, 5);\necho 'printed';\nunset($_MAIN);\n", {}, "printed"},
        {"$_MAIN['tmpdir'] changed", "<?php\n$_MAIN['tmpdir'] = '/nowhere/';\necho 'printed';\n", {}, "printed"},
        {"the script's $tmp is its own again at shutdown",
         "<?php\n$tmp = 'mine';\nregister_shutdown_function(function () { global $tmp; echo $tmp; });\n",
         {},
         "mine"},
        // Messages quoting long texts.
        {"a long text in a message",
         "<?php\ncircle(1, 1, '" + kLong + "');\n",
         {"PHP Fatal error @2: circle(): the radius must be a number, got \"a text that is longer than ...\""}},
        {"a long UTF-8 text is cut between characters",
         "<?php\ncircle(1, 1, '" + kAccents + "');\n",
         {"PHP Fatal error @2: circle(): the radius must be a number, got \"\xc3\xa9t\xc3\xa9 \xc3\xa0 la plage, "
          "\xc3\xa9t\xc3\xa9 \xc3\xa0 la mo...\""}},
        // The learner's own handlers.
        {"an error handler that throws sees none of the runtime's housekeeping",
         "<?php\nset_error_handler(function ($n, $s, $f, $l) { throw new ErrorException($s, 0, $n, $f, $l); });\n"
         "circle(200, 200, 50);\nsave_picture('../no.png') ;\n",
         {"PHP Fatal error @4: save_picture(): the file name must be a name like \"picture.png\", without a folder, "
          "got \"../no.png\""}},
        {"an error handler that throws, and a clean script",
         "<?php\nset_error_handler(function () { throw new "
         "Exception('seen'); });\ncircle(1, 1, 1);\necho 'hi';\n",
         {},
         "hi"},
        {"an error handler gets the script's own warnings",
         "<?php\nset_error_handler(function ($n, $s) { echo \"handled: $s\"; return true; });\necho $nothing;\n",
         {},
         "handled: Undefined variable $nothing"},
        {"the exception handler",
         "<?php\nset_exception_handler(function ($e) { echo 'caught ', $e->getMessage(); });\n"
         "throw new Exception('boom');\necho 'not reached';\n",
         {},
         "caught boom"},
        {"an exception handler that throws",
         "<?php\nset_exception_handler(function ($e) {\n    throw new LogicException('again');\n});\n"
         "throw new Exception('boom');\n",
         {"PHP Fatal error @3: Uncaught LogicException: again"}},
        // Chained exceptions: the last one, at its line, and what caused it.
        {"an exception thrown while handling another",
         "<?php\ntry {\n    throw new Exception('first');\n} catch (Exception $e) {\n"
         "    throw new RuntimeException('second', 0, $e);\n}\n",
         {"PHP Fatal error @5: Uncaught RuntimeException: second (caused by Exception: first)"}},
        {"an exception thrown by a destructor during another",
         "<?php\nclass Box { function __destruct() { throw new Exception('in destructor'); } }\n"
         "function fill_box() { $b = new Box(); throw new Exception('outer'); }\nfill_box();\n",
         {"PHP Fatal error @2: Uncaught Exception: in destructor (caused by Exception: outer)"}},
        {"an exception whose message is a list",
         "<?php\nclass Odd extends Exception\n{\n    protected $message = [1, 2];\n}\nthrow new Odd();\n",
         {"PHP Fatal error @6: Uncaught Odd: (the message is not text but a list of 2 values)"}},
        {"an exception whose message is an object, caused by another",
         "<?php\nclass Odd extends Exception\n{\n    public function __construct($previous)\n    {\n"
         "        parent::__construct('', 0, $previous);\n        $this->message = new stdClass();\n    }\n}\n"
         "throw new Odd(new Exception('first'));\n",
         {"PHP Fatal error @10: Uncaught Odd: (the message is not text but an object of class stdClass) "
          "(caused by Exception: first)"}},
        {"an exception thrown by a shutdown function",
         "<?php\nsize(10, 10);\nregister_shutdown_function(function () { throw new Exception('late'); });\n",
         {"PHP Fatal error @3: Uncaught Exception: late"}},
        // PHP names no place for it: the message alone.
        {"an exception whose message is an object, thrown by a shutdown function",
         "<?php\nclass Odd extends Exception\n{\n    public function __construct()\n    {\n"
         "        $this->message = new stdClass();\n    }\n}\n"
         "register_shutdown_function(function () { throw new Odd(); });\n",
         {"PHP Fatal error @-: Error: Object of class stdClass could not be converted to string"}},
        // The interpreter names the runtime's file that included the script, or no line at all.
        {"a heredoc whose body starts with a variable, indented less than its end",
         "<?php\n$x = 1;\n$a = <<<EOT\n$b\n  EOT;\n",
         {"PHP Parse error @4: Invalid body indentation level (expecting an indentation level of at least 2)"}},
        // Entries the pattern cannot read are still shown.
        {"an entry that names no file",
         "<?php\nerror_log('PHP Warning:  odd in Unknown on line 0');\n",
         {"PHP Warning @-: odd"}},
        {"a line that is no entry", "<?php\nerror_log('just words');\n", {" @-: just words"}},
        // Nothing the runtime made before the script is counted by it.
        {"the first object is #1", "<?php\nvar_dump(new stdClass());\n", {}, "object(stdClass)#1 (0) {\n}\n"},
        // Messages a learner can act on.
        {"an error inside the learner's function names its caller",
         "<?php\nfunction flower($x, $y, $size)\n{\n    circle($x, $y, $size);\n}\n\nflower(200, 200, \"big\");\n",
         {"PHP Fatal error @4: circle(): the radius must be a number, got \"big\"",
          "PHP Fatal error @7: flower() was called here"}},
        {"a warning inside the learner's function, in a loop, names its caller once",
         "<?php\nfunction petal()\n{\n    echo $colour;\n}\nfor ($i = 0; $i < 3; $i++) {\n    petal();\n}\n",
         {"PHP Warning @4: Undefined variable $colour", "PHP Warning @7: petal() was called here"}},
        {"an exception thrown in a function called by another",
         "<?php\nfunction inner() { throw new Exception('deep'); }\nfunction outer() {\n    inner();\n}\nouter();\n",
         {"PHP Fatal error @2: Uncaught Exception: deep", "PHP Fatal error @4: inner() was called here"}},
        {"an undefined variable close to a defined one",
         "<?php\n$size = 40;\ncircle(200, 200, $sise);\n",
         {"PHP Warning @3: Undefined variable $sise (did you mean $size?)",
          "PHP Fatal error @3: circle(): the radius $sise has no value: give $sise a value before this line"}},
        {"text added with +",
         "<?php\n$score = 5;\necho \"Score: \" + $score;\n",
         {"PHP Fatal error @3: Error: Unsupported operand types: string + int (text is joined with \".\" in PHP, "
          "not \"+\": \"Score: \" . $score)"}},
        {"code after ?>",
         "<?php\ncircle(200, 200, 50);\n?>\n\nfill(\"red\");\n",
         {"PHP Warning @5: This line comes after ?>, so PHP printed it instead of running it"}},
        {"a variable after ?>",
         "<?php\necho 'x = ';\n?>\n$x\n",
         {"PHP Warning @4: This line comes after ?>, so PHP printed it instead of running it"}},
        {"text after ?> that is no code",
         "<?php\ncircle(1, 1, 1);\n?>\nA red flower (a rose).\n",
         {},
         "A red flower (a rose).\n"},
    };
    // All cases share one test, so SCOPED_TRACE is what ties a failed expectation to its case.
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The result's log, picture and output are each optional, as the checks below treat them.
        const RunResult run = Run(c.script);
        // On a mismatch the raw log, or "(no log)", is printed beside the failure, showing the
        // lines the entries were read from.
        EXPECT_EQ(Shown(run), c.entries) << (run.log ? *run.log : "(no log)");
        // An empty expectation means a clean run, which must have made a picture; a case that
        // expects entries makes no claim about the picture.
        if (c.entries.empty()) {
            EXPECT_TRUE(run.picture);
        }
        // value_or turns a missing output into "(no output)", so the comparison fails with a
        // readable value instead of reading an empty optional.
        if (c.output) {
            EXPECT_EQ(run.output.value_or("(no output)"), c.output);
        }
    }
}

}  // namespace
