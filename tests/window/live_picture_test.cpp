// The live picture: the editor and the picture side by side, redrawn as the
// text changes, in runs that are shut in and never waited for.
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QGraphicsEffect>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/editor_setup.h"
#include "editor/script_marks.h"
#include "live_fixture.h"
#include "run/live_run.h"
#include "tests/support/processes.h"
#include "ui/live_pane.h"
#include "ui/live_probe.h"
#include "ui/picture_pane.h"
#include "ui/target_view.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

// Turning live on must put the editor at index 0 of LiveSplitter (the left side) and the pane at
// index 1. Turning it off again must put the editor back on the TabEditor page, keep its focus,
// and leave no child process running.
TEST_F(LivePictureTest, F10PutsThePictureBesideTheEditorWhichKeepsTheFocus) {
    const QList<QAction*> menus = window->menuBar()->actions();
    // Five menu-bar entries with View at index 2 is the same layout that MenuAndToolBarAsLaidOut
    // checks caption by caption.
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(menus[2]->text(), "&View");
    EXPECT_TRUE(menus[2]->menu()->actions().contains(live()));
    EXPECT_FALSE(live()->isChecked());  // off at every start
    EXPECT_FALSE(Part<QSplitter>(*window, "LiveSplitter")->isVisible());

    liveOn("<?php size(40, 30); background('red');");
    auto* splitter = Part<QSplitter>(*window, "LiveSplitter");
    EXPECT_TRUE(splitter->isVisible());
    EXPECT_EQ(splitter->widget(0), Editor(*window));
    EXPECT_EQ(splitter->widget(1), pane());
    EXPECT_TRUE(Editor(*window)->hasFocus());
    EXPECT_TRUE(Editor(*window)->isEnabled());

    // The second F10 must move the editor back under TabEditor, as the parentWidget check shows,
    // or it would vanish with the hidden splitter.
    key(Qt::Key_F10);
    EXPECT_FALSE(live()->isChecked());
    EXPECT_FALSE(splitter->isVisible());
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_EQ(Editor(*window)->parentWidget(), Part<QWidget>(*window, "TabEditor"));
    EXPECT_TRUE(Editor(*window)->isVisible());
    EXPECT_TRUE(Editor(*window)->hasFocus());
    EXPECT_TRUE(Eventually([] { return ChildProcesses() == 0; })) << ChildProcesses();  // nothing kept running
}

// Every QAction of the window except live() is checked, and so are the editor's standard commands
// with no modifier, with Shift and with Ctrl, so that no other binding takes F10.
TEST_F(LivePictureTest, F10IsTakenByNothingElse) {
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action == live()) continue;
        EXPECT_FALSE(action->shortcuts().contains(QKeySequence(Qt::Key_F10))) << action->objectName().toStdString();
    }
    // boundTo takes the key and modifiers combined into one int, and nullptr means the editor has
    // no command on that combination.
    for (const auto mods : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier})
        EXPECT_EQ(Editor(*window)->standardCommands()->boundTo(QKeyCombination(mods, Qt::Key_F10).toCombined()),
                  nullptr);
}

