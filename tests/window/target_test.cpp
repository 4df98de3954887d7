// Exercises and target pictures in the window: the picture beside its target
// in three views with the score, the exercises menu, Save Picture as Target.
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <cstring>
#include <filesystem>

#include "run/png_picture.h"
#include "ui/live_pane.h"
#include "ui/picture_pane.h"
#include "ui/result_page.h"
#include "ui/target_view.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

const fs::path kSolutions = fs::path(VELINTO_SOURCE_DIR) / "exercises" / "solutions";

class TargetTest : public WindowTest {
protected:
    TTargetView* view() const { return Part<TTargetView>(*window, "TargetView"); }
    QString scoreLine() const { return Part<QLabel>(*window, "TargetScore")->text(); }
    void run() {
        Action(*window, "RunRun1")->trigger();
        ASSERT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    }
    void stop() { Action(*window, "RunStop1")->trigger(); }
    // Opens the house exercise from the File menu.
    void openHouse() {
        QAction* house = nullptr;
        for (QAction* item : Part<QMenu>(*window, "FileExercises1")->actions())
            if (item->text() == "House") house = item;
        ASSERT_NE(house, nullptr);
        house->trigger();
    }
};

TEST_F(TargetTest, AnExerciseOpensUntitledAndCleanAndItsRunShowsTheTarget) {
    EXPECT_EQ(Part<QMenu>(*window, "FileExercises1")->actions().size(), 12);
    openHouse();
    EXPECT_TRUE(window->document().FFileName.empty());
    EXPECT_EQ(window->editorText(), window->savedText());
    run();
    ASSERT_TRUE(view()->isVisible());
    EXPECT_FALSE(Part<QScrollArea>(*window, "ScbMain")->isVisible());
    EXPECT_TRUE(scoreLine().endsWith(" % of the picture matches")) << scoreLine().toStdString();
    const int percent = scoreLine().section(' ', 0, 0).toInt();
    EXPECT_GT(percent, 50);
    EXPECT_LT(percent, 100);

    // Side by side: the picture, a gap, the target.
    const QImage picture = Part<TResultPage>(*window, "TabResult")->CurrentPicture();
    EXPECT_EQ(view()->view(), TTargetView::View::SideBySide);
    EXPECT_EQ(view()->Shown().width(), 2 * picture.width() + 12);
    EXPECT_FALSE(Part<QSlider>(*window, "TargetSlider")->isVisible());

    // A click on the picture switches to the overlay, whose slider goes from
    // the picture to the target.
    QTest::mouseClick(Part<QLabel>(*window, "TargetImage"), Qt::LeftButton);
    EXPECT_EQ(view()->view(), TTargetView::View::Overlay);
    QSlider* slider = Part<QSlider>(*window, "TargetSlider");
    EXPECT_TRUE(slider->isVisible());
    slider->setValue(0);
    EXPECT_EQ(view()->Shown().convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
    slider->setValue(100);
    const DecodedPicture target = DecodePngFile((install->root / "exercises" / "02_house.target.png").string());
    const QImage targetImage = view()->Shown().convertToFormat(QImage::Format_RGBA8888);
    EXPECT_EQ(
        0, std::memcmp(targetImage.constScanLine(150), target.rgba.data() + 150 * target.width * 4, target.width * 4));

    // The V key: the difference, matching pixels pale, the rest marked.
    QTest::keyClick(window.get(), Qt::Key_V);
    EXPECT_EQ(view()->view(), TTargetView::View::Difference);
    const QImage difference = view()->Shown();
    int marked = 0, pale = 0;
    for (int y = 0; y < difference.height(); ++y)
        for (int x = 0; x < difference.width(); ++x) {
            const QRgb c = difference.pixel(x, y);
            if (c == QColor(230, 0, 160).rgb())
                ++marked;
            else if (qRed(c) >= 190 && qGreen(c) >= 190 && qBlue(c) >= 190)
                ++pale;
        }
    EXPECT_EQ(marked + pale, difference.width() * difference.height());
    EXPECT_EQ(uint64_t(marked), view()->score().pixels - view()->score().matching);
    EXPECT_GT(marked, 0);
    // A click on a button chooses its view; the view chosen stays for the next run.
    Part<QPushButton>(*window, "TargetView0")->click();
    EXPECT_EQ(view()->view(), TTargetView::View::SideBySide);
    QTest::keyClick(window.get(), Qt::Key_V);
    stop();

    // The solution typed in matches, and the view is as it was left.
    setEditorText(readFile((kSolutions / "02_house.php").string()));
    run();
    EXPECT_EQ(scoreLine(), "The picture matches the target");
    EXPECT_EQ(view()->view(), TTargetView::View::Overlay);
    stop();

    // Saved elsewhere, the exercise keeps its target; New gives it up.
    DialogResponder responder;
    responder.chooseFile((install->work / "my_house.php").string());
    Action(*window, "FileSaveAs1")->trigger();
    run();
    EXPECT_TRUE(view()->isVisible());
    stop();
    Action(*window, "FileNew1")->trigger();
    setEditorText("<?php\nsize(300, 300);\n");
    run();
    EXPECT_FALSE(view()->isVisible());
    EXPECT_TRUE(Part<QScrollArea>(*window, "ScbMain")->isVisible());
}

TEST_F(TargetTest, AScriptSavedFromAnExerciseKeepsItsTargetAndFindsItAgainWhenOpened) {
    // A teacher's exercise in a class folder: smiley.php with smiley.target.png.
    const fs::path installed = fs::path(VELINTO_SOURCE_DIR) / "exercises";
    const fs::path classDir = install->work / "class";
    fs::create_directory(classDir);
    fs::copy_file(installed / "02_house.target.png", classDir / "smiley.target.png");
    fs::copy_file(installed / "02_house.php", classDir / "smiley.php");
    const std::string teachers = readFile((classDir / "smiley.php").string());
    auto scored = [&] {
        run();
        const bool shown = view()->isVisible() && scoreLine().contains(" % of the picture matches");
        stop();
        return shown;
    };
    auto open = [&](const fs::path& path) {
        DialogResponder responder;
        responder.chooseFile(path.string());
        Action(*window, "FileOpen1")->trigger();
    };
    auto saveAs = [&](const fs::path& path) {
        DialogResponder responder;
        responder.chooseFile(path.string());
        Action(*window, "FileSaveAs1")->trigger();
    };

    open(classDir / "smiley.php");
    EXPECT_TRUE(scored());
    // Saved under the learner's name: still scored, and the file names the
    // exercise in its second line.
    saveAs(classDir / "alice_smiley.php");
    EXPECT_TRUE(scored());
    const std::string alices = readFile((classDir / "alice_smiley.php").string());
    const std::string body = teachers.substr(0, teachers.find_last_not_of('\n') + 1).substr(std::strlen("<?php\n"));
    EXPECT_EQ(alices, "<?php\n// Exercise: smiley\n" + body);
    EXPECT_EQ(window->editorText(), window->savedText());
    EXPECT_EQ(readFile((classDir / "smiley.php").string()), teachers);
    // New gives the target up; opening Alice's script later finds it again.
    Action(*window, "FileNew1")->trigger();
    run();
    EXPECT_FALSE(view()->isVisible());
    stop();
    open(classDir / "alice_smiley.php");
    EXPECT_TRUE(scored());
    // Saved again elsewhere under another name, the line is not written twice.
    saveAs(install->work / "bob.php");
    EXPECT_EQ(readFile((install->work / "bob.php").string()), alices);
    EXPECT_TRUE(scored());

    // An installed exercise saved into the learner's folder: reopened, it
    // finds the installed target.
    openHouse();
    saveAs(install->work / "my_house.php");
    Action(*window, "FileNew1")->trigger();
    open(install->work / "my_house.php");
    EXPECT_NE(readFile((install->work / "my_house.php").string()).find("\n// Exercise: 02_house\n"), std::string::npos);
    EXPECT_TRUE(scored());
    // A script that names no exercise, or one that is nowhere, has no target.
    for (const char* text : {"<?php\nsize(300, 300);\n", "<?php\n// Exercise: nowhere\nsize(300, 300);\n"}) {
        SCOPED_TRACE(text);
        const std::string path = writeFile("other.php", text);
        open(path);
        run();
        EXPECT_FALSE(view()->isVisible());
        stop();
    }
}

TEST_F(TargetTest, TheLivePictureOfAnExerciseCannotReadItsTarget) {
    // The class folder holds the exercise's target and another picture, alike.
    const fs::path classDir = install->work / "class";
    fs::create_directory(classDir);
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(QColor("lime"));
    for (const char* name : {"smiley.target.png", "other.png"})
        ASSERT_TRUE(green.save(QString::fromStdString((classDir / name).string()), "PNG"));
    fs::copy_file(fs::path(VELINTO_SOURCE_DIR) / "exercises" / "02_house.php", classDir / "smiley.php");
    {
        DialogResponder responder;
        responder.chooseFile((classDir / "smiley.php").string());
        Action(*window, "FileOpen1")->trigger();
    }
    {
        // Under the learner's name the target is the exercise's, not one beside.
        DialogResponder responder;
        responder.chooseFile((classDir / "alice_smiley.php").string());
        Action(*window, "FileSaveAs1")->trigger();
    }
    ASSERT_EQ(window->document().FFileName, (classDir / "alice_smiley.php").string());
    showWithEditorFocused({900, 600});
    Action(*window, "ViewLive1")->trigger();
    auto* pane = Part<TLivePane>(*window, "LivePane");
    auto picture = [&] { return pane->Picture()->Picture(); };

    struct Case {
        const char* file;
        bool drawn;
    };
    for (const Case& c : {Case{"smiley.target.png", false}, Case{"other.png", true}}) {
        SCOPED_TRACE(c.file);
        pane->Clear();
        setEditorText(std::string("<?php\nsize(40, 30);\nimage('") + c.file + "', 0, 0);\n");
        if (c.drawn) {
            ASSERT_TRUE(Eventually([&] { return picture().width() == 40; })) << pane->Note().toStdString();
            EXPECT_EQ(picture().pixelColor(5, 5), QColor("lime"));
        } else {
            ASSERT_TRUE(Eventually([&] { return pane->Note().startsWith("line 3: "); })) << pane->Note().toStdString();
            EXPECT_TRUE(picture().isNull());
        }
    }
}

TEST_F(TargetTest, SavePictureAsTargetBesideTheScriptAsksBeforeReplacingAndNeverWritesThroughALink) {
    QAction* saveTarget = Action(*window, "FileSaveTarget1");
    EXPECT_FALSE(saveTarget->isEnabled());
    // On the picture's context menu too, alone or beside its target.
    for (QWidget* picture : {Part<TResultPage>(*window, "TabResult")->PictureWidget(), view()->PictureWidget()}) {
        EXPECT_EQ(picture->contextMenuPolicy(), Qt::ActionsContextMenu);
        EXPECT_EQ(picture->actions(), QList<QAction*>({Action(*window, "FileSavePicture1"), saveTarget}));
    }
    // Untitled: nowhere to keep it.
    setEditorText("<?php\nsize(80, 60);\nfill('red');\ncircle(40, 30, 20);\n");
    run();
    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    saveTarget->trigger();
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].text, "Save the script first: its target picture is kept beside it, under its name.");
    stop();

    const fs::path script = install->work / "ball.php", target = install->work / "ball.target.png";
    responder.chooseFile(script.string());
    Action(*window, "FileSaveAs1")->trigger();
    run();
    EXPECT_FALSE(view()->isVisible());  // no target yet
    saveTarget->trigger();
    EXPECT_EQ(DecodePngFile(target.string()).width, 80u);
    stop();
    run();
    EXPECT_EQ(scoreLine(), "The picture matches the target");
    stop();

    // Another picture: replacing the target is asked, and No keeps the old one.
    setEditorText("<?php\nsize(80, 60);\nfill('blue');\ncircle(40, 30, 20);\n");
    run();
    EXPECT_TRUE(scoreLine().endsWith(" % of the picture matches"));
    const std::string before = readFile(target.string());
    responder.press(QMessageBox::No);
    saveTarget->trigger();
    EXPECT_EQ(responder.seen.back().text, "ball.target.png already exists.\nDo you want to replace it?");
    EXPECT_EQ(responder.seen.back().defaultButton, QMessageBox::No);
    EXPECT_EQ(readFile(target.string()), before);
    responder.press(QMessageBox::Yes);
    saveTarget->trigger();
    EXPECT_NE(readFile(target.string()), before);
    stop();

    // A link under the target's name is refused, and what it names untouched.
    const fs::path elsewhere = install->root / "elsewhere.png";
    writeFile(elsewhere.string(), "mine");
    fs::remove(target);
    fs::create_symlink(elsewhere, target);
    run();
    responder.press(QMessageBox::Ok);
    saveTarget->trigger();
    EXPECT_EQ(responder.seen.back().text,
              QString::fromStdString("\"" + target.string() +
                                     "\" is a link: the target picture is never written through a link."));
    EXPECT_EQ(readFile(elsewhere.string()), "mine");
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_TRUE(responder.done());
}

TEST_F(TargetTest, TheViewKeyIsTakenByNothingElseAndTypesInTheEditor) {
    const QKeySequence v(Qt::Key_V);
    QAction* next = Action(*window, "TargetNextView");
    EXPECT_EQ(next->shortcut(), v);
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action != next) {
            EXPECT_FALSE(action->shortcuts().contains(v)) << action->objectName().toStdString();
        }
    }
    EXPECT_EQ(Editor(*window)->standardCommands()->boundTo(Qt::Key_V), nullptr);
    setEditorText("");
    typeText("v");
    EXPECT_EQ(Editor(*window)->text(), "v");
}

}  // namespace
