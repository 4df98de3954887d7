// Hostile names and processes through the real window: typed names with
// double quotes in the real file dialog, a temporary folder that is not the
// program's own, programs that a run leaves behind outside its process group,
// and a full disk under Run.
#include <Qsci/qsciscintilla.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest/QTest>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/examples.h"
#include "tests/support/bytes_read.h"
#include "tests/support/processes.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

class HostileWindowTest : public WindowTest {
protected:
    void TearDown() override {
        ::umount2((install->work / "small").c_str(), MNT_DETACH);
        WindowTest::TearDown();
    }
    bool editing() const { return !window->running() && Editor(*window)->isEnabled(); }
    // A new window on the same installation, as a new start of the program.
    void restart() {
        window.reset();
        window = std::make_unique<TFrmMain>(install->exePath());
        window->show();
        QApplication::setActiveWindow(window.get());
    }
};

TEST_F(HostileWindowTest, TypedNamesWithDoubleQuotesAreSavedAndOpenedAsTyped) {
    const std::string best = writeFile("best.php", "old");
    const std::string quoted = (install->work / "my \"best\" pic.php").string();
    DialogResponder responder;
    responder.chooseFile(quoted);
    Action(*window, "FileSaveAs1")->trigger();
    EXPECT_EQ(readFile(best), "old");  // the quoted word named another file to Qt's own dialog
    EXPECT_EQ(readFile(quoted), "<?php\r\n\r\n?>");
    EXPECT_EQ(window->document().FFileName, quoted);

    // Typed relative to the folder shown, and without extension: the suffix is added.
    responder.chooseFile("say \"hi\"");
    Action(*window, "FileSaveAs1")->trigger();
    const std::string sayHi = (install->work / "say \"hi\".php").string();
    EXPECT_EQ(window->document().FFileName, sayHi);
    EXPECT_TRUE(fs::exists(sayHi));

    writeFile("my \"best\" pic.php", "<?php // drawn");
    responder.chooseFile(quoted);
    Action(*window, "FileOpen1")->trigger();
    EXPECT_EQ(window->editorText(), "<?php // drawn\r\n");
    EXPECT_EQ(window->document().FFileName, quoted);
    EXPECT_EQ(responder.seen.size(), 3u);
}

TEST_F(HostileWindowTest, ATemporaryFolderThatIsALinkIsNeitherUsedNorEmptied) {
    const fs::path victim = install->work / "victim";
    fs::create_directory(victim);
    writeFile("victim/precious.php", "<?php // years of work");
    window.reset();
    fs::remove_all(install->tmpDir());
    fs::create_directory_symlink(victim, install->tmpDir());
    restart();

    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    setEditorText("<?php size(10, 10);");
    Action(*window, "RunRun1")->trigger();
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].text.toStdString(),
              "Cannot create file \"" + install->tmpDir().string() + "/\". Too many levels of symbolic links.");
    EXPECT_TRUE(editing());
    window.reset();  // the end of the program
    EXPECT_TRUE(fs::is_symlink(install->tmpDir()));
    EXPECT_EQ(readFile((victim / "precious.php").string()), "<?php // years of work");
    EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1);
}

TEST_F(HostileWindowTest, ATemporaryFolderTurnedIntoALinkByAScriptIsNotUsedAndGoesAsALinkAtTheEnd) {
    const fs::path victim = install->work / "victim";
    fs::create_directory(victim);
    writeFile("victim/precious.php", "<?php // years of work");
    setEditorText("<?php $t = rtrim($_MAIN['tmpdir'], '/');\nrename($t, $t . '-old');\nsymlink('" + victim.string() +
                  "', $t);\nsize(10, 10);\necho 'printed';\n");
    // Nothing is written, read or deleted through the link: the run says so.
    // The temporary script goes from the folder it was written into.
    const fs::path runFolder = runTmp();
    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    Action(*window, "RunRun1")->trigger();
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].text.toStdString(),
              "The folder \"" + runFolder.string() +
                  "\" was moved or replaced while the script ran: nothing the run left there was read");
    EXPECT_FALSE(fs::exists(runFolder.parent_path().string() + "-old/__temp__.php"));
    EXPECT_TRUE(editing());
    EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1);
    window.reset();  // the end of the program
    EXPECT_FALSE(fs::exists(fs::symlink_status(install->tmpDir())));
    EXPECT_EQ(readFile((victim / "precious.php").string()), "<?php // years of work");
}

