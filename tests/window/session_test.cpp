// The program and the session around it: a file named at start, and the end
// that a shutdown signal asks for.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QtTest/QTest>
#include <filesystem>

#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// Plain fixture: each test gets the window and installation as WindowTest sets them up.
class SessionTest : public WindowTest {};

TEST_F(SessionTest, AFileNamedAtStartOpensAsOpenDoesAndAMissingOneLeavesTheDocumentUntitled) {
    const std::string file = writeFile("start.php", "<?php\ncircle(1, 2, 3);\n");
    // The file's LF breaks are expected back from editorText as CRLF.
    window->OpenAtStart(file);
    EXPECT_EQ(window->windowTitle().toStdString(), "Velinto v1.10 - " + file);
    EXPECT_EQ(window->editorText(), "<?php\r\ncircle(1, 2, 3);\r\n");
    EXPECT_EQ(window->editorText(), window->savedText());

    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    const std::string missing = (install->work / "missing.php").string();
    // A missing file gives one box and an untitled document, yet the editor keeps the earlier
    // text.
    window->OpenAtStart(missing);
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].title, "Velinto v1.10");
    EXPECT_EQ(responder.seen[0].text.toStdString(), "Cannot open file \"" + missing + "\". No such file or directory.");
    EXPECT_EQ(window->windowTitle(), "Velinto v1.10 - untitled");
    EXPECT_TRUE(window->document().FFileName.empty());
    EXPECT_EQ(window->editorText(), "<?php\r\ncircle(1, 2, 3);\r\n");
}

TEST_F(SessionTest, AShutdownSignalStopsTheRunAndClosesWithoutAQuestion) {
    // Nothing is answered, and seen must stay empty, so any box at all means a question was asked.
    DialogResponder responder;  // answers nothing: no question may come
    bool runningAtSignal = false;
    // Fires about 300 ms later, inside the run's wait, while the endless script is running.
    QTimer::singleShot(300, window.get(), [&] {
        runningAtSignal = window->running();
        // Ends the run and closes the window in one call, asking nothing.
        window->EndBySignal();
    });
    setEditorText("<?php\nwhile (true) { usleep(1000); }\n");
    Action(*window, "RunRun1")->trigger();
    EXPECT_TRUE(runningAtSignal);
    EXPECT_TRUE(responder.seen.empty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->running());
    // The run's temporary script is deleted on this close as well.
    EXPECT_FALSE(fs::exists(runTmp() / "__temp__.php"));
}

}  // namespace
