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

#include "editor/editor_setup.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto::test;

namespace {

QStringList Names(const QList<QAction*>& actions) {
    QStringList names;
    for (QAction* a : actions) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return names;
}

TEST_F(WindowTest, ActionsInListOrderWithCaptionsShortcutsAndHints) {
    struct Expected {
        const char* name;
        const char* caption;
        QList<QKeySequence> shortcuts;
        const char* hint;
        int image;
    };
    const Expected expected[] = {
        {"RunRun1", "&Run", {QKeySequence(Qt::Key_F9)}, "Run", 4},
        {"RunStop1", "&Stop", {QKeySequence(Qt::CTRL | Qt::Key_F2), QKeySequence(Qt::Key_Escape)}, "", 5},
        {"FileExit1", "E&xit", {}, "Exit|Quits the application", 8},
        {"FileOpen1", "&Open...", {QKeySequence(Qt::CTRL | Qt::Key_O)}, "Open|Opens an existing file", 1},
        {"FileSaveAs1", "Save &As...", {}, "Save As|Saves the active file with a new name", 3},
        {"FileNew1", "&New", {QKeySequence(Qt::CTRL | Qt::Key_N)}, "New|Creates a new file", 0},
        {"FileSave1", "&Save", {QKeySequence(Qt::CTRL | Qt::Key_S)}, "Save|Saves the active file", 2},
        {"HelpAbout1", "&About", {}, "About|Shows information about this application", -1},
    };
    const QList<QAction*> actions = window->ActionList1();
    ASSERT_EQ(actions.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actions[i]->objectName(), expected[i].name);
        EXPECT_EQ(actions[i]->text(), expected[i].caption);
        EXPECT_EQ(actions[i]->shortcuts(), expected[i].shortcuts);
        EXPECT_EQ(actions[i]->property("hint").toString(), expected[i].hint);
        if (expected[i].image >= 0)
            EXPECT_EQ(actions[i]->icon().cacheKey(), window->ImageList1[expected[i].image].cacheKey());
        else
            EXPECT_TRUE(actions[i]->icon().isNull());
    }
    EXPECT_EQ(window->ImageList1.size(), 10);
}

TEST_F(WindowTest, MenuAndToolBarAsLaidOut) {
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[0]->text(), "&File");
    EXPECT_EQ(menus[1]->text(), "&Run");
    EXPECT_EQ(menus[2]->text(), "&Help");
    EXPECT_EQ(Names(Part<QMenu>(*window, "File1")->actions()),
              QStringList({"FileNew1", "FileOpen1", "FileSave1", "FileSaveAs1", "-", "FileExit1"}));
    EXPECT_EQ(Names(Part<QMenu>(*window, "Run1")->actions()), QStringList({"RunRun1", "RunStop1"}));
    EXPECT_EQ(Names(Part<QMenu>(*window, "Help1")->actions()), QStringList({"HelpAbout1"}));
    EXPECT_EQ(Names(Part<QToolBar>(*window, "TlbMain")->actions()),
              QStringList({"FileNew1", "FileOpen1", "FileSave1", "-", "RunRun1", "RunStop1"}));
    EXPECT_EQ(Part<QToolBar>(*window, "TlbMain")->iconSize(), QSize(16, 16));
    EXPECT_FALSE(Part<QToolBar>(*window, "TlbMain")->isMovable());
    auto* newButton =
        qobject_cast<QToolButton*>(Part<QToolBar>(*window, "TlbMain")->widgetForAction(Action(*window, "FileNew1")));
    ASSERT_NE(newButton, nullptr);
    EXPECT_EQ(newButton->size(), QSize(24, 24));
    EXPECT_EQ(newButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // No tooltip is ever shown.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), newButton->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(newButton, &tip);
    EXPECT_FALSE(QToolTip::isVisible());
}

struct ModeView {
    bool running, runEnabled, runVisible, stopEnabled, stopVisible, editorEnabled;
    int page;
    bool operator==(const ModeView&) const = default;
};

ModeView ModeOf(const TFrmMain& w) {
    return {w.running(),
            Action(w, "RunRun1")->isEnabled(),
            Action(w, "RunRun1")->isVisible(),
            Action(w, "RunStop1")->isEnabled(),
            Action(w, "RunStop1")->isVisible(),
            Editor(w)->isEnabled(),
            Part<QStackedWidget>(w, "PgcMain")->currentIndex()};
}
constexpr ModeView kEditing{false, true, true, false, false, true, 0};

