// The live picture: the editor and the picture side by side, redrawn as the
// text changes, in runs that are shut in and never waited for.
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "editor/script_marks.h"
#include "run/live_run.h"
#include "ui/live_pane.h"
#include "ui/picture_pane.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

constexpr int kWaitMs = 20000;  // a loaded machine may be slow; the runs themselves take milliseconds

// Whether `condition` holds within the time, the events handled meanwhile.
bool Eventually(const std::function<bool()>& condition, int ms = kWaitMs) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(5);
    }
    return true;
}

class LivePictureTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->resize(900, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        Editor(*window)->setFocus();
    }
    QAction* live() const { return Action(*window, "ViewLive1"); }
    TLivePane* pane() const { return Part<TLivePane>(*window, "LivePane"); }
    QImage picture() const { return pane()->Picture()->Picture(); }
    // Turns the live picture on and waits for the first picture of the text.
    void liveOn(const std::string& text) {
        setEditorText(text);
        key(Qt::Key_F10);
        ASSERT_TRUE(live()->isChecked());
        ASSERT_TRUE(Eventually([&] { return !picture().isNull() || pane()->PictureIsOlder(); }));
    }
    bool marked(int line) const {
        return Editor(*window)->markersAtLine(line - 1) & (1 << TScriptMarks::kGutterMarker);
    }
};

TEST_F(LivePictureTest, F10PutsThePictureBesideTheEditorWhichKeepsTheFocus) {
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[1]->text(), "&View");
    EXPECT_TRUE(menus[1]->menu()->actions().contains(live()));
    EXPECT_FALSE(live()->isChecked());  // off at every start
    EXPECT_FALSE(Part<QSplitter>(*window, "LiveSplitter")->isVisible());

    liveOn("<?php size(40, 30); background('red');");
    auto* splitter = Part<QSplitter>(*window, "LiveSplitter");
    EXPECT_TRUE(splitter->isVisible());
    EXPECT_EQ(splitter->widget(0), Editor(*window));
    EXPECT_EQ(splitter->widget(1), pane());
    EXPECT_TRUE(Editor(*window)->hasFocus());
    EXPECT_TRUE(Editor(*window)->isEnabled());

    key(Qt::Key_F10);
    EXPECT_FALSE(live()->isChecked());
    EXPECT_FALSE(splitter->isVisible());
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_EQ(Editor(*window)->parentWidget(), Part<QWidget>(*window, "TabEditor"));
    EXPECT_TRUE(Editor(*window)->isVisible());
    EXPECT_TRUE(Editor(*window)->hasFocus());
}

TEST_F(LivePictureTest, F10IsTakenByNothingElse) {
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action == live()) continue;
        EXPECT_FALSE(action->shortcuts().contains(QKeySequence(Qt::Key_F10))) << action->objectName().toStdString();
    }
    for (const auto mods : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier})
        EXPECT_EQ(Editor(*window)->standardCommands()->boundTo(QKeyCombination(mods, Qt::Key_F10).toCombined()),
                  nullptr);
}

TEST_F(LivePictureTest, EveryChangeDrawsAgainAndAnErrorKeepsTheLastPictureAsOlder) {
    liveOn("<?php size(40, 30); background('red');");
    ASSERT_TRUE(Eventually([&] { return picture().size() == QSize(40, 30); })) << pane()->Note().toStdString();
    EXPECT_EQ(picture().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(pane()->PictureIsOlder());

    Editor(*window)->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    typeText("\nsize(");  // unfinished: the text has an error now
    ASSERT_TRUE(Eventually([&] { return pane()->PictureIsOlder(); }));
    EXPECT_EQ(picture().size(), QSize(40, 30));
    EXPECT_TRUE(pane()->Note().startsWith("line 2: ")) << pane()->Note().toStdString();
    EXPECT_TRUE(marked(2));
    EXPECT_EQ(Editor(*window)->text(1).toStdString(), "size(");  // the caret stayed where it was typed

    // A click on the entry puts the caret on its line.
    Editor(*window)->setCursorPosition(0, 0);
    auto* note = Part<QLabel>(*window, "LiveNote");
    QTest::mouseClick(note, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    int line = -1, index = -1;
    Editor(*window)->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);

    Editor(*window)->setCursorPosition(1, 5);
    typeText("50, 20);");
    ASSERT_TRUE(Eventually([&] { return picture().size() == QSize(50, 20); })) << pane()->Note().toStdString();
    EXPECT_FALSE(pane()->PictureIsOlder());
    EXPECT_FALSE(pane()->findChild<QLabel*>("LiveNote")->isVisible());
    EXPECT_FALSE(marked(2));
    EXPECT_TRUE(Eventually([&] { return ChildProcesses() == 0; })) << ChildProcesses();
}

TEST_F(LivePictureTest, WhatTheScriptPrintsStandsUnderThePicture) {
    liveOn("<?php size(10, 10); echo 'hello there';");
    auto* output = Part<QWidget>(*window, "LiveOutput");
    ASSERT_TRUE(Eventually([&] { return output->isVisible(); }));
    EXPECT_EQ(output->property("plainText").toString().toStdString(), "hello there");
}

TEST_F(LivePictureTest, AnEndlessLoopIsKilledAfterTwoSecondsWhileTypingGoesOn) {
    liveOn("<?php size(10, 10);");
    setEditorText("<?php while (true) {}\n");
    Editor(*window)->setCursorPosition(1, 0);
    typeText("// typed while it runs");
    EXPECT_EQ(Editor(*window)->text(1).toStdString(), "// typed while it runs");
    ASSERT_TRUE(Eventually([&] { return pane()->Note() == kLiveTooLongNote; })) << pane()->Note().toStdString();
    EXPECT_TRUE(pane()->PictureIsOlder());
    EXPECT_TRUE(Eventually([&] { return ChildProcesses() == 0; })) << ChildProcesses();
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

TEST_F(LivePictureTest, F9AndEscWorkAsAlwaysWithTheLivePictureOn) {
    liveOn("<?php size(30, 20); background('red');");
    key(Qt::Key_F9);
    EXPECT_TRUE(window->running());
    EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    EXPECT_EQ(Part<QLabel>(*window, "ImgResult")->pixmap().size(), QSize(30, 20));
    key(Qt::Key_Escape);
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_TRUE(Editor(*window)->hasFocus());
    EXPECT_TRUE(Part<QSplitter>(*window, "LiveSplitter")->isVisible());
    EXPECT_FALSE(fs::exists(install->tmpDir() / "temp.png"));
}

}  // namespace
