// New, Open, Save and Save As through the real window and its dialogs.
#include <Qsci/qsciscintilla.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>
#include <filesystem>

#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// caret() reports the caret as a zero-based line and a column that includes virtual space. open()
// queues the file choice on the responder before triggering File > Open, so the dialog finds its
// answer already waiting.
class DocumentsTest : public WindowTest {
protected:
    // The column is the offset from the start of the line plus the caret's virtual space. On the
    // line "cd" with one cell of virtual space, for example, this gives 2 + 1 = 3, not the line
    // length.
    std::pair<long, long> caret() {
        long line = 0, column = 0;
        const long pos = Editor(*window)->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
        line = Editor(*window)->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, pos);
        column = pos - Editor(*window)->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line) +
                 Editor(*window)->SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0);
        return {line, column};
    }
    void open(const std::string& path, DialogResponder& responder) {
        responder.chooseFile(path);
        Action(*window, "FileOpen1")->trigger();
    }
};

// Opening an LF file drops its trailing blank and whitespace-only lines. The editor holds CRLF
// text, the document counts as clean, LF is remembered as the style, and the caret starts on the
// second line.
TEST_F(DocumentsTest, OpenDropsTrailingBlankLinesKeepsEveryByteAndTheBreakStyle) {
    using namespace std::string_literals;
    // The s suffix builds the std::string from the whole literal, so the embedded NUL and the
    // bytes after it are kept rather than ending the string.
    const std::string bytes = "<?php\n// \xff\xfe caf\xc3\xa9 \0 nul\n$x = 1;\n\n  \n"s;
    const std::string path = writeFile("lf.php", bytes);
    DialogResponder responder;
    open(path, responder);
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("Velinto v1.10 - " + path));
    // The editor holds CRLF whatever the file's style, which is why this differs from the bytes on
    // disk.
    EXPECT_EQ(window->editorText(), "<?php\r\n// \xff\xfe caf\xc3\xa9 \0 nul\r\n$x = 1;\r\n"s);
    EXPECT_EQ(window->savedText(), window->editorText());  // clean right after Open
    EXPECT_EQ(window->lineBreak(), velinto::LineBreak::Lf);
    EXPECT_EQ(caret(), std::make_pair(1L, 0L));
    // Save writes it back without the dropped lines, byte for byte, in LF.
    Action(*window, "FileSave1")->trigger();
    // Save writes LF, leaves out the dropped lines and adds no final break.
    EXPECT_EQ(readFile(path), "<?php\n// \xff\xfe caf\xc3\xa9 \0 nul\n$x = 1;"s);
    // Only the Open dialog appeared: saving to a file that already has a name asks nothing.
    EXPECT_TRUE(responder.seen.size() == 1 && responder.seen[0].title == "Open");
}

// A file read with CR breaks sets the style that New and Save then use, so the new template is
// written with CR alone.
TEST_F(DocumentsTest, TheLastStyleReadIsUsedForNewDocumentsToo) {
    DialogResponder responder;
    open(writeFile("cr.php", "a\rb\r"), responder);
    Action(*window, "FileNew1")->trigger();
    const std::string target = (install->work / "new.php").string();
    responder.chooseFile(target);
    Action(*window, "FileSave1")->trigger();  // untitled: Save goes through Save As
    EXPECT_EQ(readFile(target), "<?php\r\r?>");
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("Velinto v1.10 - " + target));
}

TEST_F(DocumentsTest, CaretAtIndexSevenMayStandBeyondTheEndOfTheFirstLine) {
    DialogResponder responder;
    open(writeFile("long.php", "<?php // first\r\nsecond"), responder);
    EXPECT_EQ(caret(), std::make_pair(0L, 7L));
    open(writeFile("short.php", "ab\r\ncd"), responder);
    EXPECT_EQ(caret(), std::make_pair(1L, 3L));  // index 7 is column 3 of line 2, past its end
    EXPECT_EQ(Editor(*window)->SendScintilla(QsciScintilla::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0), 1);
}

// A name typed without an extension gets ".php" added. The existing file of that name is
// overwritten with no confirmation, since only the Save dialog was seen. The document then carries
// the full name.
TEST_F(DocumentsTest, SaveAsAddsTheSuffixAndReplacesWithoutAsking) {
    const std::string existing = writeFile("there.php", "old");
    DialogResponder responder;
    responder.chooseFile((install->work / "there").string());  // typed without an extension
    Action(*window, "FileSaveAs1")->trigger();
    EXPECT_EQ(readFile(existing), "<?php\r\n\r\n?>");
    EXPECT_EQ(responder.seen.size(), 1u);  // no question before replacing it
    EXPECT_EQ(responder.seen[0].title, "Save");
    EXPECT_EQ(window->document().FFileName, existing);
    // The dialog comes pre-filled with the current name.
    responder.cancelFile();
    Action(*window, "FileSaveAs1")->trigger();
    EXPECT_EQ(responder.seen.back().text, "there.php");
}

