// Which line drew this: a click on the Result page's picture names the line,
// Esc leaves the caret there, and the slider replays the drawing.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "run/target_picture.h"
#include "ui/picture_probe.h"
#include "ui/result_page.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// A red square, then a loop of five blue circles, the fourth at (250, 100).
const char* const kScript =
    "<?php\nno_stroke();\nfill('red');\nrect(10, 10, 50, 50);\nfill('blue');\n"
    "for ($i = 0; $i < 5; $i++) {\n    circle(100 + $i * 50, 100, 20);\n}\n";

class PictureProbeTest : public WindowTest {
protected:
    void runScript() {
        setEditorText(kScript);
        Action(*window, "RunRun1")->trigger();
        ASSERT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    }
    QWidget* picture() const { return Part<TResultPage>(*window, "TabResult")->PictureWidget(); }
    QString bar() const { return Part<QLabel>(*window, "LblProbe")->text(); }
    // The bar comes to say `expected` once the question's run has answered.
    void expectBar(const QString& expected) const {
        EXPECT_TRUE(Eventually([&] { return bar() == expected; }))
            << "the bar says \"" << bar().toStdString() << "\", not \"" << expected.toStdString() << "\"";
    }
    QRgb shownAt(int x, int y) const { return Part<TResultPage>(*window, "TabResult")->CurrentPicture().pixel(x, y); }
};

TEST_F(PictureProbeTest, AClickNamesTheLineAndEscLeavesTheCaretThere) {
    runScript();
    struct Click {
        int x, y;
        const char* answer;
        int caretLine;  // 1-based, after Esc
    };
    const Click clicks[] = {
        {250, 100, "line 7, circle(), pass 4 of 5", 7},
        {20, 20, "line 4, rect()", 4},
        {300, 300, "background", 0},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.answer);
        QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(click.x, click.y));
        expectBar(QString::fromUtf8(click.answer));
    }
    // Esc leaves the caret on the line of the last answer.
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 100));
    expectBar(QStringLiteral("line 7, circle(), pass 4 of 5"));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 0);
    int line = -1, index = -1;
    Part<QsciScintilla>(*window, "SynEditor")->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 6);
    // The questions' runs have ended; the reaper takes what is left of them.
    EXPECT_TRUE(Eventually([] { return ChildProcesses() == 0; }));
}

TEST_F(PictureProbeTest, TheQuestionsOfAPictureCannotReadItsTarget) {
    // Run reads the target beside the script; the question's run finds nothing there.
    const std::string script = writeFile(
        "ball.php",
        "<?php\nno_stroke();\nfill('red');\nif (@filesize('ball.target.png') > 0)\n    rect(10, 10, 50, 50);\n");
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::green);
    ASSERT_TRUE(target.save(QString::fromStdString(velinto::TargetPathBeside(script)), "PNG"));
    DialogResponder responder;
    responder.chooseFile(script);
    Action(*window, "FileOpen1")->trigger();
    Action(*window, "RunRun1")->trigger();
    ASSERT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    ASSERT_EQ(shownAt(20, 20), qRgb(255, 0, 0));  // drawn by Run
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(Eventually([&] { return !bar().isEmpty(); }));
    EXPECT_EQ(bar().toStdString(), "background");
}

TEST_F(PictureProbeTest, TheSliderStepsThroughTheCallsWithItsKeys) {
    runScript();
    auto* slider = Part<QSlider>(*window, "SldStep");
    EXPECT_EQ(slider->maximum(), 6);  // the square and five circles
    EXPECT_EQ(slider->value(), 6);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    expectBar(QStringLiteral("step 0 of 6: nothing drawn yet"));
    EXPECT_EQ(shownAt(20, 20), qRgb(255, 255, 255));
    QTest::keyClick(slider, Qt::Key_Right);
    expectBar(QStringLiteral("step 1 of 6: line 4, rect()"));
    EXPECT_EQ(shownAt(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(shownAt(100, 100), qRgb(255, 255, 255));
    QTest::keyClick(slider, Qt::Key_Right);
    expectBar(QStringLiteral("step 2 of 6: line 7, circle(), pass 1 of 5"));
    EXPECT_EQ(shownAt(100, 100), qRgb(0, 0, 255));
    EXPECT_EQ(shownAt(150, 100), qRgb(255, 255, 255));
    // A click at a step asks about the picture of that step.
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
    expectBar(QStringLiteral("background"));
    QTest::keyClick(slider, Qt::Key_End);
    expectBar(QStringLiteral("step 6 of 6: line 7, circle(), pass 5 of 5"));
    EXPECT_EQ(shownAt(300, 100), qRgb(0, 0, 255));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    int line = -1, index = -1;
    Part<QsciScintilla>(*window, "SynEditor")->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 6);
}

// The window goes on while a question runs; a newer click replaces the
// question under way, whose answer never comes.
TEST_F(PictureProbeTest, ANewerClickReplacesTheQuestionUnderWay) {
    runScript();
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));  // the square's
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 100));
    expectBar(QStringLiteral("line 7, circle(), pass 4 of 5"));
    EXPECT_TRUE(Eventually([] { return RunProcesses() == 0; }));
    EXPECT_EQ(bar(), QStringLiteral("line 7, circle(), pass 4 of 5"));
}

// The questions run the script again shut in: what it writes beside itself
// is written once, by Run, however often the picture is asked about.
TEST_F(PictureProbeTest, AScriptThatAppendsToAFileWritesItOnceWhateverThePictureIsAsked) {
    DialogResponder responder;
    responder.chooseFile(writeFile("grows.php",
                                   "<?php\nfile_put_contents('grows.txt', \"ran\\n\", FILE_APPEND);\n"
                                   "no_stroke();\nfill('red');\nrect(10, 10, 50, 50);\nrect(70, 10, 20, 20);\n"));
    Action(*window, "FileOpen1")->trigger();
    const std::string grows = (install->work / "grows.txt").string();
    Action(*window, "RunRun1")->trigger();
    ASSERT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    EXPECT_EQ(readFile(grows), "ran\n");
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    expectBar(QStringLiteral("line 5, rect()"));
    auto* slider = Part<QSlider>(*window, "SldStep");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    expectBar(QStringLiteral("step 0 of 2: nothing drawn yet"));
    QTest::mouseClick(picture(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    expectBar(QStringLiteral("background"));
    EXPECT_TRUE(Eventually([] { return RunProcesses() == 0; }));
    EXPECT_EQ(readFile(grows), "ran\n");
    // Nothing else beside the script either.
    EXPECT_EQ(std::distance(fs::directory_iterator(install->work), fs::directory_iterator()), 2);
}

}  // namespace
