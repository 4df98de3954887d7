// Run, the result view and Stop with the real interpreter and drawing runtime.
#include <Qsci/qsciscintilla.h>
#include <unistd.h>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "tests/support/processes.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// Fixture whose helpers start a run from given text, check what every run must leave behind, and
// read the picture it showed.
class RunTest : public WindowTest {
protected:
    // Callers check the outcome right after this returns, with no wait of their own, and queue
    // anything that must happen mid-run with when() beforehand.
    void run(const std::string& script) {
        setEditorText(script);
        Action(*window, "RunRun1")->trigger();
    }
    // After every run, finished or stopped.
    void expectCleanAfterRun(const fs::path& runDir) {
        // The temporary script is removed from whichever folder the run used, which is why callers
        // pass that folder.
        EXPECT_FALSE(fs::exists(runDir / "__temp__.php"));
        // No override cursor means the hourglass set while the interpreter ran was taken away
        // again.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Zero children means no interpreter, and no program a script started, outlives the run.
        EXPECT_EQ(ChildProcesses(), 0);
    }
    // Reads the ImgResult label's pixmap as a QImage, so tests can check its size and single
    // pixels.
    QImage picture() const { return window->findChild<QLabel*>("ImgResult")->pixmap().toImage(); }
};

// While the picture shows, running() stays true, page 1 of PgcMain is current, the editor is
// disabled and only RunStop1 is offered.
TEST_F(RunTest, APictureIsShownAtItsOwnSizeUntilEscGoesBackToTheEditor) {
    // rect(10, 10, 40, 30) covers x 10 to 49 and y 10 to 39, so (20, 20) is red and (100, 70)
    // keeps the white background.
    run("<?php\nsize(120, 80);\nbackground('white');\nfill('red');\nno_stroke();\nrect(10, 10, 40, 30);\n");
    EXPECT_TRUE(window->running());
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    EXPECT_FALSE(Editor(*window)->isEnabled());
    EXPECT_TRUE(Action(*window, "RunStop1")->isVisible() && Action(*window, "RunStop1")->isEnabled());
    EXPECT_FALSE(Action(*window, "RunRun1")->isVisible() || Action(*window, "RunRun1")->isEnabled());
    // The temporary script and the hourglass are already gone while the picture is still shown;
    // only temp.png stays until Esc.
    expectCleanAfterRun(runTmp());
    const QImage image = picture();
    ASSERT_EQ(image.size(), QSize(120, 80));
    // The label sits at the origin of the scroll area, not centred or scaled.
    EXPECT_EQ(window->findChild<QLabel*>("ImgResult")->pos(), QPoint(0, 0));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(100, 70), QColor(Qt::white));
    EXPECT_TRUE(fs::exists(runTmp() / "temp.png"));

    key(Qt::Key_F9);  // Run does nothing while the picture is shown
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);

    // Esc is the way back: editing mode, focus in the editor, and temp.png deleted.
    key(Qt::Key_Escape);
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_TRUE(Editor(*window)->hasFocus());
    EXPECT_FALSE(fs::exists(runTmp() / "temp.png"));
}