// Open and Save As both list the PHP filter before "All files", select it, and use "php" as the
// default suffix. The handler only reads these values and then rejects, so no file is touched.
TEST_F(DocumentsTest, BothDialogsFilterPhpFilesFirst) {
    for (QAction* action : {Action(*window, "FileOpen1"), Action(*window, "FileSaveAs1")}) {
        DialogResponder responder;
        QStringList shown;
        QString selected, suffix;
        responder.then([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
            // If the dialog has no such combo, shown stays empty and the comparison below fails
            // instead of dereferencing null.
            for (int i = 0; combo && i < combo->count(); ++i) shown << combo->itemText(i);
            selected = dialog->selectedNameFilter();
            suffix = dialog->defaultSuffix();
            dialog->reject();
        });
        action->trigger();
        EXPECT_EQ(shown, QStringList({"PHP files (*.php)", "All files"}));
        EXPECT_TRUE(selected.startsWith("PHP files"));
        EXPECT_EQ(suffix, "php");
    }
}

// With unsaved edits, File > Open first asks whether to save. Cancel stops at the question. No,
// then Cancel in Open, keeps the edited text, which stays modified. Yes on an untitled document
// runs Save As first, and Open then comes up with the saved name filled in.
TEST_F(DocumentsTest, OpenWithUnsavedChanges) {
    const std::string path = writeFile("other.php", "other");
    typeText("x");
    const std::string edited = window->editorText();
    DialogResponder responder;
    // Cancel in the question: the Open dialog never shows.
    responder.press(QMessageBox::Cancel);
    Action(*window, "FileOpen1")->trigger();
    EXPECT_EQ(responder.seen.size(), 1u);
    // No, then Cancel in the Open dialog: the text and its changes remain.
    responder.press(QMessageBox::No).cancelFile();
    Action(*window, "FileOpen1")->trigger();
    // seen accumulates on the same responder: one dialog from the first attempt, plus the question
    // and the Open dialog from this one.
    EXPECT_EQ(responder.seen.size(), 3u);
    EXPECT_EQ(window->editorText(), edited);
    EXPECT_NE(window->savedText(), edited);
    // Yes on an untitled document saves first; Open is then pre-filled with that name.
    const std::string saved = (install->work / "first.php").string();
    responder.press(QMessageBox::Yes).chooseFile(saved).then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), "first.php");
        // Replacing the name with the other file's full path and pressing Return accepts the
        // dialog, so other.php is loaded rather than the file just saved.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
        QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    Action(*window, "FileOpen1")->trigger();
    EXPECT_TRUE(responder.done());
    EXPECT_EQ(readFile(saved), "<?php\r\nx\r\n?>");
    // The opened file's text gains a trailing CRLF in the editor.
    EXPECT_EQ(window->editorText(), "other\r\n");
}

// After an edit and No to saving, New brings back the template with the caret on its empty line
// and the untitled title. It also clears the undo history, so the opened file's text cannot be
// recovered.
TEST_F(DocumentsTest, NewAfterEditingAndNoBringsTheTemplateBack) {
    DialogResponder responder;
    open(writeFile("mine.php", "mine"), responder);
    typeText("y");
    responder.press(QMessageBox::No);
    Action(*window, "FileNew1")->trigger();
    EXPECT_EQ(window->editorText(), "<?php\r\n\r\n?>\r\n");
    EXPECT_EQ(window->windowTitle(), "Velinto v1.10 - untitled");
    EXPECT_EQ(caret(), std::make_pair(1L, 0L));
    // Undo cannot bring the previous document back.
    EXPECT_FALSE(Editor(*window)->isUndoAvailable());
}

// An edit taken back by hand counts as no change: once the text equals the saved text again,
// close() succeeds without showing any dialog.
TEST_F(DocumentsTest, TypingAChangeAndTakingItBackIsClean) {
    typeText("z");
    EXPECT_NE(window->editorText(), window->savedText());
    key(Qt::Key_Backspace);
    EXPECT_EQ(window->editorText(), window->savedText());
    DialogResponder responder;
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(responder.seen.empty());
}

