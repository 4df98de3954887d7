// After a run that failed, what it drew until its error and what it printed
// stand beside the editor, as the live picture does, until the next edit,
// Run, New or Open: printing values to find a mistake helps.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QStackedWidget>
#include <functional>
#include <string>

#include "editor/script_marks.h"
#include "ui/live_pane.h"
#include "ui/picture_pane.h"
#include "window_fixture.h"

using namespace velinto::test;

namespace {

// Draws a red canvas, prints, then fails at line 5.
const char* const kFailing = "<?php\nsize(60, 40);\nbackground('red');\necho 'x is 5';\ncircle(10, 10);\n";

class FailedRunTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        showWithEditorFocused({800, 500});
    }
    TLivePane* pane() const { return Part<TLivePane>(*window, "LivePane"); }
    QString output() const { return Part<QWidget>(*window, "LiveOutput")->property("plainText").toString(); }
    // Runs kFailing and closes its error box; the report itself is as designed.
    void runFailing() {
        setEditorText(kFailing);
        DialogResponder responder;
        responder.press(QMessageBox::Ok);
        Action(*window, "RunRun1")->trigger();
        ASSERT_EQ(responder.seen.size(), 1u);
        EXPECT_TRUE(responder.seen[0].text.contains("circle(): the radius is missing"));
    }
    bool beside() const { return pane()->isVisible(); }
};

TEST_F(FailedRunTest, WhatItDrewFadedAndWhatItPrintedStandBesideTheEditor) {
    runFailing();
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_EQ(window->focusWidget(), Editor(*window));  // the window's focus, once it is active again
    EXPECT_TRUE(Editor(*window)->markersAtLine(4) & (1 << TScriptMarks::kGutterMarker));  // the marks as always
    ASSERT_TRUE(beside());
    EXPECT_EQ(Part<QSplitter>(*window, "LiveSplitter")->widget(0), Editor(*window));
    EXPECT_FALSE(Action(*window, "ViewLive1")->isChecked());  // the live picture stays off
    const QImage picture = pane()->Picture()->Picture();
    ASSERT_EQ(picture.size(), QSize(60, 40));
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(pane()->PictureIsOlder());  // faded
    EXPECT_EQ(output().toStdString(), "x is 5");
    EXPECT_FALSE(Part<QLabel>(*window, "LiveNote")->isVisible());  // the box told the error

    // Nothing of it is run again while it stands there.
    EXPECT_TRUE(Eventually([] { return ChildProcesses() == 0; }));
}

TEST_F(FailedRunTest, TheNextEditNewOrOpenTakesThemAway) {
    const std::string other = writeFile("other.php", "<?php\nsize(10, 10);\n");
    const struct {
        const char* what;
        std::function<void()> act;
    } endings[] = {
        {"an edit", [&] { typeText("x"); }},
        {"New",
         [&] {
             DialogResponder responder;
             responder.press(QMessageBox::No);
             Action(*window, "FileNew1")->trigger();
         }},
        {"Open",
         [&] {
             DialogResponder responder;
             responder.press(QMessageBox::No).chooseFile(other);
             Action(*window, "FileOpen1")->trigger();
         }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.what);
        runFailing();
        ASSERT_TRUE(beside());
        ending.act();
        EXPECT_FALSE(beside());
        EXPECT_EQ(Editor(*window)->parentWidget(), Part<QWidget>(*window, "TabEditor"));
        EXPECT_TRUE(Editor(*window)->isVisible());
    }
}

// The same text run again, no edit between: gone as the run starts, back when it fails again.
TEST_F(FailedRunTest, TheNextRunTakesThemAway) {
    runFailing();
    ASSERT_TRUE(beside());
    bool awayWhileRunning = false;
    when([&] { return window->running(); }, [&] { awayWhileRunning = !beside(); });
    DialogResponder responder;
    responder.press(QMessageBox::Ok);
    Action(*window, "RunRun1")->trigger();
    EXPECT_TRUE(awayWhileRunning);
    EXPECT_TRUE(beside());
}

// With the live picture on, its pane shows them, until its next picture.
TEST_F(FailedRunTest, WithTheLivePictureOnItsPaneShowsThemUntilTheNextEdit) {
    setEditorText("<?php\nsize(60, 40);\nbackground('blue');\n");
    Action(*window, "ViewLive1")->trigger();
    ASSERT_TRUE(Eventually([&] { return pane()->Picture()->Picture().pixelColor(5, 5) == QColor(Qt::blue); }));
    runFailing();
    EXPECT_TRUE(Eventually([&] { return pane()->Picture()->Picture().pixelColor(5, 5) == QColor(Qt::red); }));
    EXPECT_TRUE(pane()->PictureIsOlder());
    EXPECT_EQ(output().toStdString(), "x is 5");
    Editor(*window)->setFocus();
    Editor(*window)->setCursorPosition(4, 0);
    typeText("// ");  // the failing line made a comment: the live picture draws the text again
    EXPECT_TRUE(Eventually([&] { return !pane()->PictureIsOlder(); }));
    EXPECT_TRUE(Action(*window, "ViewLive1")->isChecked());
    EXPECT_TRUE(beside());
}

}  // namespace
