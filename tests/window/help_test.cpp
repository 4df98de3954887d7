// The examples and the drawing reference, reached from inside the program.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest/QTest>
#include <filesystem>

#include "editor/editor_buffer.h"
#include "ui/reference_window.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

class HelpTest : public WindowTest {};

// The menu shows titles rather than file names; the count and two of the positions fix the order.
TEST_F(HelpTest, TheExamplesMenuListsTheInstalledExamplesByTitle) {
    EXPECT_EQ(Part<QMenu>(*window, "FileExamples1")->title(), "&Examples");
    QStringList titles;
    for (QAction* action : Part<QMenu>(*window, "FileExamples1")->actions()) titles << action->text();
    ASSERT_EQ(titles.size(), 10);
    EXPECT_EQ(titles[0], "Shapes and colours");
    EXPECT_EQ(titles[2], "A grid with nested loops");
}

// Typing "x" makes the document changed, so opening an example asks about unsaved changes, and No
// discards the edit.
TEST_F(HelpTest, AnExampleOpensUntitledAndCleanAfterTheUnsavedChangesQuestion) {
    const fs::path installed = fs::path(VELINTO_SOURCE_DIR) / "examples" / "03_grid.php";
    const std::string before = readFile(installed.string());
    typeText("x");
    DialogResponder responder;
    responder.press(QMessageBox::No);
    Action(*window, "FileExample3")->trigger();
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].text, "Program telah diubah. Simpan?");

    // The buffer equals the installed file minus its final line break.
    EXPECT_EQ(EditorBuffer(Editor(*window)) + "\n", before);  // the example ends in one line break
    EXPECT_EQ(window->windowTitle(), "Velinto v1.10 - untitled");
    // The example opens untitled and counts as unchanged until the next keystroke.
    EXPECT_EQ(window->editorText(), window->savedText());
    typeText("y");
    EXPECT_NE(window->editorText(), window->savedText());

    // Cancel at the question keeps the changed example.
    responder.pressEscape();
    // Escape at the question cancels the opening: the changed text stays, and the installed file
    // is never written.
    Action(*window, "FileExample1")->trigger();
    EXPECT_NE(window->editorText(), window->savedText());
    EXPECT_EQ(readFile(installed.string()), before);
}

TEST_F(HelpTest, WhatIsTypedAtTheEndOfAnyExampleOrExerciseStartsALineOfItsOwn) {
    // Ctrl+End, then the learner's first line: it must not land inside the
    // script's last comment.
    int opened = 0;
    for (const char* menu : {"FileExamples1", "FileExercises1"}) {
        for (QAction* item : Part<QMenu>(*window, menu)->actions()) {
            SCOPED_TRACE(item->text().toStdString());
            DialogResponder responder;
            // The question is answered only when the document is changed, since it is not asked
            // otherwise.
            if (window->editorText() != window->savedText()) responder.press(QMessageBox::No);
            item->trigger();
            EXPECT_EQ(window->editorText(), window->savedText());  // clean, the empty line included
            const QStringList before = Editor(*window)->text().split('\n');
            QTest::keyClick(Editor(*window), Qt::Key_End, Qt::ControlModifier);
            typeText("fill(\"red\");");
            const QStringList after = Editor(*window)->text().split('\n');
            // An unchanged line count means the typed text landed on the existing empty last line.
            // The line above it, which is non-empty, is left as it was.
            ASSERT_EQ(after.size(), before.size());
            EXPECT_EQ(after.back(), "fill(\"red\");");
            EXPECT_EQ(after[after.size() - 2], before[before.size() - 2]);
            EXPECT_FALSE(after[after.size() - 2].isEmpty());
            ++opened;
        }
    }
    // The total number of items across both menus.
    EXPECT_EQ(opened, 22);
}

// F1 with the caret inside "ellipse" opens the reference with its cursor on that function's
// signature.
TEST_F(HelpTest, F1InTheEditorOpensTheReferenceAtTheFunctionUnderTheCaret) {
    setEditorText("<?php\nfill('red');\nellipse(200, 200, 80, 40);\n");
    Editor(*window)->setCursorPosition(2, 3);  // inside "ellipse"
    key(Qt::Key_F1);
    auto* reference = window->findChild<TReferenceWindow*>();
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isVisible());
    EXPECT_EQ(reference->browser()->textCursor().block().text(), "ellipse($x, $y, $radius_x, $radius_y)");

    // A caret just after "fill" still picks out fill. Help > Reference reuses the same window, so
    // only one TReferenceWindow exists.
    Editor(*window)->setCursorPosition(1, 4);  // right after "fill"
    reference->close();
    Action(*window, "HelpReference1")->trigger();
    EXPECT_TRUE(reference->isVisible());
    EXPECT_EQ(reference->browser()->textCursor().block().text(), "fill($colour)");
    EXPECT_EQ(window->findChildren<TReferenceWindow*>().size(), 1);
}

TEST_F(HelpTest, AMissingReferenceIsReportedAsAFileThatCannotBeOpened) {
    // Removing docs leaves drawing.md missing, and the box names its path and the system's reason.
    fs::remove(install->root / "docs");
    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    Action(*window, "HelpReference1")->trigger();
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(
        responder.seen[0].text.toStdString(),
        "Cannot open file \"" + (install->root / "docs" / "drawing.md").string() + "\". No such file or directory.");
}

}  // namespace