// tmp/ swapped for a link while the picture is shown, to a folder of the
// user's that holds files under the names of this window's run: Stop deletes
// the run's files in the folder they were made in, and the end of the
// program removes the link as a link.
TEST_F(HostileWindowTest, TmpSwappedForALinkAfterTheRunLeavesTheLinksTargetWhole) {
    const fs::path victim = install->work / "victim";
    const fs::path mine = victim / runTmp().parent_path().filename();
    const char* names[] = {"temp.png", "output.txt", "probe.txt", "err.log", "__temp__.php"};
    fs::create_directories(mine);
    for (const char* name : names) std::ofstream(mine / name) << "keep";
    setEditorText("<?php size(10, 10); echo 'printed';");
    Action(*window, "RunRun1")->trigger();
    ASSERT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    const fs::path moved = install->root / "tmp-moved";
    fs::rename(install->tmpDir(), moved);
    fs::create_directory_symlink(victim, install->tmpDir());
    Action(*window, "RunStop1")->trigger();
    EXPECT_TRUE(editing());
    EXPECT_FALSE(fs::exists(moved / runTmp().parent_path().filename() / "temp.png"));
    window.reset();  // the end of the program
    EXPECT_FALSE(fs::exists(fs::symlink_status(install->tmpDir())));
    EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(mine), fs::directory_iterator()), 5);
    for (const char* name : names) EXPECT_EQ(readFile((mine / name).string()), "keep") << name;
}

// A script that starts programs which leave the run's process group: through
// the shell's setsid, and by a double fork whose grandchild runs setsid. Each
// writes its process number to a file.
std::string EscapingScript(const fs::path& dir, bool endless) {
    const std::string d = dir.string() + "/";
    return "<?php\n"
           "exec('setsid sh -c \\'" +
           kShellReadSystemPid + "; echo $p > " + d +
           "one; exec sleep 1000\\' > /dev/null 2>&1 &');\n"
           "$p = pcntl_fork();\n"
           "if ($p === 0) {\n"
           "  if (pcntl_fork() === 0) {\n"
           "    file_put_contents('" +
           d + "two', " + kPhpSystemPid +
           ");\n"
           "    pcntl_exec('/usr/bin/setsid', ['sleep', '1001']);\n"
           "  }\n"
           "  exit(0);\n"
           "}\n"
           "pcntl_waitpid($p, $status);\n"
           "while (!file_exists('" +
           d + "one') || !file_exists('" + d +
           "two')) usleep(1000);\n"
           "size(10, 10);\n" +
           (endless ? "while (true) {}\n" : "");
}

bool Gone(const fs::path& pidFile) {
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    if (pid <= 0) return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;  // neither alive nor a zombie waiting to be reaped
}

TEST_F(HostileWindowTest, ProgramsThatLeftTheProcessGroupEndWithTheRun) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "ended by itself");
        const fs::path marks = install->work / (stopped ? "stopped" : "ended");
        fs::create_directory(marks);
        setEditorText(EscapingScript(marks, stopped));
        if (stopped)
            QTimer::singleShot(0, window.get(), [&] {
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return fs::exists(marks / "one") && fs::exists(marks / "two"); }, 20000));
                Action(*window, "RunStop1")->trigger();
            });
        Action(*window, "RunRun1")->trigger();
        if (!stopped) {
            EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(),
                      1);  // the picture, drawn before the run ended
            Action(*window, "RunStop1")->trigger();
        }
        EXPECT_TRUE(editing());
        // Gone once the run is over: in the run's PID namespace the kernel
        // reaps its first process only after every other one has gone, and
        // the window reaps what it killed outside one (no child is left).
        EXPECT_TRUE(Gone(marks / "one"));
        EXPECT_TRUE(Gone(marks / "two"));
        EXPECT_EQ(ChildProcesses(), 0);
    }
}

