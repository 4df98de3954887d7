// The editor's keys in the real window: zoom by held keys and chords, the
// wheel, Tab leaving the editor, long lines; and where the save question
// and the tool bar's separator appear.
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "editor/editor_setup.h"
#include "editor/scintilla_calls.h"
#include "window_fixture.h"

using namespace velinto::test;
using Sci = QsciScintillaBase;

namespace {

class EditorKeys : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        editor = Editor(*window);
    }
    long Send(unsigned int message, unsigned long w = 0, long l = 0) { return SendToEditor(editor, message, w, l); }
    long TextWidth(const char* text) { return editor->SendScintilla(Sci::SCI_TEXTWIDTH, 0UL, text); }
    long Column() {
        return Send(Sci::SCI_GETCOLUMN, static_cast<unsigned long>(Send(Sci::SCI_GETCURRENTPOS))) +
               Send(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0);
    }
    // Lets the event loop handle what is queued, as it does between a user's
    // key strokes: the posted events (a repaint, which reports the view's
    // changes) and the zero timers (a key's release is decided on one). A zero
    // timer started now fires after those started before.
    static void Settle() {
        QTimer marker;
        marker.setSingleShot(true);
        bool passed = false;
        QObject::connect(&marker, &QTimer::timeout, [&] { passed = true; });
        marker.start(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return passed; }));
    }

    QsciScintilla* editor = nullptr;
};

// A key event as the system delivers it: with a timestamp (0: none) and
// with or without the toolkit's auto-repeat flag.
struct Stroke {
    enum Kind { Press, Release, Idle } kind;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers mods;
    ulong time = 0;
    bool flagged = false;
    QString text;
};

const auto kCtrl = Qt::ControlModifier, kShift = Qt::ShiftModifier, kAlt = Qt::AltModifier;

Stroke Down(Qt::Key k, Qt::KeyboardModifiers m, ulong t, bool flagged = false, QString text = {}) {
    return {Stroke::Press, k, m, t, flagged, text};
}
Stroke Up(Qt::Key k, Qt::KeyboardModifiers m, ulong t, bool flagged = false, QString text = {}) {
    return {Stroke::Release, k, m, t, flagged, text};
}
const Stroke kIdle{Stroke::Idle, Qt::Key_unknown, {}, 0, false, {}};

// Ctrl+Shift+= held: the first press, then `repeats` release/press pairs of
// auto-repeat (with one timestamp each, or none), then the release.
std::vector<Stroke> HeldPlus(int repeats, bool flagged, bool timestamps, bool idleInside) {
    const auto mods = kCtrl | kShift;
    auto t = [&](ulong ms) { return timestamps ? ms : 0UL; };
    std::vector<Stroke> strokes{Down(Qt::Key_Plus, mods, t(1000), false, "+")};
    for (int i = 0; i < repeats; ++i) {
        const ulong at = t(1500 + 40 * static_cast<ulong>(i));
        strokes.push_back(Up(Qt::Key_Plus, mods, at, flagged, "+"));
        if (idleInside) strokes.push_back(kIdle);
        strokes.push_back(Down(Qt::Key_Plus, mods, at, flagged, "+"));
    }
    strokes.push_back(Up(Qt::Key_Plus, mods, t(9000), false, "+"));
    return strokes;
}

