// The Edit and View menus in the real window: each item's effect and when it
// is enabled, in both modes; the menus' order; and that no two commands, nor
// a command and the editor's own key map, share a key.
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QtTest/QTest>
#include <map>

#include "editor/editor_buffer.h"
#include "editor/editor_setup.h"
#include "editor/key_map.h"
#include "window_fixture.h"

using namespace velinto;
using namespace velinto::test;

namespace {

// Lists a menu's visible entries in order, writing each separator as "-" so the expected lists
// show where groups break. Hidden actions are left out.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (QAction* a : menu->actions())
        if (a->isVisible()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

// These are object names of the actions whose enabled state is checked as a group: the edit,
// search, go-to-line, comment and indent commands.
const char* const kEditItems[] = {
    "EditUndo1",       "EditRedo1",          "EditCut1",        "EditCopy1",           "EditPaste1",
    "EditSelectAll1",  "SearchFind1",        "SearchFindNext1", "SearchFindPrevious1", "SearchReplace1",
    "SearchGoToLine1", "EditToggleComment1", "EditIndent1",     "EditUnindent1",
};

class EditMenuTest : public WindowTest {
protected:
    std::string text() const { return EditorBuffer(Editor(*window)); }
    // Takes a snapshot of each kEditItems action's enabled state keyed by its name, so one map
    // comparison checks them all.
    std::map<std::string, bool> enabledItems() const {
        std::map<std::string, bool> enabled;
        for (const char* name : kEditItems) enabled[name] = Action(*window, name)->isEnabled();
        return enabled;
    }
};

// Checks the menu bar titles in order, then the Edit and View entries with separators, then each
// action's shortcut list. Ctrl+Y and Ctrl+Shift+Z both redo. The zoom captions show their keys as
// text but carry no shortcut.
TEST_F(EditMenuTest, MenusInOrder) {
    QStringList bar;
    for (QAction* a : window->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&View", "&Run", "&Help"}));
    struct Case {
        const char* menu;
        QStringList captions;
    } cases[] = {
        {"Edit1",
         {"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Select &All", "-", "&Find...", "Find &Next",
          "Find Pre&vious", "R&eplace...", "&Go to Line...", "-", "Toggle Co&mment", "&Indent Selection",
          "Unin&dent Selection"}},
        {"View1", {"Zoom &In\tCtrl++", "Zoom &Out\tCtrl+-", "&Normal Size", "-", "&Live Picture"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        EXPECT_EQ(Captions(Part<QMenu>(*window, c.menu)), c.captions);
    }
    struct Keys {
        const char* item;
        QList<QKeySequence> keys;
    } keys[] = {
        {"EditUndo1", {QKeySequence("Ctrl+Z")}},
        {"EditRedo1", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {"EditSelectAll1", {QKeySequence("Ctrl+A")}},
        {"SearchFind1", {QKeySequence("Ctrl+F")}},
        {"SearchFindNext1", {QKeySequence("F3")}},
        {"SearchFindPrevious1", {QKeySequence("Shift+F3")}},
        {"SearchReplace1", {QKeySequence("Ctrl+H")}},
        {"SearchGoToLine1", {QKeySequence("Ctrl+G")}},
        {"EditToggleComment1", {QKeySequence("Ctrl+/")}},
        {"EditIndent1", {QKeySequence("Ctrl+]")}},
        {"EditUnindent1", {QKeySequence("Ctrl+[")}},
        {"ViewZoomIn1", {}},  // the zoom keys act on their release, in the editor
        {"ViewZoomOut1", {}},
        {"ViewNormalSize1", {QKeySequence("Ctrl+0")}},
    };
    for (const Keys& k : keys) {
        SCOPED_TRACE(k.item);
        EXPECT_EQ(Action(*window, k.item)->shortcuts(), k.keys);
    }
}

// Every shortcut in the window must be one chord owned by a single action, and none may also be in
// the editor's own key map. owner maps each combined key code to the first action that claimed it.
TEST_F(EditMenuTest, NoKeyIsTakenTwiceNorKeptByTheEditor) {
    std::map<int, QString> owner;
    for (QAction* action : window->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            SCOPED_TRACE(key.toString().toStdString());
            ASSERT_EQ(key.count(), 1);
            // emplace leaves the map unchanged for a repeated key and returns false with an
            // iterator to the earlier owner, which the message then names.
            const auto [at, fresh] = owner.emplace(key[0].toCombined(), action->objectName());
            EXPECT_TRUE(fresh) << "both " << at->second.toStdString() << " and " << action->objectName().toStdString();
        }
    }
    // The floor makes sure the scan actually found the window's actions.
    EXPECT_GE(owner.size(), 20u);
    for (QKeyCombination bound : EditorBoundKeys(Editor(*window))) {
        // gtest evaluates the streamed message only when the check fails, so owner[] there never
        // inserts entries on a passing run.
        EXPECT_FALSE(owner.count(bound.toCombined()))
            << QKeySequence(bound).toString().toStdString() << " is " << owner[bound.toCombined()].toStdString()
            << "'s and the editor's";
    }
    // The designed keys that are no shortcuts stay free: Tab and the zoom chords.
    for (QKeyCombination designed :
         {QKeyCombination(Qt::Key_Tab), Qt::CTRL | Qt::SHIFT | Qt::Key_Plus, Qt::CTRL | Qt::SHIFT | Qt::Key_Equal,
          Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_Equal})
        EXPECT_FALSE(owner.count(designed.toCombined())) << QKeySequence(designed).toString().toStdString();
    // The editor gave up the keys it bound by default to other things.
    EXPECT_EQ(Editor(*window)->standardCommands()->boundTo((Qt::CTRL | Qt::Key_Slash).toCombined()), nullptr);
    EXPECT_EQ(Editor(*window)->standardCommands()->boundTo((Qt::CTRL | Qt::Key_BracketLeft).toCombined()), nullptr);
}

// On the fresh template, undo, redo, cut, copy and find next/previous start disabled and every
// other listed item is enabled. The clipboard is filled first, so Paste has text to offer. The
// keys are then pressed and the effect and enabled state of each is followed.
TEST_F(EditMenuTest, UndoRedoAndTheClipboardActAndAreEnabledOnlyWhereTheyCan) {
    // Straight after New: nothing to undo, redo, cut or copy.
    std::map<std::string, bool> expected;
    for (const char* name : kEditItems) expected[name] = true;
    for (const char* name :
         {"EditUndo1", "EditRedo1", "EditCut1", "EditCopy1", "SearchFindNext1", "SearchFindPrevious1"})
        expected[name] = false;
    QApplication::clipboard()->setText("pasted");
    EXPECT_EQ(enabledItems(), expected);

    typeText("ab");
    EXPECT_TRUE(Action(*window, "EditUndo1")->isEnabled());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "<?php\n\n?>");
    EXPECT_FALSE(Action(*window, "EditUndo1")->isEnabled());
    EXPECT_TRUE(Action(*window, "EditRedo1")->isEnabled());
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(text(), "<?php\nab\n?>");
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), "<?php\nab\n?>");
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);  // nothing left to undo: the key does nothing
    EXPECT_EQ(text(), "<?php\n\n?>");

    key(Qt::Key_A, Qt::ControlModifier);
    // Cut and Copy may be enabled only after Select All's key has been processed, so the test
    // waits for both instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Action(*window, "EditCut1")->isEnabled() && Action(*window, "EditCopy1")->isEnabled(); }));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "<?php\n\n?>");
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(text(), "");
    // The buffer is now empty, and Select All is disabled with it.
    EXPECT_FALSE(Action(*window, "EditSelectAll1")->isEnabled()) << "nothing to select";
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    // The two pastes append the clipboard twice, leaving the template doubled with no break
    // between the copies.
    EXPECT_EQ(text(), "<?php\n\n?><?php\n\n?>");
}

// F9 runs the script and switches the stacked main area to page 1. That disables every listed edit
// item and the zoom items, even with text selected. Escape stops the run, and the items come back
// on; Copy is enabled again because the Ctrl+A selection is still there.
TEST_F(EditMenuTest, TheRunningModeDisablesEveryItemLikeTheEditor) {
    setEditorText("<?php size(2, 2);");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_F9);
    ASSERT_TRUE(window->running());
    ASSERT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
    for (const char* name : kEditItems) EXPECT_FALSE(Action(*window, name)->isEnabled()) << name;
    for (const char* name : {"ViewZoomIn1", "ViewZoomOut1", "ViewNormalSize1"})
        EXPECT_FALSE(Action(*window, name)->isEnabled()) << name;
    key(Qt::Key_Escape);  // still Stop's key
    ASSERT_EQ(ModeOf(*window), kEditingMode);
    EXPECT_TRUE(Action(*window, "EditUndo1")->isEnabled());
    EXPECT_TRUE(Action(*window, "EditCopy1")->isEnabled());
    EXPECT_TRUE(Action(*window, "ViewNormalSize1")->isEnabled());
}