TEST_F(LivePictureTest, EveryChangeDrawsAgainAndAnErrorKeepsTheLastPictureAsOlder) {
    liveOn("<?php size(40, 30); background('red');");
    // The expected 40x30 is the size() call of the script. The pane's Note is printed on failure
    // to show why no picture came.
    ASSERT_TRUE(Eventually([&] { return picture().size() == QSize(40, 30); })) << pane()->Note().toStdString();
    EXPECT_EQ(picture().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(pane()->PictureIsOlder());

    Editor(*window)->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    typeText("\nfill(");  // unfinished: the text has an error now
    // After the unfinished call the last good 40x30 picture is kept but flagged as older, rather
    // than being cleared.
    ASSERT_TRUE(Eventually([&] { return pane()->PictureIsOlder(); }));
    EXPECT_EQ(picture().size(), QSize(40, 30));
    EXPECT_TRUE(pane()->Note().startsWith("line 2: ")) << pane()->Note().toStdString();
    EXPECT_TRUE(marked(2));
    EXPECT_EQ(Editor(*window)->text(1).toStdString(), "fill(");  // the caret stayed where it was typed

    // A click on the entry puts the caret on its line.
    Editor(*window)->setCursorPosition(0, 0);
    auto* note = Part<QLabel>(*window, "LiveNote");
    QTest::mouseClick(note, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    int line = -1, index = -1;
    Editor(*window)->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);

    // Column 5 is just after "fill(", so the typed text completes fill('blue') and adds a 10x10
    // rect at the origin, which makes pixel (2, 2) blue.
    Editor(*window)->setCursorPosition(1, 5);
    typeText("'blue'); rect(0, 0, 10, 10);");
    ASSERT_TRUE(Eventually([&] { return picture().pixelColor(2, 2) == QColor(Qt::blue); }))
        << pane()->Note().toStdString();
    EXPECT_FALSE(pane()->PictureIsOlder());
    EXPECT_FALSE(pane()->findChild<QLabel*>("LiveNote")->isVisible());
    EXPECT_FALSE(marked(2));
    EXPECT_TRUE(Eventually([&] { return RunProcesses() == 0; })) << RunProcesses();
}

TEST_F(LivePictureTest, WhatTheScriptPrintsStandsUnderThePicture) {
    liveOn("<?php size(10, 10); echo 'hello there';");
    auto* output = Part<QWidget>(*window, "LiveOutput");
    ASSERT_TRUE(Eventually([&] { return output->isVisible(); }));
    // The text is read through the plainText property, so the test does not depend on which widget
    // class LiveOutput is.
    EXPECT_EQ(output->property("plainText").toString().toStdString(), "hello there");
}

TEST_F(LivePictureTest, F9AndEscWorkAsAlwaysWithTheLivePictureOn) {
    // With live on, F9 must still show the run page (PgcMain index 1) with the full 30x20 result.
    // Esc must return to editing with the splitter still shown and leave no temp.png in tmp.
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

// The editor's viewport point of a byte position.
QPoint PointOf(QsciScintilla* editor, long position) {
    // The x gets 1 and the y gets 3 added to the point Scintilla gives for the position, so the
    // press lands inside the character cell rather than on its top-left corner.
    return {static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, position)) + 1,
            static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, position)) + 3};
}

void SendMouse(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    // The button is LeftButton for press and release and NoButton for moves, while buttons says
    // what is held. sendEvent delivers at once, so each event is handled before the next one is
    // built.
    QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      mods);
    QCoreApplication::sendEvent(to, &event);
}

TEST_F(LivePictureTest, ANumberDraggedWithCtrlChangesAndOneUndoTakesTheWholeDragBack) {
    QsciScintilla* editor = Editor(*window);
    liveOn("<?php size(40, 30);\nno_stroke();\nfill('blue');\nrect(0, 0, 10, 30);\n");
    // The rect is 10 wide (x 0 to 9), so x = 15 is not blue before the drag.
    ASSERT_TRUE(Eventually([&] { return picture().pixelColor(15, 5) != QColor(Qt::blue); }));
    // "rect(0, 0, " is 11 bytes, so adding 11 to the start of row 3 gives the position of the
    // number's first digit.
    const long at = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 3L) + 11;  // the "1" of "10"
    const QPoint start = PointOf(editor, at);
    QWidget* viewport = editor->viewport();
    SendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::ControlModifier);
    // The ten moves end 20 pixels right of the press, and by then the number is expected to read
    // 20.
    for (int dx = 2; dx <= 20; dx += 2)
        SendMouse(viewport, QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton, Qt::ControlModifier);
    SendMouse(viewport, QEvent::MouseButtonRelease, start + QPoint(20, 0), Qt::NoButton, Qt::ControlModifier);
    EXPECT_EQ(editor->text(3).toStdString(), "rect(0, 0, 20, 30);\n");
    // A rect 20 wide covers x = 15, so the pixel turning blue shows that the live picture followed
    // the dragged text.
    ASSERT_TRUE(Eventually([&] { return picture().pixelColor(15, 5) == QColor(Qt::blue); }));  // the picture followed

    // A single undo restores 10 although ten moves each changed the number, so the whole drag must
    // form one undo step.
    editor->undo();
    EXPECT_EQ(editor->text(3).toStdString(), "rect(0, 0, 10, 30);\n");
    ASSERT_TRUE(Eventually([&] { return picture().pixelColor(15, 5) != QColor(Qt::blue); }));

    // The keys step the number at the caret; elsewhere they do nothing.
    editor->setCursorPosition(3, 11);
    // Column 11 is on the number, so Alt+Up gives 11 and the two Alt+Down that follow give 9, one
    // per key.
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(editor->text(3).toStdString(), "rect(0, 0, 11, 30);\n");
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(editor->text(3).toStdString(), "rect(0, 0, 9, 30);\n");
    // Row 1 is "no_stroke();", which has no number, so Alt+Up must leave it as it is.
    editor->setCursorPosition(1, 2);
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(editor->text(1).toStdString(), "no_stroke();\n");

    // Live off: Ctrl+drag and the keys are the editor's own again.
    key(Qt::Key_F10);
    // With live off, Alt+Up on the same number must leave 9 unchanged.
    editor->setCursorPosition(3, 11);
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(editor->text(3).toStdString(), "rect(0, 0, 9, 30);\n");
}

