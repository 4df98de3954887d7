// The live picture's runs against scripts that do not play along: endless
// loops, lies about their end, processes left behind, a stopped server,
// files beside the script; the window goes on and nothing of a run stays.
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QGraphicsEffect>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/editor_setup.h"
#include "editor/script_marks.h"
#include "live_fixture.h"
#include "run/live_run.h"
#include "tests/support/processes.h"
#include "ui/live_pane.h"
#include "ui/live_probe.h"
#include "ui/picture_pane.h"
#include "ui/target_view.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

TEST_F(LivePictureTest, AnEndlessLoopIsKilledAfterTwoSecondsWhileTypingGoesOn) {
    liveOn("<?php size(10, 10);");
    setEditorText("<?php while (true) {}\n");
    Editor(*window)->setCursorPosition(1, 0);
    typeText("// typed while it runs");
    EXPECT_EQ(Editor(*window)->text(1).toStdString(), "// typed while it runs");
    ASSERT_TRUE(Eventually([&] { return pane()->Note() == kLiveTooLongNote; })) << pane()->Note().toStdString();
    EXPECT_TRUE(pane()->PictureIsOlder());
    EXPECT_TRUE(Eventually([&] { return RunProcesses() == 0; })) << RunProcesses();
}

// A script with native code turns on everything it can reach: it tells the
// window it ended, leaves processes that slipped out of its group, stops its
// server and goes on for ever. The window still answers, kills it after two
// seconds, leaves nothing of it, and the next text gives a picture.
TEST_F(LivePictureTest, AHostileScriptLeavesTheLivePictureWorking) {
    liveOn("<?php size(10, 10);");
    const fs::path runs = LiveRunsFolder(window->paths());
    setEditorText(
        "<?php $c = FFI::cdef('int getppid(void); int fork(void); int setsid(void); void _exit(int s);"
        " int kill(int p, int s); long write(int fd, const char *b, unsigned long n);"
        " long syscall(long n, long a, long b, long c, long d, long e);', 'libc.so.6');\n"
        "$lies = str_repeat(\"ended 1\\nended 2\\nended 3\\n\", 1000);\n"
        "for ($fd = 0; $fd < 64; ++$fd) {\n"
        "    $c->write($fd, $lies, strlen($lies));\n"
        "    foreach (['/proc/' . $c->getppid() . '/fd/', '/proc/1/fd/'] as $dir)\n"
        "        if (($f = @fopen($dir . $fd, 'w')) !== false) { @fwrite($f, $lies); fclose($f); } }\n"
        "if ($c->syscall(56, 0x8000 | 17, 0, 0, 0, 0) == 0) { $c->setsid(); exec('sleep 31.0441'); $c->_exit(0); }\n"
        "if ($c->fork() == 0) { $c->setsid(); if ($c->fork() == 0) exec('sleep 31.0442'); $c->_exit(0); }\n"
        "$c->kill($c->getppid(), 19);\n"
        "while (true) {}\n");
    Editor(*window)->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    typeText("// typed while it runs");
    ASSERT_TRUE(Eventually([&] { return pane()->Note() == kLiveTooLongNote; })) << pane()->Note().toStdString();
    EXPECT_TRUE(Editor(*window)->text().endsWith("// typed while it runs"));
    ASSERT_TRUE(Eventually([&] { return RunProcesses() == 0; })) << RunProcesses();
    EXPECT_TRUE(Eventually([&] { return fs::is_empty(runs); }));

    setEditorText("<?php size(12, 8);");
    ASSERT_TRUE(Eventually([&] { return picture().size() == QSize(12, 8); })) << pane()->Note().toStdString();
    EXPECT_FALSE(pane()->PictureIsOlder());
    EXPECT_TRUE(fs::is_empty(install->work));
}

// Closing the window while runs go waits for none of them; every process of
// theirs is gone soon after, ended by the kernel.
TEST_F(LivePictureTest, ClosingTheWindowWithRunsGoingLeavesNoProcessAlive) {
    liveOn("<?php size(10, 10);");
    setEditorText("<?php exec('setsid sleep 31.0443 > /dev/null 2>&1 &'); touch('started'); while (true) {}\n");
    const auto alive = [] {
        int count = 0;
        for (const Descendant& process : Descendants())
            if (!process.zombie && (process.command.find("31.0443") != std::string::npos ||
                                    process.command.find("KavoLiveServer") != std::string::npos))
                ++count;
        return count;
    };
    ASSERT_TRUE(Eventually([&] {
        for (const Descendant& process : Descendants())
            if (!process.zombie && process.command.find("31.0443") != std::string::npos) return true;
        return false;
    }));
    ASSERT_GT(alive(), 0);
    window.reset();
    EXPECT_TRUE(Eventually([&] { return alive() == 0; })) << alive();
}

TEST_F(LivePictureTest, ARunChangesNoFileBesideTheScriptButReadsThem) {
    // A saved script with a picture and a file of the learner's beside it.
    const std::string keep = writeFile("keep.txt", "mine");
    QImage dot(4, 3, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    ASSERT_TRUE(dot.save(QString::fromStdString((install->work / "dot.png").string())));
    const std::string script = writeFile("pic.php", "<?php size(20, 20);\n");
    window->OpenAtStart(script);
    liveOn(
        "<?php\nsize(20, 20);\n@unlink('keep.txt');\n@file_put_contents('x.txt', 'new');\n"
        "save_picture('kept.png');\nimage('dot.png', 0, 0);\n");
    ASSERT_TRUE(Eventually([&] { return picture().size() == QSize(20, 20); })) << pane()->Note().toStdString();
    EXPECT_FALSE(pane()->PictureIsOlder()) << pane()->Note().toStdString();
    EXPECT_EQ(picture().pixelColor(1, 1), QColor(Qt::blue));  // the picture beside the script was read
    EXPECT_EQ(readFile(keep), "mine");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(install->work)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"dot.png", "keep.txt", "pic.php"}));

    // Without the @ the refused write is the error shown; still nothing changes.
    setEditorText("<?php\nsize(20, 20);\nfile_put_contents('x.txt', 'new');\n");
    ASSERT_TRUE(Eventually([&] { return pane()->PictureIsOlder(); }));
    EXPECT_TRUE(pane()->Note().startsWith("line 3: ")) << pane()->Note().toStdString();
    EXPECT_FALSE(fs::exists(install->work / "x.txt"));
    EXPECT_FALSE(fs::exists(install->work / "err.log"));
}

}  // namespace