// Toggle comment works on every line the selection touches, putting "// " at column 0 before any
// indentation, and then selects those whole lines. Offset 6 is the start of the second line, and
// the second line's 19 characters plus its break and the third line's 22 characters end at 48. A
// second toggle strips the prefixes, and one undo restores them.
TEST_F(EditMenuTest, ToggleCommentOfASelectionAndBackInOneUndoStepEach) {
    setEditorText("<?php\ncircle(1, 2, 3);\n  rect(1, 2, 3, 4);\n?>");
    // The coordinates are zero-based: from column 3 of the circle line to column 4 of the rect
    // line.
    Editor(*window)->setSelection(1, 3, 2, 4);  // parts of lines 2 and 3
    key(Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(text(), "<?php\n// circle(1, 2, 3);\n//   rect(1, 2, 3, 4);\n?>");
    QsciScintilla* e = Editor(*window);
    EXPECT_EQ(std::make_pair(e->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART),
                             e->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)),
              std::make_pair(6L, 48L))
        << "the lines stay selected";
    key(Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(text(), "<?php\ncircle(1, 2, 3);\n  rect(1, 2, 3, 4);\n?>");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "<?php\n// circle(1, 2, 3);\n//   rect(1, 2, 3, 4);\n?>");

    // Without a selection: the caret's line, and the caret keeps its place in the text.
    Editor(*window)->setCursorPosition(3, 1);
    key(Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(text(), "<?php\n// circle(1, 2, 3);\n//   rect(1, 2, 3, 4);\n// ?>");
    int line, index;
    Editor(*window)->getCursorPosition(&line, &index);
    // The caret started at column 1 of "?>"; the three inserted characters move it to column 4,
    // keeping it beside the same character.
    EXPECT_EQ(index, 4);
}