TEST_F(LivePictureTest, TheNumberKeysAreTakenByNothingElse) {
    // Alt+Up and Alt+Down must be bound to no window action and no editor standard command, so
    // nothing else competes for the number-stepping keys.
    for (const int key : {Qt::Key_Up, Qt::Key_Down}) {
        const QKeySequence sequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(key)));
        for (QAction* action : window->findChildren<QAction*>())
            EXPECT_FALSE(action->shortcuts().contains(sequence)) << action->objectName().toStdString();
        // A one-key QKeySequence holds its combination at index 0, which is what boundTo expects.
        EXPECT_EQ(Editor(*window)->standardCommands()->boundTo(sequence[0].toCombined()), nullptr);
    }
}

TEST_F(LivePictureTest, CtrlZeroInThePictureZoomsThePictureAndLeavesTheEditorAlone) {
    liveOn("<?php size(40, 30); background('red');");
    ASSERT_TRUE(Eventually([&] { return picture().size() == QSize(40, 30); }));
    TPicturePane* picturePane = pane()->Picture();
    // The editor's point size is read before the zoom keys, so it can be shown to be untouched
    // once the picture is zoomed and reset.
    const int editorSize = EditorFontPointSize(Editor(*window));
    picturePane->View()->setFocus();
    QTest::keyClick(picturePane->View(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_GT(picturePane->Zoom(), 1.0);
    QTest::keyClick(picturePane->View(), Qt::Key_0, Qt::ControlModifier);
    // Ctrl+0 must bring the zoom back to exactly 1.0, so an exact double comparison is used.
    EXPECT_DOUBLE_EQ(picturePane->Zoom(), 1.0);
    EXPECT_EQ(EditorFontPointSize(Editor(*window)), editorSize);
}

TEST_F(LivePictureTest, AClickOnThePicturePutsTheCaretOnTheLineThatPaintedThePixelAndFlashesIt) {
    // The same random numbers as the picture: the second shape is found where it was drawn.
    liveOn(
        "<?php size(40, 30);\nno_stroke();\nfill('blue');\nrect(0, 0, 10, 30);\nfill('red');\n"
        "rect(mt_rand(15, 25), 0, 5, 30);\n");
    ASSERT_TRUE(Eventually([&] { return picture().size() == QSize(40, 30); })) << pane()->Note().toStdString();
    // This scans row 15 from x = 15 to x = 29 for the red rect. Its left edge comes from
    // mt_rand(15, 25), so the search stays inside that range, and the ASSERT stops the test if no
    // red pixel is found.
    int x = 15;
    while (x < 30 && picture().pixelColor(x, 15) != QColor(Qt::red)) ++x;
    ASSERT_LT(x, 30);
    QsciScintilla* editor = Editor(*window);
    editor->setCursorPosition(0, 0);
    TPictureView* view = pane()->Picture()->View();
    const double zoom = pane()->Picture()->Zoom();
    // This maps a picture pixel to a view point at the pixel's centre times the zoom; for example,
    // zoom 2 and pixel 17 give 35.
    const auto at = [&](double px, double py) { return QPoint(int((px + 0.5) * zoom), int((py + 0.5) * zoom)); };

    // The red pixel was painted by the sixth script line, row 5. The click must put the caret
    // there, give the editor focus and set the flash marker on that row until it clears.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(x, 15));
    int line = -1, index = -1;
    ASSERT_TRUE(Eventually([&] {
        editor->getCursorPosition(&line, &index);
        return line == 5;
    })) << line;
    EXPECT_TRUE(editor->hasFocus());
    // markersAtLine returns a bitmask, so the flash marker is tested as bit 1 << kFlashMarker.
    EXPECT_TRUE(editor->markersAtLine(5) & (1 << TLiveProbe::kFlashMarker));
    EXPECT_TRUE(Eventually([&] { return editor->markersAtLine(5) == 0; }));  // the flash is brief

    // The background: the caret stays.
    editor->setCursorPosition(2, 1);
    // The red rect spans at most x 25 to 29, so (35, 5) is background that no line painted. The
    // caret must stay at (2, 1) and no line may carry the flash marker.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(35, 5));
    ASSERT_TRUE(Eventually([] { return RunProcesses() == 0; }));  // answered: its run has ended and gone
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 1);
    // markerFindNext returns -1 when no line from 0 onward has the bit.
    EXPECT_EQ(editor->markerFindNext(0, 1 << TLiveProbe::kFlashMarker), -1);
    EXPECT_TRUE(Eventually([] { return RunProcesses() == 0; }));  // the caret's line may still be asked about
}

TEST_F(LivePictureTest, AnExerciseShowsItsTargetAndScoreBesideTheEditorWhileTheLetterVTypes) {
    QAction* house = nullptr;
    // The exercise is found by its caption "House" in FileExercises1, and ASSERT_NE stops the test
    // if it is missing.
    for (QAction* item : Part<QMenu>(*window, "FileExercises1")->actions())
        if (item->text() == "House") house = item;
    ASSERT_NE(house, nullptr);
    house->trigger();
    Editor(*window)->setFocus();
    key(Qt::Key_F10);
    ASSERT_TRUE(live()->isChecked());
    ASSERT_TRUE(Eventually([&] { return pane()->TargetView() && pane()->TargetView()->isVisible(); }))
        << pane()->Note().toStdString();
    TTargetView* view = pane()->TargetView();
    // Once the target view is shown, the plain picture pane is hidden in its place.
    EXPECT_FALSE(pane()->Picture()->isVisible());
    auto* score = view->findChild<QLabel*>("TargetScore");
    ASSERT_NE(score, nullptr);
    EXPECT_TRUE(score->isVisible());
    EXPECT_TRUE(score->text().endsWith(" % of the picture matches")) << score->text().toStdString();
    EXPECT_EQ(view->Shown().width(), 2 * picture().width() + 12);  // the picture, a gap, the target

    // The editor keeps the letter; a click on the picture switches the view.
    Editor(*window)->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    // Typing "v" into the editor must insert the letter and leave the view in SideBySide; only the
    // click on TargetImage changes it to Overlay.
    typeText("\n// v");
    EXPECT_TRUE(Editor(*window)->text().endsWith("// v"));
    EXPECT_EQ(view->view(), TTargetView::View::SideBySide);
    QTest::mouseClick(view->findChild<QLabel*>("TargetImage"), Qt::LeftButton);
    EXPECT_EQ(view->view(), TTargetView::View::Overlay);

    // Every new picture is scored again: the solution matches.
    std::ifstream solution(fs::path(VELINTO_SOURCE_DIR) / "exercises" / "solutions" / "02_house.php");
    // The solution file is read whole through istreambuf_iterator and put into the editor as a
    // single change.
    setEditorText(std::string(std::istreambuf_iterator<char>(solution), {}));
    ASSERT_TRUE(Eventually([&] { return score->text() == "The picture matches the target"; }))
        << score->text().toStdString();
    // A fresh score must keep the Overlay view chosen earlier and the picture pane hidden.
    EXPECT_EQ(view->view(), TTargetView::View::Overlay);
    EXPECT_FALSE(pane()->Picture()->isVisible());

    // An error fades the picture with its target as older than the text, until the next picture.
    auto faded = [&] { return view->graphicsEffect() && view->graphicsEffect()->isEnabled(); };
    // faded is false both when the view has no graphics effect and when its effect is disabled.
    EXPECT_FALSE(faded());
    // The good text is kept so that putting it back yields a new picture, which must lift the
    // fade.
    const std::string good = Editor(*window)->text().toStdString();
    Editor(*window)->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    typeText("\ncircle(");
    ASSERT_TRUE(Eventually([&] { return pane()->PictureIsOlder(); }));
    EXPECT_TRUE(faded());
    setEditorText(good);
    ASSERT_TRUE(Eventually([&] { return !pane()->PictureIsOlder(); }));
    EXPECT_FALSE(faded());
}

// The error stands above the picture, on as many lines as it needs, in the
// words that Run's report gives for the same text.
TEST_F(LivePictureTest, TheErrorStandsAboveThePictureInTheWordsOfRunsReport) {
    const struct {
        const char* mistake;
        const char* script;
        int line;
    } cases[] = {
        {"a brace never closed", "<?php size(40, 30);\n\nif (true) {\n    circle(1, 1, 1);\n", 3},
        {"a missing semicolon", "<?php size(40, 30);\nfill('red')\ncircle(1, 1, 1);\n", 2},
        {"a misspelt function", "<?php size(40, 30);\ncircel(1, 1, 1);\n", 2},
    };
    // For each case Run is triggered with live off. The responder splits the report box on CRLF,
    // keeps what follows "Text\t: " (7 characters) and clicks Ok.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mistake);
        setEditorText(c.script);
        QString text;  // of Run's report
        DialogResponder responder;
        responder.then([&](QWidget* box) {
            for (const QString& line : qobject_cast<QMessageBox*>(box)->text().split("\r\n"))
                if (line.startsWith("Text\t: ")) text = line.mid(7);
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
        });
        Action(*window, "RunRun1")->trigger();
        ASSERT_FALSE(text.isEmpty());
        ASSERT_FALSE(live()->isChecked());

        live()->trigger();
        // The note must be exactly "line N: " followed by Run's text, and live is turned off again
        // at the end of the case so the next Run starts from the same state.
        const QString expected = QString("line %1: ").arg(c.line) + text;
        EXPECT_TRUE(Eventually([&] { return pane()->Note() == expected; })) << pane()->Note().toStdString();
        auto* note = Part<QLabel>(*window, "LiveNote");
        // Laid out whole: as high as its lines, nothing cut at the bottom.
        EXPECT_TRUE(
            Eventually([&] { return note->isVisible() && note->height() >= note->heightForWidth(note->width()); }));
        EXPECT_TRUE(note->wordWrap());
        // The note's bottom must not go below the picture's top, its right edge must stay within
        // the pane, and its height must cover heightForWidth so wrapped lines are not cut.
        EXPECT_LE(note->geometry().bottom(), pane()->Picture()->geometry().top());  // above the picture
        EXPECT_LE(note->geometry().right(), pane()->width());                       // nothing cut at the right
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));             // nor at the bottom
        live()->trigger();
    }
    // A long entry takes more than one line in a pane half the window wide.
    live()->trigger();
    // Live stays on here, and the brace error must wrap to at least two line spacings of the
    // note's font.
    setEditorText("<?php size(40, 30);\n\nif (true) {\n    circle(1, 1, 1);\n");
    auto* note = Part<QLabel>(*window, "LiveNote");
    ASSERT_TRUE(Eventually([&] { return note->isVisible(); }));
    EXPECT_TRUE(Eventually([&] { return note->height() >= 2 * note->fontMetrics().lineSpacing(); }))
        << note->width() << " " << note->height();
}

}  // namespace
