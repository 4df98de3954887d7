// Where the Open and Save dialogs open, and the folders of the installation
// that Save refuses: its temporary folder, emptied when the program closes,
// and the installed examples and exercises, which an update replaces.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

class SavePlacesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The user's folders as this test's home has them (no user-dirs.dirs).
        if (const char* config = std::getenv("XDG_CONFIG_HOME")) savedConfig = config;
        ::setenv("XDG_CONFIG_HOME", (install->root / "config").c_str(), 1);
    }
    void TearDown() override {
        if (savedConfig)
            ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        WindowTest::TearDown();
    }
    fs::path home() const { return install->root / "home"; }
    // The folder the next file dialog opens in, then the dialog answered by `answer`.
    std::string folderOf(QAction* action) {
        DialogResponder responder;
        std::string folder;
        responder.then([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath().toStdString();
            dialog->reject();
        });
        action->trigger();
        return folder;
    }
    std::optional<std::string> savedConfig;
};

TEST_F(SavePlacesTest, TheDialogsOpenInTheLastFolderUsedElseTheDocumentsElseHome) {
    QAction* open = Action(*window, "FileOpen1");
    QAction* saveAs = Action(*window, "FileSaveAs1");
    // Never in the program's own folder, where tmp/ is listed.
    EXPECT_EQ(folderOf(open), home().string());
    fs::create_directory(home() / "Documents");
    EXPECT_EQ(folderOf(open), (home() / "Documents").string());
    EXPECT_EQ(folderOf(saveAs), (home() / "Documents").string());
    // A folder chosen in one is where both open next, for an untitled script too.
    const fs::path pictures = install->work / "pictures";
    fs::create_directory(pictures);
    DialogResponder responder;
    responder.chooseFile((pictures / "first.php").string());
    saveAs->trigger();
    Action(*window, "FileNew1")->trigger();
    EXPECT_EQ(folderOf(saveAs), pictures.string());
    EXPECT_EQ(folderOf(open), pictures.string());
    responder.chooseFile(writeFile("elsewhere.php", "<?php\n"));
    open->trigger();
    Action(*window, "FileNew1")->trigger();
    EXPECT_EQ(folderOf(saveAs), install->work.string());
}

TEST_F(SavePlacesTest, SavingIntoTheInstallationsOwnFoldersIsRefusedWithTheReason) {
    const std::string root = install->root.string() + "/";
    fs::create_directory_symlink(install->tmpDir(), install->work / "tmp-link");
    fs::create_directories(install->tmpDir() / "below");
    const std::string tmpWords =
        "\"" + root +
        "tmp\" is Velinto's temporary folder, which is emptied when Velinto closes: choose another folder.";
    struct Case {
        fs::path chosen;
        std::string message;
    } cases[] = {
        {install->tmpDir() / "my_drawing.php", tmpWords},
        {install->tmpDir() / "below" / "my_drawing.php", tmpWords},
        {install->work / "tmp-link" / "my_drawing.php", tmpWords},  // through a link
        {install->root / "examples" / "my_drawing.php",
         "\"" + root +
             "examples\" holds the examples installed with Velinto, which an update replaces: choose another folder."},
        {install->root / "exercises" / "my_drawing.php", "\"" + root +
                                                             "exercises\" holds the exercises installed with Velinto, "
                                                             "which an update replaces: choose another folder."},
    };
    std::string lastUsed = home().string();  // before any folder was chosen
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        Action(*window, "FileNew1")->trigger();
        const fs::path kept = install->work / "kept.php";
        fs::remove(kept);
        DialogResponder responder;
        // Refused, the dialog comes again with the name, somewhere it may stay.
        std::string again;
        responder.chooseFile(c.chosen.string()).press(QMessageBox::Ok).then([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            again = dialog->directory().absolutePath().toStdString();
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            edit->setText(QString::fromStdString(kept.string()));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        Action(*window, "FileSaveAs1")->trigger();
        ASSERT_GE(responder.seen.size(), 3u);
        EXPECT_EQ(responder.seen[1].kind, "message");
        EXPECT_EQ(responder.seen[1].text.toStdString(), c.message);
        EXPECT_EQ(responder.seen[1].icon, QMessageBox::Warning);
        EXPECT_EQ(responder.seen[2].text, "my_drawing.php");
        EXPECT_EQ(again, lastUsed);  // never the refused folder
        lastUsed = install->work.string();
        EXPECT_FALSE(fs::exists(fs::symlink_status(c.chosen)));
        EXPECT_EQ(window->document().FFileName, kept.string());
        EXPECT_TRUE(fs::exists(kept));
        std::error_code error;
        fs::remove(c.chosen, error);  // should the refusal ever fail, the built examples stay clean
    }
}

TEST_F(SavePlacesTest, AScriptOpenedFromTheInstalledExamplesIsSavedElsewhere) {
    const std::string installed = (install->root / "examples" / "03_grid.php").string();
    const std::string before = readFile(installed);
    DialogResponder responder;
    responder.chooseFile(installed);
    Action(*window, "FileOpen1")->trigger();
    typeText("x");
    // Save says why, then asks for another place: here the learner cancels.
    responder.press(QMessageBox::Ok).cancelFile();
    Action(*window, "FileSave1")->trigger();
    EXPECT_TRUE(responder.done());
    ASSERT_EQ(responder.seen.size(), 3u);
    EXPECT_EQ(responder.seen[2].text, "03_grid.php");
    EXPECT_EQ(readFile(installed), before);
    EXPECT_NE(window->editorText(), window->savedText());
}

}  // namespace