// Indent moves each non-empty line to the next multiple of four columns ("  b" becomes four
// spaces), and the empty line stays empty. Of the three unindents, two step from eight columns to
// four and then to zero, and the third changes nothing. That no-op adds no undo step, so the undo
// reverts the second unindent.
TEST_F(EditMenuTest, IndentAndUnindentTheSelectedLines) {
    setEditorText("a\n  b\n\nc");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(text(), "    a\n    b\n\n    c");
    key(Qt::Key_BracketRight, Qt::ControlModifier);
    key(Qt::Key_BracketLeft, Qt::ControlModifier);
    key(Qt::Key_BracketLeft, Qt::ControlModifier);
    key(Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(text(), "a\nb\n\nc");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "    a\n    b\n\n    c");
}

TEST_F(EditMenuTest, GoToLineAsksForTheLineAndPutsTheCaretThere) {
    std::string lines;
    for (int i = 1; i <= 200; ++i) lines += "line " + std::to_string(i) + "\n";
    setEditorText(lines);
    QString label;
    DialogResponder responder;
    responder.then([&label](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        label = dialog->labelText();
        dialog->setIntValue(157);
        dialog->accept();
    });
    key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].title, "Go to Line");
    EXPECT_EQ(label, "Line number (1 - 201):");
    int line, index;
    Editor(*window)->getCursorPosition(&line, &index);
    EXPECT_EQ(std::make_pair(line, index), std::make_pair(156, 0));
    EXPECT_LE(Editor(*window)->firstVisibleLine(), 156);
    EXPECT_GT(Editor(*window)->firstVisibleLine(), 100) << "scrolled into view";
    // hasFocus is true only for the focus widget of the active window, so the window is activated
    // before focus is checked.
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(Editor(*window)->hasFocus());

    // Cancelling the dialog leaves the caret where the previous jump put it.
    responder.then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    key(Qt::Key_G, Qt::ControlModifier);
    Editor(*window)->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 156) << "Cancel goes nowhere";
}

// Two Zoom Ins raise both the editor and gutter fonts to 12, and four Zoom Outs stop at 10, the
// lowest the keys reach. Ctrl+0 then sets the editor back to 10 and the gutter to 8, and types no
// "0" into the text.
TEST_F(EditMenuTest, ZoomItemsMakeTheKeysStepsAndNormalSizeGoesBackToTheStart) {
    QsciScintilla* editor = Editor(*window);
    Action(*window, "ViewZoomIn1")->trigger();
    Action(*window, "ViewZoomIn1")->trigger();
    EXPECT_EQ(EditorFontPointSize(editor), 12);
    EXPECT_EQ(GutterFontPointSize(editor), 12);
    for (int i = 0; i < 4; ++i) Action(*window, "ViewZoomOut1")->trigger();
    EXPECT_EQ(EditorFontPointSize(editor), 10) << "the keys' floor";
    Action(*window, "ViewZoomIn1")->trigger();
    key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(EditorFontPointSize(editor), 10);
    EXPECT_EQ(GutterFontPointSize(editor), 8);
    EXPECT_EQ(window->editorText(), window->savedText()) << "Ctrl+0 typed nothing";
}

}  // namespace
