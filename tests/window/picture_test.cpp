// Save Picture As: the picture of a run kept as a PNG file.
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <cstring>
#include <filesystem>

#include "run/png_picture.h"
#include "ui/result_page.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

// A picture of an unusual size with a half see-through blue over the canvas.
const char* const kScript =
    "<?php\nsize(61, 37);\nbackground(rgba(0, 0, 255, 0.5));\nno_stroke();\nfill('red');\nrect(5, 5, 20, 10);\n";

// Adds helpers for the Save Picture As action and for answering its file dialog.
class PictureTest : public WindowTest {
protected:
    QAction* savePicture() const { return Action(*window, "FileSavePicture1"); }
    void runScript() {
        setEditorText(kScript);
        Action(*window, "RunRun1")->trigger();
        ASSERT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    }
    // Answers the save dialog after noting where it starts.
    void chooseAfterLooking(DialogResponder& responder, QString& startDir, QString& startName,
                            const std::string& typed) {
        // The callback holds startDir and startName by reference, so both must outlive the
        // dialog's answer. It reads the dialog's folder and its child named fileNameEdit before
        // typing the chosen path over the name and pressing Return.
        responder.then([&startDir, &startName, typed](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            startDir = dialog->directory().absolutePath();
            auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
            startName = edit->text();
            edit->setText(QString::fromStdString(typed));
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
};

// The name "kept" is typed without an extension, and the test reads kept.png, so the save adds
// .png. The shown image is turned into RGBA8888, so that each row is 61*4 = 244 bytes like the
// decoded buffer and row y starts at y*244. Byte (10*61+10)*4 is the red channel of pixel (10,
// 10), inside the rectangle that covers 5 to 24 by 5 to 14. The size limit is 61*37*4/4 = 2257
// bytes, a quarter of the raw 9028.
TEST_F(PictureTest, TheFileWritesThePicturesPixelsAndStartsInThePicturesFolderForAnUntitledScript) {
    fs::create_directories(install->root / "home" / "Pictures");
    runScript();
    ASSERT_TRUE(savePicture()->isEnabled());
    DialogResponder responder;
    QString startDir, startName;
    const std::string target = (install->work / "kept").string();
    chooseAfterLooking(responder, startDir, startName, target);
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(responder.done());
    EXPECT_EQ(startDir.toStdString(), (install->root / "home" / "Pictures").string());
    EXPECT_EQ(startName, "untitled.png");

    const DecodedPicture saved = DecodePngFile(target + ".png");
    const QImage shown =
        Part<TResultPage>(*window, "TabResult")->CurrentPicture().convertToFormat(QImage::Format_RGBA8888);
    ASSERT_EQ(saved.width, 61u);
    ASSERT_EQ(saved.height, 37u);
    for (int y = 0; y < shown.height(); ++y)
        ASSERT_EQ(0, std::memcmp(shown.constScanLine(y), saved.rgba.data() + y * 61 * 4, 61 * 4)) << "row " << y;
    EXPECT_EQ(saved.rgba[(10 * 61 + 10) * 4], 255);  // the red rectangle
    // Compressed, unlike the fast temp.png of a run.
    EXPECT_LT(fs::file_size(target + ".png"), 61u * 37u * 4u / 4u);
}

// One responder answers both dialogs in turn. Save As names the script flower.php first, then the
// picture dialog starts in that folder as flower.png.
TEST_F(PictureTest, ANamedScriptsPictureStartsBesideItUnderItsName) {
    DialogResponder responder;
    responder.chooseFile((install->work / "flower.php").string());
    Action(*window, "FileSaveAs1")->trigger();
    runScript();
    QString startDir, startName;
    chooseAfterLooking(responder, startDir, startName, "flower.png");
    savePicture()->trigger();
    EXPECT_EQ(startDir.toStdString(), install->work.string());
    EXPECT_EQ(startName, "flower.png");
    EXPECT_EQ(DecodePngFile((install->work / "flower.png").string()).width, 61u);
}

// The label offers its actions as its context menu, so the save entry there follows the action's
// enabled state. That state is off before a run and after Stop, and with no picture the shortcut
// pressed in the editor opens no dialog.
TEST_F(PictureTest, OnlyWhileAPictureIsShownOnTheContextMenuToo) {
    EXPECT_FALSE(savePicture()->isEnabled());
    EXPECT_TRUE(Part<TResultPage>(*window, "TabResult")->PictureWidget()->actions().contains(savePicture()));
    EXPECT_EQ(Part<TResultPage>(*window, "TabResult")->PictureWidget()->contextMenuPolicy(), Qt::ActionsContextMenu);
    runScript();
    EXPECT_TRUE(savePicture()->isEnabled());
    Action(*window, "RunStop1")->trigger();
    EXPECT_FALSE(savePicture()->isEnabled());
    DialogResponder responder;  // Ctrl+Shift+S in the editor opens nothing
    QTest::keyClick(Editor(*window), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(responder.seen.empty());

    // The shortcut is taken by nothing else, in the window or the editor.
    const QKeySequence shortcut = savePicture()->shortcut();
    // Every other action in the window is checked, and the editor's own command table must bind
    // neither Ctrl+Shift+S nor F1.
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action == savePicture()) continue;
        EXPECT_FALSE(action->shortcuts().contains(shortcut)) << action->objectName().toStdString();
    }
    EXPECT_EQ(Editor(*window)->standardCommands()->boundTo((Qt::CTRL | Qt::SHIFT | Qt::Key_S).toCombined()), nullptr);
    EXPECT_EQ(Editor(*window)->standardCommands()->boundTo(Qt::Key_F1), nullptr);
}

}  // namespace