// A 3000 by 2000 picture is larger than the ScbMain viewport, so both scroll bars must get a
// positive maximum.
TEST_F(RunTest, ALargePictureScrollsBothWays) {
    run("<?php size(3000, 2000);");
    ASSERT_EQ(picture().size(), QSize(3000, 2000));
    EXPECT_GT(window->findChild<QScrollArea*>("ScbMain")->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(window->findChild<QScrollArea*>("ScbMain")->verticalScrollBar()->maximum(), 0);
}

// writeFile puts main.php beside shape.php in install->work, so the relative include only resolves
// if the run works in the document's own folder.
TEST_F(RunTest, ANamedDocumentRunsInItsOwnDirectoryWithItsUnsavedText) {
    std::ofstream(install->work / "shape.php") << "<?php\n$side = 30;\n";
    const std::string path = writeFile("main.php", "<?php\n");
    DialogResponder responder;
    responder.chooseFile(path);
    Action(*window, "FileOpen1")->trigger();
    // Unsaved: includes a file beside it by its relative name.
    run("<?php\ninclude 'shape.php';\nsize($side, 2 * $side);\n");
    // $side is 30, so size($side, 2 * $side) gives 30 by 60.
    EXPECT_EQ(picture().size(), QSize(30, 60));
    // A named document's temporary script goes into its own folder, not tmp/, and must be removed
    // there.
    expectCleanAfterRun(install->work);
    EXPECT_NE(window->editorText(), window->savedText());
    EXPECT_EQ(readFile(path), "<?php\n");  // Run never saves
    EXPECT_EQ(window->document().FFileName, path);
}

// The opened file breaks lines with a lone CR, so the script written with LF is expected back in
// the temporary copy with CRs.
TEST_F(RunTest, TheTemporaryScriptHasTheDocumentsBreakStyle) {
    DialogResponder responder;
    responder.chooseFile(writeFile("cr.php", "<?php\r$a = 1;\r"));
    Action(*window, "FileOpen1")->trigger();
    // The script reads its own copy back: its length is the width, its CRs the height.
    const std::string script =
        "<?php\n$s = file_get_contents('__temp__.php');\nsize(strlen($s), substr_count($s, \"\\r\"));";
    run(script);
    // Each of the two LFs becomes one CR, so the copy keeps the script's length as width and has 2
    // CRs as height.
    EXPECT_EQ(picture().size(), QSize(static_cast<int>(script.size()), 2));
}

// Stop must end both the endless loop and the programs the script started: one detached by the
// shell's &, one held through proc_open.
TEST_F(RunTest, StopEndsAnEndlessScriptAndEveryProgramItStarted) {
    // The script starts two programs of its own, tells their numbers and loops.
    const std::string pids = (install->work / "pids").string();
    pid_t background = 0, child = 0;
    // Once the script has written both numbers, the test checks the run state and presses Ctrl+F2
    // inside run()'s own wait.
    when([&] { return static_cast<bool>(std::ifstream(pids) >> background >> child); },
         [&] {
             EXPECT_TRUE(window->running());
             EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);  // the hourglass while it runs
             key(Qt::Key_F2, Qt::ControlModifier);
         });
    // exec makes sleep keep the shell's number, so the number told is the very process that must
    // end; its output goes to /dev/null so the pipe can close.
    const std::string tellAndSleep = kShellReadSystemPid + "; echo $p; exec sleep 1000 > /dev/null 2>&1";
    // The shell_exec call returns after the backgrounded shell's echo, while proc_open's number is
    // read from its stdout pipe with fgets.
    run("<?php\n$shell = trim(shell_exec('sh -c \\'" + tellAndSleep +
        "\\' &'));\n"
        "$p = proc_open(['sh', '-c', '" +
        tellAndSleep +
        "'], [1 => ['pipe', 'w']], $pipes);\n"
        "file_put_contents('" +
        pids + "', $shell . ' ' . trim(fgets($pipes[1])));\nwhile (true) {}\n");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    expectCleanAfterRun(runTmp());
    // Nonzero numbers prove the script got as far as writing both before it was stopped.
    ASSERT_GT(background, 0);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(ProcessEnds(background));
    EXPECT_TRUE(ProcessEnds(child));
    // A stopped run never drew, so no picture file is left.
    EXPECT_FALSE(fs::exists(runTmp() / "temp.png"));
}

