// The recovery copy: kept while the document has unsaved changes, offered
// back at the next start after the program ended without saving them.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "app/recovery_store.h"
#include "editor/editor_buffer.h"
#include "ui/recovery_keeper.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;
using namespace std::string_literals;

namespace {

class RecoveryTest : public WindowTest {
protected:
    // The window's keeper of the copy, whose delay a test shortens so as not to wait for it.
    TRecoveryKeeper* keeper() const { return window->findChild<TRecoveryKeeper*>(); }
    fs::path stateDir() const { return install->root / "state" / "velinto"; }
    // The recovery copies in the state directory, each as its bytes.
    std::vector<std::string> copies() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(stateDir()))
            if (entry.path().extension() == ".copy") found.push_back(readFile(entry.path()));
        return found;
    }
    bool holdsCopyOf(const std::string& text) const {
        const auto all = copies();
        return all.size() == 1 && all[0].ends_with(text);
    }
    // A copy left by an instance that ended without removing it.
    void leaveCopy(const RecoveryCopy& copy) {
        RecoveryStore ended(stateDir().string());
        ASSERT_TRUE(ended.Write(copy));
    }
    void startAgain() {
        window.reset();
        window = std::make_unique<TFrmMain>(install->exePath());
        window->show();
    }
};

TEST_F(RecoveryTest, ACopyFollowsTheChangesUntilTheDocumentIsCleanAndEveryRunWritesOne) {
    ASSERT_NE(keeper(), nullptr);
    keeper()->SetDelay(std::chrono::milliseconds(50));
    EXPECT_TRUE(copies().empty());
    typeText("circle(1, 2, 3);");
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsCopyOf("<?php\r\ncircle(1, 2, 3);\r\n?>"); }, 10000));

    DialogResponder responder;
    responder.chooseFile((install->work / "kept.php").string());
    Action(*window, "FileSave1")->trigger();
    EXPECT_TRUE(copies().empty());  // saved: at once

    typeText("x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return copies().size() == 1; }, 10000));
    QTest::keyClick(Editor(*window), Qt::Key_Backspace);  // changed back: clean again
    EXPECT_TRUE(QTest::qWaitFor([&] { return copies().empty(); }, 10000));

    keeper()->SetDelay(std::chrono::hours(1));  // no copy but the one Run writes
    setEditorText("<?php\nsize(10, 10);\n");
    Action(*window, "RunRun1")->trigger();
    EXPECT_TRUE(holdsCopyOf("<?php\r\nsize(10, 10);\r\n"));  // at Run, not seconds later
}

TEST_F(RecoveryTest, AStartWithACopyAsksAndYesRestoresTheExactBytesUnderTheOldName) {
    const std::string name = (install->work / "tree.php").string();
    const std::string bytes = "<?php\nfill('red');\n\xff\xfe\0 not UTF-8\n\n"s;
    leaveCopy({name, bytes});
    startAgain();

    DialogResponder responder;
    responder.press(QMessageBox::Yes);
    window->OfferRecovery();
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].title, "Confirm");
    EXPECT_EQ(responder.seen[0].text.toStdString(), "Ada program yang belum disimpan: " + name + ". Pulihkan?");
    EXPECT_EQ(responder.seen[0].defaultButton, QMessageBox::Yes);

    EXPECT_EQ(window->windowTitle().toStdString(), "Velinto v1.10 - " + name);
    EXPECT_EQ(EditorBuffer(Editor(*window)), bytes);
    EXPECT_NE(window->editorText(), window->savedText());
    EXPECT_EQ(window->lineBreak(), LineBreak::Lf);
    EXPECT_TRUE(holdsCopyOf(bytes));  // this instance's own copy; the old one is gone
    window->OfferRecovery();          // offered once only
    EXPECT_EQ(responder.seen.size(), 1u);

    Action(*window, "FileSave1")->trigger();
    EXPECT_EQ(readFile(name), bytes);
    EXPECT_TRUE(copies().empty());
}

TEST_F(RecoveryTest, NoDeletesTheCopyAndLeavesTheNewDocument) {
    leaveCopy({"", "<?php\r\nlost();\r\n"});
    startAgain();
    DialogResponder responder;
    responder.press(QMessageBox::No);
    window->OfferRecovery();
    EXPECT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].text, "Ada program yang belum disimpan: untitled. Pulihkan?");
    EXPECT_EQ(window->windowTitle(), "Velinto v1.10 - untitled");
    EXPECT_EQ(window->editorText(), "<?php\r\n\r\n?>\r\n");
    EXPECT_EQ(window->editorText(), window->savedText());
    EXPECT_TRUE(copies().empty());
}

TEST_F(RecoveryTest, AShutdownSignalKeepsTheCopyAndANormalEndRemovesIt) {
    setEditorText("<?php\nunsaved();\n");
    const std::string unsaved = window->editorText();
    window->EndBySignal();
    startAgain();
    EXPECT_TRUE(holdsCopyOf("<?php\r\nunsaved();\r\n"));

    DialogResponder responder;
    responder.press(QMessageBox::Yes).press(QMessageBox::No);
    window->OfferRecovery();
    EXPECT_EQ(window->editorText(), unsaved);
    EXPECT_TRUE(window->close());  // the save question: No
    EXPECT_EQ(responder.seen.size(), 2u);
    startAgain();
    EXPECT_TRUE(copies().empty());
}

}  // namespace
