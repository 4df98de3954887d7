// A learner's own file under a name a run writes beside the script
// (__temp__.php, err.log) is never overwritten or removed; what a run left
// there itself goes as before.
#include "run/run_leftovers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime_fixture.h"

namespace fs = std::filesystem;
using velinto::ELearnersFile;
using velinto::RunLeftovers;
using velinto::RunOutcome;
using velinto::ScriptRun;
using namespace velinto::test;

namespace {

class RunLeftoversTest : public RuntimeTest {
protected:
    static int Supervise(const ScriptRun& run) {
        return run.Supervise({[] {}, [] { return true; }}, [] { return std::string(); });
    }
};

// Each row puts a file under one of a run's names before any run has been recorded, so WriteScript
// must throw ELearnersFile before it writes anything. The file must keep its bytes, and it must be
// the only entry in the run directory. The rows include empty files and an err.log that names this
// folder's script only after a first line of notes: that is not taken for a run's log.
TEST_F(RunLeftoversTest, ALearnersFileUnderARunsNameStopsTheRunAndStaysAsItWas) {
    const velinto::RunFiles files = Files();
    struct Row {
        const char* what;
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"notes saved as __temp__.php", "__temp__.php", "<?php // my own\n"},
        {"an empty __temp__.php", "__temp__.php", ""},
        {"a learner's err.log", "err.log", "what I did today\n"},
        {"PHP's log of another script", "err.log", "[1] PHP Warning:  x in /else/where.php on line 1\n"},
        {"this folder's script named in a later line only", "err.log",
         "my notes\n[1] PHP Warning:  x in " + files.TempScript() + " on line 1\n"},
        {"an empty err.log", "err.log", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path file = runDir_ / row.name;
        WriteFile(file, row.bytes);
        // A fresh RunLeftovers for each row, so nothing recorded in an earlier row can make the
        // file count as a run's.
        RunLeftovers leftovers;
        const ScriptRun run(files, {}, &leftovers);
        try {
            // WriteScript must refuse. Reaching the next line means it went ahead.
            run.WriteScript("<?php size(2, 2);", "");
            ADD_FAILURE() << "the run went ahead";
        } catch (const ELearnersFile& e) {
            // The exception carries the exact path, and its message repeats it, so the learner can
            // tell which file stopped the run.
            EXPECT_EQ(e.path, file.string());
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadFile(file), row.bytes);
        EXPECT_EQ(fs::directory_iterator(runDir_)->path(), file);  // nothing else was written
        // Removing the file lets the next row meet only its own file.
        fs::remove(file);
    }
}

// Each row leaves what an earlier run would have left. A new run that shares the same RunLeftovers
// must write over it, run to its end and leave the run directory empty.
TEST_F(RunLeftoversTest, WhatARunLeftGoesAsBefore) {
    const velinto::RunFiles files = Files();
    struct Row {
        const char* what;
        // The earlier run is passed in so that a row can write through it and have the script
        // recorded in the shared RunLeftovers.
        std::function<void(const ScriptRun& earlier)> leave;  // what an earlier run of the window left
    };
    const Row rows[] = {
        {"the script of a run killed with its window",
         [](const ScriptRun& earlier) { earlier.WriteScript("<?php // earlier", ""); }},
        {"the log of a run killed with the program (known by its lines)",
         [&](const ScriptRun&) {
             // Nothing records this log. It counts as a run's only by its content: a first line in
             // PHP's stamped entry form that names this folder's TempScript.
             WriteFile(files.ErrorLog(), "[18-Dec-2026 04:38:16 UTC] PHP Warning:  Undefined variable $a in " +
                                             files.TempScript() + " on line 2\nPHP Stack trace:\n");
         }},
        {"a link under the script's name",
         [&](const ScriptRun&) { fs::create_symlink(base_ / "nowhere", files.TempScript()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RunLeftovers leftovers;
        // The earlier run is a temporary sharing `leftovers`. It is gone before the next run is
        // made, just as a run killed with its window would be.
        row.leave(ScriptRun(files, {}, &leftovers));
        const ScriptRun run(files, {}, &leftovers);
        ASSERT_NO_THROW(run.WriteScript("<?php size(2, 2);", ""));
        EXPECT_EQ(ReadFile(files.TempScript()), "<?php size(2, 2);");
        // The old log is removed when the script is written, so what the new run logs is its own.
        EXPECT_FALSE(fs::exists(files.ErrorLog()));
        EXPECT_EQ(Supervise(run), 0);
        EXPECT_EQ(run.Collect().kind, RunOutcome::Kind::Picture);
        // After Collect, neither the leftovers nor the run's own files remain.
        EXPECT_TRUE(fs::is_empty(runDir_));
    }
}

// A leftover script counts as a run's only while it holds the bytes the run wrote, and only for
// the RunLeftovers that saw it being written.
TEST_F(RunLeftoversTest, AScriptARunLeftIsTheRunsOnlyAsItLeftIt) {
    const velinto::RunFiles files = Files();
    RunLeftovers leftovers;
    // Neither Supervise nor Collect is called, so the script stays on disk as a killed run's
    // would.
    ScriptRun(files, {}, &leftovers).WriteScript("<?php size(2, 2);", "");  // killed before it went
    // Same RunLeftovers and unchanged bytes, so the script is overwritten without complaint.
    EXPECT_NO_THROW(ScriptRun(files, {}, &leftovers).WriteScript("<?php // next", ""));
    // Changed since (the learner edited it): it is theirs now.
    WriteFile(files.TempScript(), "<?php // the learner's edit");
    EXPECT_THROW(ScriptRun(files, {}, &leftovers).WriteScript("<?php", ""), ELearnersFile);
    EXPECT_EQ(ReadFile(files.TempScript()), "<?php // the learner's edit");
    // Another window's runs know only the logs, by their lines.
    fs::remove(files.TempScript());
    // `leftovers` records this write, but `other` has none. A script, unlike a log, is not
    // recognised by its content, so `other` must refuse it.
    ScriptRun(files, {}, &leftovers).WriteScript("<?php", "");
    RunLeftovers other;
    EXPECT_THROW(ScriptRun(files, {}, &other).WriteScript("<?php", ""), ELearnersFile);
    EXPECT_EQ(ReadFile(files.TempScript()), "<?php");
}

// The marks directory keeps records across RunLeftovers objects, standing for a program that was
// killed and started again.
TEST_F(RunLeftoversTest, AScriptThatARunOfAKilledProgramLeftIsKnownByItsMark) {
    const velinto::RunFiles files = Files();
    const std::string marks = (base_ / "state" / "runs").string() + "/";
    // Counts the marks, and gives 0 when the directory does not exist yet.
    const auto marksLeft = [&] {
        return fs::exists(marks) ? std::distance(fs::directory_iterator(marks), fs::directory_iterator()) : 0;
    };
    {
        // When this RunLeftovers goes out of scope at the closing brace, its mark stays on disk.
        RunLeftovers killed(marks);  // the program that wrote it was killed during the run
        ScriptRun(files, {}, &killed).WriteScript("<?php size(2, 2);", "");
    }
    EXPECT_EQ(marksLeft(), 1);
    // A new RunLeftovers reading the same marks accepts the script the killed one wrote.
    RunLeftovers next(marks);
    const ScriptRun run(files, {}, &next);
    ASSERT_NO_THROW(run.WriteScript("<?php size(3, 3);", ""));
    EXPECT_EQ(Supervise(run), 0);
    EXPECT_FALSE(fs::exists(files.TempScript()));
    // A full run removes both the script and the mark that named it.
    EXPECT_EQ(marksLeft(), 0) << "a run's script that is gone leaves no mark";
    // A mark names the file as it was: the learner's own script under that name is not a run's.
    {
        RunLeftovers killed(marks);
        ScriptRun(files, {}, &killed).WriteScript("<?php size(2, 2);", "");
    }
    fs::remove(files.TempScript());
    WriteFile(files.TempScript(), "<?php // mine");
    // `next` still holds the mark, but the file's bytes are not the ones marked, so it must
    // refuse.
    EXPECT_THROW(ScriptRun(files, {}, &next).WriteScript("<?php", ""), ELearnersFile);
    EXPECT_EQ(ReadFile(files.TempScript()), "<?php // mine");
}

// From the rows: a text is a run's log when its very first character opens a bracketed stamp
// followed by " PHP " and an entry, and some entry names the script. Either the " on line" or the
// ":N" form counts, so an entry about "Unknown" may come first. A path to another script, a first
// line of notes, a leading blank, a break after the stamp or empty text all give false.
TEST(RunErrorLog, IsKnownByItsFirstLineAndTheScriptItNames) {
    const std::string script = "/w/__temp__.php";
    struct Row {
        const char* head;
        bool runs;
    };
    const Row rows[] = {
        {"[18-Dec-2026 04:38:16 UTC] PHP Warning:  a in /w/__temp__.php on line 2\n", true},
        {"[1] PHP Fatal error:  Uncaught E in /w/__temp__.php:3\nStack trace:\n#0 {main}\n", true},
        {"[1] PHP Warning:  Module loaded in Unknown on line 0\n[2] PHP Notice:  b in /w/__temp__.php on line 1\n",
         true},
        {"[1] PHP Warning:  a in /w/other.php on line 2\n", false},
        {"notes about /w/__temp__.php\n", false},
        {" [1] PHP Warning:  a in /w/__temp__.php on line 2\n", false},
        {"[1]\n PHP Warning:  a in /w/__temp__.php on line 2\n", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.head);
        EXPECT_EQ(velinto::IsRunErrorLog(row.head, script), row.runs);
    }
}

}  // namespace
