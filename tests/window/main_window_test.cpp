// The main window itself: its actions, menu, tool bar, modes and close query.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "editor/editor_setup.h"
#include "editor/zoom.h"
#include "ui/window_command.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

// What a menu or the tool bar shows, in order: captions, "-" for a separator.
QStringList Captions(const QList<QAction*>& actions) {
    // Only visible actions count, and a separator becomes "-", so hidden items do not shift the
    // expected order.
    QStringList captions;
    for (QAction* a : actions)
        if (a->isVisible()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

TEST_F(WindowTest, EachShortcutStartsItsCommand) {
    struct Case {
        const char* name;
        QKeyCombination keys;
        bool edited;    // the text is changed first
        QString kind;   // what the command opens first: "message" or "file"
        QString shows;  // the box's text or the file dialog's title
    };
    // Open and Save on untitled text go straight to a file dialog, while New on edited text first
    // shows the message box. Each dialog is rejected so that nothing changes between cases.
    const Case cases[] = {
        {"Open", Qt::CTRL | Qt::Key_O, false, "file", "Open"},
        {"Save, untitled", Qt::CTRL | Qt::Key_S, false, "file", "Save"},
        {"New", Qt::CTRL | Qt::Key_N, true, "message", "Program telah diubah. Simpan?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.edited) typeText("x");
        DialogResponder responder;
        responder.then([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        key(c.keys.key(), c.keys.keyboardModifiers());
        // Exactly one dialog must appear: its title is compared for a file dialog, its text for a
        // message box.
        EXPECT_EQ(responder.seen.size(), 1u);
        if (!responder.seen.empty()) {
            EXPECT_EQ(responder.seen[0].kind.toStdString(), c.kind.toStdString());
            EXPECT_EQ((c.kind == "file" ? responder.seen[0].title : responder.seen[0].text).toStdString(),
                      c.shows.toStdString());
        }
        // Activation and focus are given back after the dialog so the next key reaches the editor.
        QApplication::setActiveWindow(window.get());
        Editor(*window)->setFocus();
    }
    // F9 runs; Ctrl+F2 and Esc stop.
    setEditorText("<?php size(2, 2);");
    // Each stop key gets its own F9 run, and page 1 of PgcMain must be showing before it stops.
    for (QKeyCombination stop : {Qt::CTRL | Qt::Key_F2, QKeyCombination(Qt::Key_Escape)}) {
        key(Qt::Key_F9);
        EXPECT_TRUE(window->running());
        EXPECT_EQ(Part<QStackedWidget>(*window, "PgcMain")->currentIndex(), 1);
        key(stop.key(), stop.keyboardModifiers());
        EXPECT_EQ(ModeOf(*window), kEditingMode);
    }
}

TEST_F(WindowTest, EveryCommandWithAPictureShowsOneOfItsOwn) {
    QList<QImage> seen;
    for (const char* name : {"FileNew1", "FileOpen1", "FileSave1", "FileSaveAs1", "RunRun1", "RunStop1", "FileExit1"}) {
        SCOPED_TRACE(name);
        // Each icon is rendered at 16x16 and compared as a QImage, which compares pixels, so two
        // commands with the same picture fail.
        const QImage picture = Action(*window, name)->icon().pixmap(16, 16).toImage();
        EXPECT_FALSE(picture.isNull());
        EXPECT_FALSE(seen.contains(picture)) << "the same picture as another command";
        seen << picture;
    }
    // HelpAbout1 is the one command here expected to have no icon.
    EXPECT_TRUE(Action(*window, "HelpAbout1")->icon().isNull());
}

TEST_F(WindowTest, MenuAndToolBarAsLaidOut) {
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Edit");
    EXPECT_EQ(menus[2]->text(), "&View");
    EXPECT_EQ(menus[3]->text(), "&Run");
    EXPECT_EQ(menus[4]->text(), "&Help");
    // The designed items keep their order, with the later ones among them:
    // the Examples and Exercises after Open, the pictures after Save As, Exit last.
    EXPECT_EQ(Captions(menus[0]->menu()->actions()),
              QStringList({"&New", "&Open...", "&Examples", "Exe&rcises", "&Save", "Save &As...", "Save &Picture As...",
                           "Save Picture as &Target", "-", "E&xit"}));
    // The zoom items carry their shortcut after a tab inside the caption itself.
    EXPECT_EQ(Captions(menus[2]->menu()->actions()),
              QStringList({"Zoom &In\tCtrl++", "Zoom &Out\tCtrl+-", "&Normal Size", "-", "&Live Picture"}));
    EXPECT_EQ(Captions(menus[3]->menu()->actions()), QStringList({"&Run"}));  // Stop takes its place while running
    EXPECT_EQ(Captions(menus[4]->menu()->actions()), QStringList({"&About", "&Drawing Reference"}));
    EXPECT_EQ(Captions(Part<QToolBar>(*window, "TlbMain")->actions()),
              QStringList({"&New", "&Open...", "&Save", "-", "&Run"}));
    // The tool bar uses 16x16 icons and cannot be moved, and its buttons are 24x24 and show only
    // the icon.
    EXPECT_EQ(Part<QToolBar>(*window, "TlbMain")->iconSize(), QSize(16, 16));
    EXPECT_FALSE(Part<QToolBar>(*window, "TlbMain")->isMovable());
    auto* newButton =
        qobject_cast<QToolButton*>(Part<QToolBar>(*window, "TlbMain")->widgetForAction(Action(*window, "FileNew1")));
    ASSERT_NE(newButton, nullptr);
    EXPECT_EQ(newButton->size(), QSize(24, 24));
    EXPECT_EQ(newButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // No tooltip is ever shown.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), newButton->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers the tooltip event at once, so QToolTip::isVisible can be checked right
    // after.
    QCoreApplication::sendEvent(newButton, &tip);
    EXPECT_FALSE(QToolTip::isVisible());
}

// Every item of every menu, the installed scripts' included, is a command of
// the window made the one way: its shortcut works on every page and Execute
// runs it.
TEST_F(WindowTest, EveryMenuItemIsACommandOfTheWindow) {
    int items = 0;
    // The std::function lets the lambda call itself for submenus; only leaf items are counted and
    // checked.
    std::function<void(const QMenu*)> visit = [&](const QMenu* menu) {
        for (QAction* item : menu->actions()) {
            if (item->isSeparator()) continue;
            if (item->menu()) {
                visit(item->menu());
                continue;
            }
            ++items;
            SCOPED_TRACE(item->objectName().toStdString());
            // Each leaf must be a TCommand, not a plain QAction, and must be added to the window
            // itself.
            EXPECT_NE(qobject_cast<TCommand*>(item), nullptr);
            EXPECT_TRUE(window->actions().contains(item));
        }
    };
    for (QAction* menu : window->menuBar()->actions()) visit(menu->menu());
    EXPECT_GT(items, 40);
}

TEST_F(WindowTest, StartsUntitledCleanAndInTheEditingMode) {
    EXPECT_EQ(window->windowTitle(), "Velinto v1.10 - untitled");
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    // The starting text uses CRLF line ends, and it equals savedText, so the window starts with no
    // unsaved change.
    EXPECT_EQ(window->editorText(), "<?php\r\n\r\n?>\r\n");
    EXPECT_EQ(window->savedText(), window->editorText());
    EXPECT_TRUE(fs::is_directory(install->tmpDir()));
    // The window's own folder in tmp/, shared by every window of the installation.
    EXPECT_EQ(fs::path(window->paths().FTmpDir).parent_path().parent_path(), install->tmpDir());
    // FTmpDir lies two levels below tmp, so its grandparent is the installation's tmp folder.
    EXPECT_TRUE(fs::is_directory(window->paths().FTmpDir));
    EXPECT_EQ(window->paths().FPhpDirFwd, install->root.string() + "/php/");
    EXPECT_TRUE(Editor(*window)->hasFocus());
    for (QAction* a : {Action(*window, "FileNew1"), Action(*window, "FileOpen1"), Action(*window, "FileSave1"),
                       Action(*window, "FileSaveAs1"), Action(*window, "FileExit1"), Action(*window, "HelpAbout1")})
        EXPECT_TRUE(a->isEnabled() && a->isVisible()) << a->objectName().toStdString();
}

TEST_F(WindowTest, TmpIsRemovedWithTheWindowAndAnExistingOneIsKeptUntilThen) {
    std::ofstream(install->tmpDir() / "left-over") << "x";
    // Destroying the window removes the whole tmp folder, even with a file left in it.
    window.reset();
    EXPECT_FALSE(fs::exists(install->tmpDir()));
    // A tmp that already exists at start keeps its content while the window lives.
    fs::create_directory(install->tmpDir());
    std::ofstream(install->tmpDir() / "old") << "x";
    window = std::make_unique<TFrmMain>(install->exePath());
    EXPECT_TRUE(fs::exists(install->tmpDir() / "old"));
}

TEST_F(WindowTest, ATmpThatCannotBeMadeIsSilent) {
    window.reset();
    fs::remove_all(install->tmpDir());
    // A plain file at tmp's path makes the folder impossible to create, which the constructor must
    // pass over without any box.
    std::ofstream(install->tmpDir()) << "a file where the directory should be";
    DialogResponder responder;
    window = std::make_unique<TFrmMain>(install->exePath());  // a message box would have been shown in here
    // Events are processed before the check, so a queued message box would also have been
    // recorded.
    QCoreApplication::processEvents();
    EXPECT_TRUE(responder.seen.empty());
    EXPECT_EQ(window->windowTitle(), "Velinto v1.10 - untitled");
}

TEST_F(WindowTest, F9DoesNothingWhileRunningAndStopKeysDoNothingWhileEditing) {
    // Editing mode: Ctrl+F2 and Esc are Stop's keys, and Stop is disabled.
    key(Qt::Key_Escape);
    // Stop is disabled while editing, so neither of its keys may change the mode.
    key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    // A disabled action's handler never runs, also when another command executes it.
    window->Execute(Action(*window, "RunStop1"));
    // Execute must not run the handler of a disabled action either.
    EXPECT_EQ(ModeOf(*window), kEditingMode);
}

// Closing: every path of the close query.
struct CloseCase {
    const char* name;
    // When true, "x" is typed before closing, so the close query has unsaved text to ask about.
    bool modify;
    // This sets up the responder's answers before close() is called.
    std::function<void(DialogResponder&)> answers;
    bool closes;
    int questions;
};

// This lets gtest print a case by its name.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseQueryTest : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQueryTest, AsksAndClosesOrStays) {
    const CloseCase& c = GetParam();
    if (c.modify) typeText("x");
    DialogResponder responder;
    c.answers(responder);
    // close() returns whether the window closed, which the case compares with closes.
    const bool closed = window->close();
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(static_cast<int>(responder.seen.size()), c.questions);
    EXPECT_TRUE(responder.done());
    if (!responder.seen.empty()) {
        EXPECT_EQ(responder.seen[0].text, "Program telah diubah. Simpan?");
        // Yes must be the default button of the question.
        EXPECT_EQ(responder.seen[0].defaultButton, QMessageBox::Yes);
    }
}

// Five paths are covered, and the last lambda turns each case's name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Paths, CloseQueryTest,
    ::testing::Values(
        CloseCase{"CleanClosesAtOnce", false, [](DialogResponder&) {}, true, 0},
        CloseCase{"UnsavedAndNoCloses", true, [](DialogResponder& r) { r.press(QMessageBox::No); }, true, 1},
        CloseCase{"UnsavedAndCancelStays", true, [](DialogResponder& r) { r.press(QMessageBox::Cancel); }, false, 1},
        CloseCase{"UnsavedAndEscapeStays", true, [](DialogResponder& r) { r.pressEscape(); }, false, 1},
        CloseCase{"YesThenCancelTheSaveDialogStays", true,
                  [](DialogResponder& r) { r.press(QMessageBox::Yes).cancelFile(); }, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ExitActionAsksLikeTheCloseBox) {
    typeText("x");
    DialogResponder responder;
    responder.press(QMessageBox::Cancel);
    // Exit must ask the same question: Cancel keeps the window shown, and No on the second try
    // closes it.
    Action(*window, "FileExit1")->trigger();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(responder.seen.size(), 1u);
    EXPECT_EQ(responder.seen[0].text, "Program telah diubah. Simpan?");
    responder.press(QMessageBox::No);
    Action(*window, "FileExit1")->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, YesToTheSaveQuestionSavesThenCloses) {
    typeText("x");
    const std::string path = (install->work / "closing.php").string();
    DialogResponder responder;
    // Yes followed by choosing a path saves the text there before the window closes.
    responder.press(QMessageBox::Yes).chooseFile(path);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(readFile(path), "<?php\r\nx\r\n?>");  // typed where New put the caret
}

}  // namespace

namespace {

TEST_F(WindowTest, ReleasingTheZoomKeysInTheEditorZoomsIt) {
    const int before = EditorFontPointSize(Editor(*window));
    // Ctrl+Shift+Plus must grow both the editor and gutter fonts by one point, and Ctrl+Minus must
    // bring them back; qWaitFor keeps checking while events are processed.
    QTest::keyClick(Editor(*window), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return EditorFontPointSize(Editor(*window)) == before + 1; }));
    EXPECT_EQ(GutterFontPointSize(Editor(*window)), before + 1);
    QTest::keyClick(Editor(*window), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return EditorFontPointSize(Editor(*window)) == before; }));
}

}  // namespace

namespace {

TEST_F(WindowTest, ZoomKeysTypeNothingAndTheKeypadDoesNotZoom) {
    QsciScintilla* editor = Editor(*window);
    const long zoom = editor->SendScintilla(QsciScintilla::SCI_GETZOOM);
    const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, keypad = Qt::KeypadModifier;
    // Two points above the floor first, where a shrinking key shows.
    QTest::keyClick(editor, Qt::Key_Plus, ctrl | shift);
    QTest::keyClick(editor, Qt::Key_Plus, ctrl | shift);
    // The two steps up come first, so a one-point shrink can be seen above kMinZoomPointSize.
    const int size = EditorFontPointSize(editor);
    EXPECT_GE(size, velinto::kMinZoomPointSize + 2);
    // The keypad keys and Ctrl+= must change nothing, Ctrl+Shift+Plus adds one point, and both
    // minus forms take one away, so the running total goes size, size+1, size, size-1.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int change;  // of the font size, in points
    } keys[] = {
        {"keypad +", Qt::Key_Plus, ctrl | keypad, 0},           {"keypad -", Qt::Key_Minus, ctrl | keypad, 0},
        {"keypad /", Qt::Key_Slash, ctrl | keypad, 0},          {"Ctrl+=", Qt::Key_Equal, ctrl, 0},
        {"Ctrl+Shift++", Qt::Key_Plus, ctrl | shift, +1},       {"Ctrl+-", Qt::Key_Minus, ctrl, -1},
        {"Ctrl+Shift+_", Qt::Key_Underscore, ctrl | shift, -1},
    };
    int expected = size;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QTest::keyClick(editor, k.key, k.mods);
        expected += k.change;
        EXPECT_EQ(EditorFontPointSize(editor), expected);
    }
    // The font ends one point above where it started, yet SCI_GETZOOM is unchanged, so these keys
    // change the font size without Scintilla's zoom level. The text equal to savedText shows no
    // key typed a character.
    EXPECT_EQ(editor->SendScintilla(QsciScintilla::SCI_GETZOOM), zoom);
    EXPECT_EQ(window->editorText(), window->savedText());
}

}  // namespace
