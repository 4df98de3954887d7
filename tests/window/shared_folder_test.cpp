// F9 beside the learner's files: two windows whose scripts share a folder
// take turns there, and a file of the learner's under a name a run writes is
// never touched.
#include <QAction>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <memory>

#include "tests/support/processes.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// Warns about its variable, and then waits (ten seconds at most) until the file "go" appears.
const char* const kWaitsForGo =
    "<?php\necho $fromFirst;\n$t = microtime(true);\n"
    "while (!file_exists('go') && microtime(true) - $t < 10) usleep(5000);\nsize(5, 5);\n";
const char* const kWarnsAtOnce = "<?php\necho $fromSecond;\nsize(5, 5);\n";

class SharedFolderTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        second = std::make_unique<TFrmMain>(install->exePath());
        second->show();
    }
    void TearDown() override {
        second.reset();
        WindowTest::TearDown();
    }
    // Opens `name` from the scratch folder, holding `text`, in `into`.
    void open(TFrmMain& into, const std::string& name, const std::string& text, DialogResponder& responder) {
        responder.chooseFile(writeFile(name, text));
        Action(into, "FileOpen1")->trigger();
    }
    bool inFolder(const char* name) const { return fs::exists(fs::symlink_status(install->work / name)); }

    std::unique_ptr<TFrmMain> second;
};

TEST_F(SharedFolderTest, TwoWindowsRunningScriptsOfOneFolderAtOnceEachReportOnlyTheirOwnRun) {
    DialogResponder responder;
    open(*window, "first.php", kWaitsForGo, responder);
    open(*second, "second.php", kWarnsAtOnce, responder);
    responder.press(QMessageBox::Ok).press(QMessageBox::Ok);  // the two reports, in either order
    // While the first run waits, the second window's F9: then the first may go on.
    when([&] { return inFolder("__temp__.php"); },
         [&] {
             Action(*second, "RunRun1")->trigger();
             EXPECT_TRUE(second->running());  // waiting for its turn, the window answering
             writeFile("go", "");
         });
    Action(*window, "RunRun1")->trigger();
    ASSERT_TRUE(Eventually([&] { return !window->running() && !second->running(); }));
    ASSERT_EQ(responder.seen.size(), 4u);
    int first = 0, other = 0;
    for (size_t i = 2; i < 4; ++i) {
        const QString& report = responder.seen[i].text;
        SCOPED_TRACE(report.toStdString());
        EXPECT_NE(report.contains("$fromFirst"), report.contains("$fromSecond"));  // one run's log, whole
        first += report.contains("$fromFirst");
        other += report.contains("$fromSecond");
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(inFolder("__temp__.php"));
    EXPECT_FALSE(inFolder("err.log"));
    EXPECT_TRUE(Eventually([] { return ChildProcesses() == 0; }));
}

TEST_F(SharedFolderTest, ARunWaitingForItsTurnStopsWithEsc) {
    DialogResponder responder;
    open(*window, "first.php", kWaitsForGo, responder);
    open(*second, "second.php", kWarnsAtOnce, responder);
    responder.press(QMessageBox::Ok);  // the first run's report; the second never ran
    when([&] { return inFolder("__temp__.php"); },
         [&] {
             Action(*second, "RunRun1")->trigger();
             ASSERT_TRUE(second->running());
             QApplication::setActiveWindow(second.get());
             QTest::keyClick(second.get(), Qt::Key_Escape);
             EXPECT_EQ(ModeOf(*second), kEditingMode);
             writeFile("go", "");
         });
    Action(*window, "RunRun1")->trigger();
    ASSERT_EQ(responder.seen.size(), 3u);
    EXPECT_TRUE(responder.seen[2].text.contains("$fromFirst"));
    // Its turn came and went: the stopped run never started.
    EXPECT_EQ(ModeOf(*second), kEditingMode);
    EXPECT_FALSE(inFolder("__temp__.php"));
    EXPECT_FALSE(inFolder("err.log"));
}

TEST_F(SharedFolderTest, ALearnersFileUnderARunsNameStopsTheRunUntouched) {
    struct Row {
        const char* name;
        const char* bytes;
    };
    const Row rows[] = {
        {"__temp__.php", "<?php // my first try, kept\n"},
        {"err.log", "notes of mine\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = writeFile(row.name, row.bytes);
        DialogResponder responder;
        open(*window, "mine.php", "<?php size(5, 5);", responder);
        responder.press(QMessageBox::Ok);
        Action(*window, "RunRun1")->trigger();
        ASSERT_EQ(responder.seen.size(), 2u);
        const QString message = responder.seen[1].text;
        EXPECT_TRUE(message.contains(QString::fromStdString("\"" + path + "\""))) << message.toStdString();
        EXPECT_TRUE(message.contains("Rename")) << message.toStdString();
        EXPECT_EQ(readFile(path), row.bytes);
        EXPECT_EQ(ModeOf(*window), kEditingMode);
        EXPECT_EQ(std::distance(fs::directory_iterator(install->work), fs::directory_iterator()), 2);
        fs::remove(path);
    }
    // The log a run left (a program killed while its script ran) goes as it always did.
    writeFile("err.log", "[18-Dec-2026 04:38:16 UTC] PHP Warning:  old in " +
                             (install->work / "__temp__.php").string() + " on line 1\n");
    Action(*window, "RunRun1")->trigger();
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    EXPECT_FALSE(inFolder("err.log"));
    EXPECT_FALSE(inFolder("__temp__.php"));
}

}  // namespace