// Two windows started from one installation, as two scripts opened from the
// file manager: their runs overlap, and one window ends during the other's run.
TEST_F(HostileWindowTest, TwoWindowsOnOneInstallationKeepTheirRunsApart) {
    auto second = std::make_unique<TFrmMain>(install->exePath());
    second->show();
    ASSERT_NE(second->paths().FTmpDir, window->paths().FTmpDir);
    const std::string go = (install->work / "go").string();
    bool secondDrew = false;
    when([&] { return fs::exists(runTmp() / "started"); },
         [&] {
             Editor(*second)->setText(QStringLiteral("<?php size(7, 7);"));
             second->Execute(Action(*second, "RunRun1"));
             secondDrew = Part<QStackedWidget>(*second, "PgcMain")->currentIndex() == 1;
             second.reset();  // the second window ends while the first's script runs
             std::ofstream{go};
         });
    setEditorText("<?php\ntouch('started');\nwhile (!file_exists('" + go + "')) { usleep(1000); }\nsize(5, 5);\n");
    DialogResponder responder;  // an error box would be answered, and seen
    Action(*window, "RunRun1")->trigger();
    EXPECT_TRUE(secondDrew);
    EXPECT_TRUE(responder.seen.empty()) << responder.seen[0].text.toStdString();
    EXPECT_EQ(window->findChild<QLabel*>("ImgResult")->pixmap().size(), QSize(5, 5));
    EXPECT_TRUE(fs::is_directory(runTmp()));
    window.reset();  // the last one out
    EXPECT_FALSE(fs::exists(install->tmpDir()));
}

// Files of the installation that are far too large: an example of 1 GB is left
// out of the menu, a reference of 5 MB is refused. Both are looked at on the
// thread that answers the user, so the window keeps answering because it
// reads neither: of the examples it lists it reads the start, and it looks
// at the reference's size before it reads it or lays it out. The kernel's
// count of the bytes read says so (how long the two take:
// bench/hostile_files_bench.cpp).
TEST_F(HostileWindowTest, HugeFilesOfTheInstallationAreLeftOutOrRefusedUnread) {
    window.reset();
    for (const char* dir : {"examples", "docs"}) {
        fs::remove(install->root / dir);
        fs::create_directory(install->root / dir);
    }
    std::ofstream(install->root / "examples" / "01_small.php") << "<?php\n// Small: one line\n";
    std::ofstream(install->root / "examples" / "02_huge.php") << "<?php\n// Huge\n";
    fs::resize_file(install->root / "examples" / "02_huge.php", 1ull << 30);  // sparse: no disk used
    std::ofstream(install->root / "docs" / "drawing.md") << std::string(5 << 20, 'x');
    ::alarm(60);  // a window that blocks on them ends the test instead of hanging it
    // The examples' folder as the menu reads it: the start of each file.
    const std::string examples = (install->root / "examples").string() + "/";
    EXPECT_LT(BytesReadBy([&] { velinto::ListExamples(examples); }), 64u * 1024) << "bytes of the examples read";
    restart();
    QStringList titles;
    for (QAction* a : window->findChild<QMenu*>("FileExamples1")->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList{"Small"});
    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    EXPECT_LT(BytesReadBy([&] { Action(*window, "HelpReference1")->trigger(); }), 64u * 1024)
        << "bytes read while the reference was asked for";
    ::alarm(0);
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].text.toStdString(), "The drawing reference \"" + install->root.string() +
                                                        "/docs/drawing.md\" is larger than 256 KB: it is not shown.");
    EXPECT_EQ(window->findChild<QWidget*>("ReferenceText"), nullptr) << "a reference laid out";
}

TEST_F(HostileWindowTest, AFullDiskDuringRunLeavesNoPartialTemporaryScript) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs the superuser (CI runs as root)";
    const fs::path small = install->work / "small";
    fs::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    const std::string document = (small / "draw.php").string();
    DialogResponder responder;
    responder.chooseFile(document).press(QMessageBox::Ok);
    Action(*window, "FileSaveAs1")->trigger();
    ASSERT_TRUE(fs::exists(document));
    setEditorText("<?php\n// " + std::string(200 * 1024, 'x') + "\n");
    Action(*window, "RunRun1")->trigger();
    ASSERT_EQ(responder.seen.size(), 2u);
    const std::string tempScript = (small / "__temp__.php").string();
    EXPECT_EQ(responder.seen[1].text.toStdString(),
              "Cannot create file \"" + tempScript + "\". No space left on device.");
    EXPECT_FALSE(fs::exists(tempScript));
    EXPECT_TRUE(editing());
}

}  // namespace