TEST_F(EditorKeys, ZoomKeysChangeTheSizeOncePerHoldAndTypeNothing) {
    struct Row {
        const char* name;
        std::vector<Stroke> strokes;
        int grows;
    } rows[] = {
        {"tap", HeldPlus(0, false, true, false), 1},
        {"held, repeats flagged", HeldPlus(25, true, true, false), 1},
        {"held, repeats unflagged and queued together", HeldPlus(25, false, true, false), 1},
        {"held, repeats unflagged, loop idle inside each", HeldPlus(25, false, true, true), 1},
        {"held, repeats unflagged without timestamps", HeldPlus(25, false, false, false), 1},
        {"Ctrl+Alt+Shift+=",
         {Down(Qt::Key_Plus, kCtrl | kAlt | kShift, 10, false, "+"), Up(Qt::Key_Plus, kCtrl | kAlt | kShift, 20)},
         1},
        {"Ctrl+Alt+=", {Down(Qt::Key_Equal, kCtrl | kAlt, 10, false, "="), Up(Qt::Key_Equal, kCtrl | kAlt, 20)}, 0},
        {"Ctrl+Alt+-",
         {Down(Qt::Key_Minus, kCtrl | kAlt, 10, false, "-"), Up(Qt::Key_Minus, kCtrl | kAlt, 20, false, "-")},
         -1},
        {"Ctrl+Alt+Shift+_",
         {Down(Qt::Key_Underscore, kCtrl | kAlt | kShift, 10, false, "_"),
          Up(Qt::Key_Underscore, kCtrl | kAlt | kShift, 20)},
         -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTest::keyClick(editor, Qt::Key_Plus, kCtrl | kShift);  // room to shrink
        QTest::keyClick(editor, Qt::Key_Plus, kCtrl | kShift);
        Settle();
        const int before = EditorFontPointSize(editor);
        for (const Stroke& s : row.strokes) {
            if (s.kind == Stroke::Idle) {
                Settle();
                continue;
            }
            QKeyEvent event(s.kind == Stroke::Press ? QEvent::KeyPress : QEvent::KeyRelease, s.key, s.mods, 0, 0, 0,
                            s.text, s.flagged);
            event.setTimestamp(s.time);
            QApplication::sendEvent(editor, &event);
        }
        Settle();
        EXPECT_EQ(EditorFontPointSize(editor), before + row.grows);
        EXPECT_EQ(GutterFontPointSize(editor), before + row.grows);
        EXPECT_EQ(window->editorText(), window->savedText());
    }
}

TEST_F(EditorKeys, CtrlWithTheWheelDoesNothingWhileTheWheelAloneScrolls) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line\n";
    setEditorText(text);
    const int size = EditorFontPointSize(editor);
    QWidget* view = editor->viewport();
    const QPoint at = view->rect().center();
    auto wheel = [&](QWidget* target, Qt::KeyboardModifiers mods) {
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, mods, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(target, &event);
        Settle();
    };
    wheel(view, kCtrl);
    wheel(editor, kCtrl);  // as a scroll bar at its end passes it on
    EXPECT_EQ(Send(Sci::SCI_GETZOOM), 0);
    EXPECT_EQ(EditorFontPointSize(editor), size);
    EXPECT_EQ(Send(Sci::SCI_GETFIRSTVISIBLELINE), 0);
    wheel(view, Qt::NoModifier);
    EXPECT_GT(Send(Sci::SCI_GETFIRSTVISIBLELINE), 0);
}

TEST_F(EditorKeys, TabLeavesTheEditorForThePageControlAndShiftTabOrAClickBringsItBack) {
    auto* pages = Part<QWidget>(*window, "PgcMain");
    ASSERT_TRUE(editor->hasFocus());
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pages);
    key(Qt::Key_X);  // goes nowhere
    key(Qt::Key_Backtab, kShift);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);  // round the window: back to the editor
    EXPECT_EQ(QApplication::focusWidget(), editor);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), pages);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(window->editorText(), window->savedText());
}