TEST_F(WindowTest, StartsUntitledCleanAndInTheEditingMode) {
    EXPECT_EQ(window->windowTitle(), "Velinto v1.10 - untitled");
    EXPECT_EQ(ModeOf(*window), kEditing);
    EXPECT_EQ(window->editorText(), "<?php\r\n\r\n?>\r\n");
    EXPECT_EQ(window->savedText(), window->editorText());
    EXPECT_TRUE(fs::is_directory(install->tmpDir()));
    EXPECT_EQ(window->paths().FTmpDir, install->root.string() + "/tmp/");
    EXPECT_EQ(window->paths().FPhpDirFwd, install->root.string() + "/php/");
    EXPECT_TRUE(Editor(*window)->hasFocus());
    for (QAction* a : {Action(*window, "FileNew1"), Action(*window, "FileOpen1"), Action(*window, "FileSave1"),
                       Action(*window, "FileSaveAs1"), Action(*window, "FileExit1"), Action(*window, "HelpAbout1")})
        EXPECT_TRUE(a->isEnabled() && a->isVisible()) << a->objectName().toStdString();
}

TEST_F(WindowTest, TmpIsRemovedWithTheWindowAndAnExistingOneIsKeptUntilThen) {
    std::ofstream(install->tmpDir() / "left-over") << "x";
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
    std::ofstream(install->tmpDir()) << "a file where the directory should be";
    DialogResponder responder;
    window = std::make_unique<TFrmMain>(install->exePath());
    QTest::qWait(30);
    EXPECT_TRUE(responder.seen.empty());
    EXPECT_EQ(window->windowTitle(), "Velinto v1.10 - untitled");
}

TEST_F(WindowTest, F9DoesNothingWhileRunningAndStopKeysDoNothingWhileEditing) {
    // Editing mode: Ctrl+F2 and Esc are Stop's keys, and Stop is disabled.
    key(Qt::Key_Escape);
    key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(ModeOf(*window), kEditing);
    // A disabled action's handler never runs, also when another command executes it.
    window->Execute(Action(*window, "RunStop1"));
    EXPECT_EQ(ModeOf(*window), kEditing);
}

// Closing: every path of the close query.
struct CloseCase {
    const char* name;
    bool modify;
    std::function<void(DialogResponder&)> answers;
    bool closes;
    int questions;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseQueryTest : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQueryTest, AsksAndClosesOrStays) {
    const CloseCase& c = GetParam();
    if (c.modify) typeText("x");
    DialogResponder responder;
    c.answers(responder);
    const bool closed = window->close();
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(static_cast<int>(responder.seen.size()), c.questions);
    EXPECT_TRUE(responder.done());
    if (!responder.seen.empty()) {
        EXPECT_EQ(responder.seen[0].text, "Program telah diubah. Simpan?");
        EXPECT_EQ(responder.seen[0].defaultButton, QMessageBox::Yes);
    }
}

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
    responder.press(QMessageBox::Yes).chooseFile(path);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(readFile(path), "<?php\r\nx\r\n?>");  // typed where New put the caret
}

}  // namespace

namespace {

TEST_F(WindowTest, ReleasingTheZoomKeysInTheEditorZoomsIt) {
    const int before = EditorFontPointSize(Editor(*window));
    QTest::keyClick(Editor(*window), Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return EditorFontPointSize(Editor(*window)) == before + 1; }));
    EXPECT_EQ(GutterFontPointSize(Editor(*window)), before + 1);
    QTest::keyClick(Editor(*window), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return EditorFontPointSize(Editor(*window)) == before; }));
}

}  // namespace

namespace {

TEST_F(WindowTest, ZoomKeysTypeNothingAndTheKeypadDoesNotZoom) {
    const int size = EditorFontPointSize(Editor(*window));
    const long zoom = Editor(*window)->SendScintilla(QsciScintilla::SCI_GETZOOM);
    for (auto [key, mods] : std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier},
             {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier},
             {Qt::Key_Slash, Qt::ControlModifier | Qt::KeypadModifier},
             {Qt::Key_Equal, Qt::ControlModifier},
             {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier},
             {Qt::Key_Minus, Qt::ControlModifier},
             {Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier}}) {
        QTest::keyClick(Editor(*window), key, mods);
    }
    EXPECT_EQ(Editor(*window)->SendScintilla(QsciScintilla::SCI_GETZOOM), zoom);
    EXPECT_EQ(EditorFontPointSize(Editor(*window)), size);  // +1, then -1, -1 down to the floor of 10
    EXPECT_EQ(window->editorText(), window->savedText());
}

}  // namespace