// $j++ never raises $i, so the loop never ends, and the undefined $j warns on every pass, which
// makes err.log appear.
TEST_F(RunTest, AStoppedRunThatLoggedNeverSpeaksForTheNextRun) {
    // An endless loop that logs is stopped once its log exists; a clean
    // script then shows its picture, and no box.
    const fs::path log = runTmp() / "err.log";
    DialogResponder responder;
    // Esc stops a run that has not yet shown a picture.
    when([&] { return fs::exists(log); }, [&] { key(Qt::Key_Escape); });
    run("<?php\nfor ($i = 0; $i < 10; $j++) {\n    circle(200, 200, $i);\n}\n");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    // Stopping removes the stopped run's log, so it cannot be reported later.
    EXPECT_FALSE(fs::exists(log));
    run("<?php\nsize(10, 10);\nbackground('red');\n");
    // The streamed text is only built when the check fails, that is when seen holds an entry, so
    // seen[0] exists then.
    EXPECT_TRUE(responder.seen.empty()) << responder.seen[0].text.toStdString();
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    EXPECT_EQ(picture().pixelColor(5, 5), QColor(Qt::red));
    key(Qt::Key_Escape);

    // A log left by a crash or by anyone else is no run's either.
    std::ofstream(log) << "[1] PHP Warning:  Undefined variable $j in " << (runTmp() / "__temp__.php").string()
                       << " on line 2\n";
    run("<?php\nsize(10, 10);\n");
    EXPECT_TRUE(responder.seen.empty());
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
}