TEST_F(EditorKeys, TheSaveQuestionIsCentredOnTheScreen) {
    window->setGeometry(20, 30, 420, 300);  // well away from the screen's centre
    typeText("x");
    QRect box;
    DialogResponder responder;
    responder.then([&](QWidget* w) {
        box = w->frameGeometry();
        static_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click();
    });
    Action(*window, "FileNew1")->trigger();
    ASSERT_TRUE(responder.done());
    const QPoint offset = box.center() - window->screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST_F(EditorKeys, LongLinesShowUpToColumn1024AndTheCaretStopsAt1025) {
    const std::string longLine = std::string(1100, 'a') + "Z";  // 1,101 characters
    setEditorText("<?php\n" + longLine + "\n?>");
    const long line = 1, start = Send(Sci::SCI_POSITIONFROMLINE, line);
    auto rightEdgeOfText = [&] { return editor->viewport()->width() - Send(Sci::SCI_GETMARGINRIGHT); };
    auto xOfColumn = [&](long column) {
        return Send(Sci::SCI_POINTXFROMPOSITION, 0, Send(Sci::SCI_FINDCOLUMN, line, column));
    };

    Send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(start));
    key(Qt::Key_End);
    Settle();
    EXPECT_EQ(Column(), 1024);                                       // column 1025, 1-based
    EXPECT_LE(xOfColumn(1023) + TextWidth("a"), rightEdgeOfText());  // column 1024 in view
    EXPECT_GE(xOfColumn(1024), rightEdgeOfText());                   // column 1025 not
    editor->horizontalScrollBar()->setValue(editor->horizontalScrollBar()->maximum());
    Settle();
    EXPECT_GE(xOfColumn(1024), rightEdgeOfText());

    // Neither keys nor typing get past the limit; the text stays whole.
    key(Qt::Key_Right);
    key(Qt::Key_End);
    key(Qt::Key_End, kShift);
    typeText("x");
    EXPECT_EQ(Column(), 1024);
    for (int i = 0; i < 3; ++i) key(Qt::Key_Right, kAlt | kShift);  // a rectangular selection
    Settle();
    EXPECT_EQ(Send(Sci::SCI_SELECTIONISRECTANGLE), 1);
    EXPECT_EQ(Send(Sci::SCI_GETCOLUMN, static_cast<unsigned long>(Send(Sci::SCI_GETRECTANGULARSELECTIONCARET))) +
                  Send(Sci::SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE),
              1024);
    key(Qt::Key_Home);
    typeText("b");  // pushes the line's end further out
    EXPECT_EQ(window->editorText(), "<?php\r\nb" + longLine + "\r\n?>\r\n");
    Send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(Send(Sci::SCI_GETLENGTH)));
    for (int i = 0; i < 1100; ++i) key(Qt::Key_Right);  // into the blank space after "?>"
    Settle();
    EXPECT_EQ(Column(), 1024);

    const std::string path = (install->work / "long.php").string();
    DialogResponder responder;
    responder.chooseFile(path);
    Action(*window, "FileSave1")->trigger();
    EXPECT_EQ(readFile(path), "<?php\r\nb" + longLine + "\r\n?>");
}

TEST_F(EditorKeys, EnterAfterABraceIndentsAStepAndAClosingBraceGoesBack) {
    struct Case {
        const char *typed, *expected;
    } cases[] = {
        {"for ($i = 0; $i < 3; $i++) {\ncircle(1, 2, 3);\n}\nx;",
         "<?php\nfor ($i = 0; $i < 3; $i++) {\n    circle(1, 2, 3);\n}\nx;\n?>"},
        {"if ($a) {\nif ($b) {\nx;\n}\n}", "<?php\nif ($a) {\n    if ($b) {\n        x;\n    }\n}\n?>"},
        {"  x;\ny;", "<?php\n  x;\n  y;\n?>"},                // otherwise the indentation of the line before
        {"if ($a) {\nx }", "<?php\nif ($a) {\n    x }\n?>"},  // a "}" after text of its own stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setEditorText("<?php\n\n?>");
        editor->setCursorPosition(1, 0);
        typeText(c.typed);
        EXPECT_EQ(std::string(editor->text().toUtf8()), c.expected);
    }
    // Enter between a pair of braces: the "}" goes down with the line's own indentation.
    setEditorText("<?php\n    if ($a) {}\n?>");
    editor->setCursorPosition(1, 13);
    typeText("\n");
    EXPECT_EQ(std::string(editor->text().toUtf8()), "<?php\n    if ($a) {\n    }\n?>");
}

TEST_F(EditorKeys, ToolBarButtonsSitSideBySideWithAnEightPixelSeparator) {
    auto* bar = Part<QToolBar>(*window, "TlbMain");
    QList<QWidget*> items;
    for (QAction* action : bar->actions())
        if (action->isVisible()) items << bar->widgetForAction(action);
    ASSERT_EQ(items.size(), 5);  // New, Open, Save, the separator, Run
    EXPECT_EQ(items[0]->x(), 4);
    for (int i = 1; i < items.size(); ++i) EXPECT_EQ(items[i]->x(), items[i - 1]->geometry().right() + 1) << i;
    EXPECT_EQ(items[3]->width(), 8);
}

}  // namespace