// A failed Open still takes the chosen name for the document and the title. The editor text and
// its saved copy stay as they were. Each case answers No to saving, picks the path, and confirms a
// critical message that carries the system's error text.
TEST_F(DocumentsTest, AFileThatCannotBeOpenedKeepsTheTextButTakesTheName) {
    struct Case {
        std::string path, reason;
    };
    const std::string missing = (install->work / "missing.php").string();
    const std::string locked = writeFile("locked.php", "secret");
    // Unreadable for everyone; the superuser is stopped by a folder in its place instead.
    fs::permissions(locked, fs::perms::none);
    // An effective user id of 0 ignores permission bits, so for that user the unreadable file
    // would not fail. Instead the path treats the regular file as a folder, which fails with "Not
    // a directory".
    const bool superuser = ::geteuid() == 0;
    // A directory cannot be picked in the dialog (it opens the folder), so a
    // name that runs through a file stands for a path that cannot be read.
    const std::string notADirectory = locked + "/inner.php";
    const Case cases[] = {{missing, "No such file or directory"},
                          {superuser ? notADirectory : locked, superuser ? "Not a directory" : "Permission denied"}};
    for (const Case& c : cases) {
        // A fresh edit each round makes the save question appear, so three dialogs are expected:
        // the question, Open and the error.
        typeText("k");
        const std::string before = window->editorText(), saved = window->savedText();
        DialogResponder responder;
        responder.press(QMessageBox::No).chooseFile(c.path).press(QMessageBox::Ok);
        Action(*window, "FileOpen1")->trigger();
        EXPECT_EQ(responder.seen.size(), 3u);
        // Without a third dialog, the indexing below would run past the end of seen, so that case
        // stops once the failure is recorded.
        if (responder.seen.size() < 3) continue;
        EXPECT_EQ(responder.seen[2].title, "Velinto v1.10");
        EXPECT_EQ(responder.seen[2].icon, QMessageBox::Critical);
        EXPECT_EQ(responder.seen[2].text.toStdString(), "Cannot open file \"" + c.path + "\". " + c.reason + ".");
        EXPECT_EQ(window->document().FFileName, c.path);
        EXPECT_EQ(window->windowTitle(), QString::fromStdString("Velinto v1.10 - " + c.path));
        EXPECT_EQ(window->editorText(), before);
        EXPECT_EQ(window->savedText(), saved);
    }
}

// The work folder is renamed away so the file cannot be created. The save then shows an error,
// leaves the document modified and leaves the file on disk untouched. The folder is restored
// before the file is read.
TEST_F(DocumentsTest, AFailedSaveKeepsTheOldFileAndTheDocumentModified) {
    const std::string path = writeFile("keep.php", "precious");
    DialogResponder responder;
    open(path, responder);
    typeText("!");
    // The folder disappears under the document: the save cannot be made.
    const fs::path moved = install->root / "moved";
    fs::rename(install->work, moved);
    responder.press(QMessageBox::Ok);
    Action(*window, "FileSave1")->trigger();
    ASSERT_EQ(responder.seen.size(), 2u);
    EXPECT_EQ(responder.seen[1].text.toStdString(), "Cannot create file \"" + path + "\". No such file or directory.");
    EXPECT_NE(window->editorText(), window->savedText());
    fs::rename(moved, install->work);
    EXPECT_EQ(readFile(path), "precious");
    // Closing now asks, and a failing save there keeps the window open.
    fs::rename(install->work, moved);
    // On close, Yes tries the save again; it fails, Ok dismisses the error, and close() returns
    // false, so the window stays open.
    responder.press(QMessageBox::Yes).press(QMessageBox::Ok);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(responder.done());
    // Puts the work folder back where the test found it.
    fs::rename(moved, install->work);
}

// Choosing the file that is already open reads it from disk again, so the changed content shows up
// rather than the text already loaded.
TEST_F(DocumentsTest, ReopeningTheCurrentFileReloadsItFromDisk) {
    const std::string path = writeFile("again.php", "one");
    DialogResponder responder;
    open(path, responder);
    writeFile("again.php", "two");
    open(path, responder);
    EXPECT_EQ(window->editorText(), "two\r\n");
    EXPECT_EQ(window->windowTitle(), QString::fromStdString("Velinto v1.10 - " + path));
}

// The file is 50 << 20 bytes, rounded up to whole lines, and it loads completely and clean. Its
// lines already end in CRLF, so the editor text has exactly the file's length.
TEST_F(DocumentsTest, ALargeFileOpensWhole) {
    std::string big;
    // Reserving the final size up front avoids repeated reallocation while the string grows line
    // by line.
    big.reserve(50u << 20);
    const std::string line = "<?php echo 'a line of a large script, with some text in it'; ?>\r\n";
    while (big.size() < (50u << 20)) big += line;
    const std::string path = writeFile("big.php", big);
    DialogResponder responder;
    open(path, responder);
    EXPECT_EQ(window->editorText().size(), big.size());
    EXPECT_EQ(window->savedText(), window->editorText());
}

}  // namespace