// Each case prepares the installation, runs, and expects exactly one critical Error box whose text
// starts with the message, then a clean editor.
TEST_F(RunTest, FailuresOfTheResultShowTheErrorBoxThenTheEditor) {
    struct Case {
        const char* name;
        const char* script;
        std::function<void()> prepare;
        std::string message;
    };
    const std::string png = (runTmp() / "temp.png").string();
    // The cases share one window and installation and run in order, so what the second removes is
    // not restored.
    const Case cases[] = {
        {"damaged picture",
         "<?php register_shutdown_function(function () { file_put_contents($GLOBALS['_MAIN']['tmpdir'] . "
         "'temp.png', \"\\x89PNG\\r\\n\\x1a\\nnot really\"); });",
         [] {}, "The picture \"" + png + "\" cannot be read: "},
        {"interpreter missing, an old picture lying in tmp/", "<?php size(10, 10);",
         [&] {
             // An empty php/ leaves no interpreter; the older temp.png copied into tmp/ must be
             // deleted before the run, which the expected cannot-open message proves.
             fs::remove(install->root / "php");
             fs::create_directory(install->root / "php");
             fs::copy_file(fs::path(VELINTO_SOURCE_DIR) / "docs" / "screenshots" / "result.png", runTmp() / "temp.png");
         },
         "Cannot open file \"" + png + "\". No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Preparation comes before the responder is made, so only the run's own box is recorded.
        c.prepare();
        DialogResponder responder;
        responder.press(QMessageBox::Ok);
        run(c.script);
        ASSERT_EQ(responder.seen.size(), 1u);
        EXPECT_EQ(responder.seen[0].title, "Error");
        EXPECT_EQ(responder.seen[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(responder.seen[0].text.startsWith(QString::fromStdString(c.message)))
            << responder.seen[0].text.toStdString();
        EXPECT_EQ(ModeOf(*window), kEditingMode);
        expectCleanAfterRun(runTmp());
    }
}

// Both the installation path and the document folder hold odd characters, and the script writes
// far more output than it draws.
TEST_F(RunTest, OddDirectoryNamesAndFloodsOfOutputRunLikeAnyOther) {
    // An installation and a document folder whose names hold quotes, backslashes,
    // blanks and letters beyond ASCII.
    window.reset();
    install = std::make_unique<TempInstall>("it's a \\ dir \xc3\xa9");
    window = std::make_unique<TFrmMain>(install->exePath());
    // 1 << 20 is 1048576, so the loop echoes 100 times that many bytes; the picture must still
    // arrive at 7 by 3.
    run("<?php size(7, 3); for ($i = 0; $i < 100; $i++) echo str_repeat('x', 1 << 20);");
    EXPECT_EQ(picture().size(), QSize(7, 3));
    // Stop leaves the result view so the document can be opened.
    Action(*window, "RunStop1")->trigger();

    fs::create_directory(install->work / "sub'dir \\ \xc3\xa9");
    const std::string path = (install->work / "sub'dir \\ \xc3\xa9" / "pic.php").string();
    std::ofstream(path) << "<?php";
    DialogResponder responder;
    // No declines the question about the changed text before the file is chosen.
    responder.press(QMessageBox::No).chooseFile(path);
    Action(*window, "FileOpen1")->trigger();
    run("<?php size(4, 9);");
    EXPECT_EQ(picture().size(), QSize(4, 9));
    // The run used the document's odd-named folder, and its temporary script must be gone from
    // there.
    expectCleanAfterRun(install->work / "sub'dir \\ \xc3\xa9");
}

// php/ is rebuilt with an empty inc/, so the runtime file the interpreter requires is absent.
TEST_F(RunTest, AMissingRuntimeFileEndsInTheErrorBox) {
    // An installation whose php/ has the interpreter and its settings but not the runtime.
    window.reset();
    const fs::path php = install->root / "php";
    fs::remove(php);
    fs::create_directories(php / "inc");
    // The installed link is copied by its target, so the same interpreter runs.
    fs::create_symlink(fs::read_symlink(fs::path(VELINTO_DIST_DIR) / "php" / "php"), php / "php");
    fs::copy_file(fs::path(VELINTO_DIST_DIR) / "php" / "php.ini", php / "php.ini");
    window = std::make_unique<TFrmMain>(install->exePath());
    window->show();
    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    run("<?php size(5, 5);");
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].title, "Error");
    // The interpreter logs the failed require at "Command line code", which names no
    // file path: no entry fits the pattern, so the box shows the log's lines with
    // their texts, and no line to look at.
    const QString text = responder.seen[0].text;
    // The box shows the log's text but, with no file path to match, no line number.
    EXPECT_TRUE(text.contains("Text\t: require(") && text.contains("kavo_prefix.php")) << text.toStdString();
    EXPECT_FALSE(text.contains("Line\t:")) << text.toStdString();
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    expectCleanAfterRun(runTmp());
}

// The file dialog is answered with tmp/__temp__.php, the refusal with Ok, and the dialog's second
// showing with Cancel; then the run is stopped.
TEST_F(RunTest, SavingUnderTheTemporaryScriptsNameDuringARunIsRefusedAndTheRunStillEnds) {
    // tmp/ is emptied when the program closes: a save there is refused, with
    // the reason, also under the running script's own name.
    const std::string target = (runTmp() / "__temp__.php").string();
    DialogResponder responder;
    responder.chooseFile(target).press(QMessageBox::Ok).cancelFile();
    // Both actions fire during run()'s wait, once the run has begun.
    when([&] { return window->running(); },
         [&] {
             Action(*window, "FileSaveAs1")->trigger();
             Action(*window, "RunStop1")->trigger();
         });
    run("<?php\nwhile (true) { usleep(1000); }\n");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    // The refused save leaves the document untitled.
    EXPECT_EQ(window->document().FFileName, "");
    // Three entries: the file dialog, the refusal, and the dialog again.
    ASSERT_EQ(responder.seen.size(), 3u);
    EXPECT_TRUE(responder.seen[1].text.contains("is Velinto's temporary folder"))
        << responder.seen[1].text.toStdString();
    EXPECT_FALSE(fs::exists(target));  // the run's own script went with the run
}

// Stop and a new Run come in one callback, so the second run starts while the first interpreter
// may still be ending.
TEST_F(RunTest, RunPressedRightAfterStopEndsTheStoppedInterpreterFirst) {
    const std::string pidFile = (install->work / "first.pid").string();
    const std::string go = (install->work / "go").string();
    pid_t first = 0;
    bool firstEndedDuringSecond = false;
    // The first run is acted on only after it has written a positive process number.
    when([&] { return (std::ifstream(pidFile) >> first) && first > 0; },
         [&] {
             // Stop and Run handled in one pass of the wait, before it could kill the first child.
             Action(*window, "RunStop1")->trigger();
             // The second script draws once the first interpreter is seen gone.
             setEditorText("<?php while (!file_exists('" + go + "')) usleep(1000); size(3, 3);");
             // Nested: checked during the second run's wait, once the first interpreter is gone.
             when([&] { return !ProcessAlive(first); },
                  [&] {
                      // Running while page 0 is still current means the second run had started but
                      // not drawn when the first ended.
                      firstEndedDuringSecond = window->running() && ModeOf(*window).page == 0;
                      // An empty "go" file lets the second script leave its loop and draw.
                      std::ofstream{go};
                  });
             Action(*window, "RunRun1")->trigger();
         });
    // The first script only writes its number and loops, so it ends only when stopped.
    run("<?php\nfile_put_contents('" + pidFile + "', " + kPhpSystemPid + ");\nwhile (true) { usleep(1000); }\n");
    EXPECT_TRUE(firstEndedDuringSecond);
    EXPECT_EQ(picture().size(), QSize(3, 3));
    // Stop leaves the second run's picture so the cleanup checks hold.
    Action(*window, "RunStop1")->trigger();
    expectCleanAfterRun(runTmp());
}

// tmp/ is deleted before the run; the 5 by 5 picture proves the run made it again.
TEST_F(RunTest, TmpRemovedWhileRunningIsMadeAgain) {
    fs::remove_all(install->tmpDir());
    run("<?php size(5, 5);");
    EXPECT_EQ(picture().size(), QSize(5, 5));
}

// The opened document's folder is moved away, so the temporary script beside it cannot be created.
TEST_F(RunTest, ATemporaryScriptThatCannotBeWrittenLeavesNoHourglass) {
    DialogResponder responder;
    const std::string path = writeFile("gone.php", "<?php");
    responder.chooseFile(path);
    Action(*window, "FileOpen1")->trigger();
    const fs::path moved = install->root / "moved";
    fs::rename(install->work, moved);
    responder.press(QMessageBox::Ok);
    run("<?php size(5, 5);");
    // The first entry is the open dialog, the second the create error.
    ASSERT_EQ(responder.seen.size(), 2u);
    EXPECT_EQ(responder.seen[1].title, "Velinto v1.10");
    EXPECT_EQ(responder.seen[1].text.toStdString(),
              "Cannot create file \"" + install->work.string() + "/__temp__.php\". No such file or directory.");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    // Failing before the interpreter started must not leave the hourglass.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The folder is moved back for teardown.
    fs::rename(moved, install->work);
}

// A document already named __temp__.php would be overwritten by the run's own copy, so Run refuses
// and asks for another name.
TEST_F(RunTest, ADocumentSavedUnderTheTemporaryScriptsNameIsNeverOverwritten) {
    const std::string path = writeFile("__temp__.php", "<?php // the learner's own file");
    DialogResponder responder;
    responder.chooseFile(path).press(QMessageBox::Ok);
    Action(*window, "FileOpen1")->trigger();
    run("<?php size(5, 5);");
    ASSERT_EQ(responder.seen.size(), 2u);
    EXPECT_TRUE(responder.seen[1].text.contains("Save it under another name first"));
    // The learner's file keeps its bytes.
    EXPECT_EQ(readFile(path), "<?php // the learner's own file");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
}

// First close: No to the running question keeps the run; second close: Yes stops it, then No
// declines saving and the window closes.
TEST_F(RunTest, ClosingDuringARun) {
    // No: the run goes on. Yes: Stop, then the unsaved script's question (No), then the close.
    DialogResponder responder;
    responder.press(QMessageBox::No).press(QMessageBox::Yes).press(QMessageBox::No);
    bool firstClose = true, secondClose = false, runningBetween = false;
    when([&] { return window->running(); },
         [&] {
             // Both closes happen inside one callback during the run's wait.
             firstClose = window->close();
             runningBetween = window->running();
             secondClose = window->close();
         });
    run("<?php\nwhile (true) { usleep(1000); }\n");
    EXPECT_FALSE(firstClose);
    EXPECT_TRUE(runningBetween);
    EXPECT_TRUE(secondClose);
    ASSERT_EQ(responder.seen.size(), 3u);
    EXPECT_EQ(responder.seen[0].text, "Program masih jalan. Tutup?");
    EXPECT_EQ(responder.seen[0].defaultButton, QMessageBox::Yes);
    EXPECT_EQ(responder.seen[2].text, "Program telah diubah. Simpan?");
    // The run was stopped before the close, so the window ends in editing mode.
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    expectCleanAfterRun(runTmp());
}

// Yes stops the run, but Cancel at the save question keeps the window open with its unsaved text.
TEST_F(RunTest, ClosingDuringARunWithYesAndThenCancelKeepsTheWindowWithTheRunStopped) {
    DialogResponder responder;
    responder.press(QMessageBox::Yes).press(QMessageBox::Cancel);
    bool closed = true;
    std::string text;
    when([&] { return window->running(); },
         [&] {
             // The text is kept before the close so it can be compared afterwards.
             text = window->editorText();
             closed = window->close();
         });
    run("<?php\nwhile (true) { usleep(1000); }\n");
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(responder.seen.size(), 2u);
    EXPECT_EQ(responder.seen[0].text, "Program masih jalan. Tutup?");
    EXPECT_EQ(responder.seen[1].text, "Program telah diubah. Simpan?");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_EQ(window->editorText(), text);  // unsaved, as it was
    EXPECT_NE(window->editorText(), window->savedText());
    expectCleanAfterRun(runTmp());
}

// Answers: No to saving the changed text, the other file for Open, and Ok for the run's report.
TEST_F(RunTest, OpeningAFileElsewhereDuringARunLeavesThatRunsFilesWhereTheyAre) {
    // The untitled script runs in tmp/; while it waits, a script in another
    // folder is opened, which holds an error log of its own.
    const std::string other = writeFile("other.php", "<?php // elsewhere");
    // This log sits in the folder of the file about to be opened, and must survive the run.
    std::ofstream(install->work / "err.log") << "[1] PHP Notice:  not this run's in /x.php on line 1\n";
    const fs::path tmp = runTmp();
    bool scriptStayed = false;
    DialogResponder responder;
    responder.press(QMessageBox::No).chooseFile(other).press(QMessageBox::Ok);
    // The script touches "started" in tmp/, its working folder, once it begins.
    when([&] { return fs::exists(tmp / "started"); },
         [&] {
             Action(*window, "FileOpen1")->trigger();
             // Opening elsewhere must not move the running script out of tmp/.
             scriptStayed = fs::exists(tmp / "__temp__.php") && !fs::exists(install->work / "__temp__.php");
             std::ofstream(tmp / "go");  // the script goes on and warns
         });
    run("<?php\ntouch('started');\nwhile (!file_exists('go')) { usleep(1000); }\necho $undefined;\n");
    EXPECT_TRUE(scriptStayed);
    EXPECT_EQ(window->document().FFileName, other);
    // The run's own log was reported (its script, so no File line), the other folder's stays.
    ASSERT_EQ(responder.seen.size(), 3u);
    EXPECT_TRUE(responder.seen[2].text.contains("Line\t: 4\r\nText\t: Undefined variable $undefined"))
        << responder.seen[2].text.toStdString();
    EXPECT_TRUE(fs::exists(install->work / "err.log"));
    // The run's own log in tmp/ is removed after being reported.
    EXPECT_FALSE(fs::exists(tmp / "err.log"));
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    expectCleanAfterRun(tmp);
}

}  // namespace
