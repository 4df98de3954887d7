// Find and Replace in the bar under the editor, in the real window.
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "editor/editor_buffer.h"
#include "ui/find_bar.h"
#include "window_fixture.h"

using namespace velinto;
using namespace velinto::test;

namespace {

const char* const kScript =
    "<?php\n"                // line 0
    "circle(10, 10, 5);\n"   // 1
    "Circle(20, 20, 5);\n"   // 2
    "$circles = 3;\n"        // 3
    "circle(30, 30, 5);\n";  // 4

// SetUp loads kScript and puts the caret at (0, 0), so the first search starts before every match.
class FindBarTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        setEditorText(kScript);
        Editor(*window)->setCursorPosition(0, 0);
        bar = Part<TFindBar>(*window, "FindBar");
        field = Part<QLineEdit>(*window, "FindText");
    }
    // The selection as (line, index) of its start, and its text.
    std::pair<std::pair<int, int>, QString> selection() const {
        // The selection's start and end are byte positions taken from Scintilla. The start becomes
        // (line, index), and the text is the buffer substring of length end - start, which is
        // empty when nothing is selected.
        QsciScintilla* e = Editor(*window);
        const long start = e->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        const long end = e->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
        int line, index;
        e->lineIndexFromPosition(static_cast<int>(start), &line, &index);
        return {{line, index}, QString::fromStdString(EditorBuffer(e).substr(start, end - start))};
    }
    // The text goes in as key clicks, so the find that runs on each keystroke is exercised.
    void typeFind(const QString& text) { QTest::keyClicks(field, text); }

    TFindBar* bar = nullptr;
    QLineEdit* field = nullptr;
};

using Place = std::pair<std::pair<int, int>, QString>;

TEST_F(FindBarTest, FindsWhileTypingThenNextAndPreviousWrapRound) {
    EXPECT_FALSE(bar->isVisible());
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(Part<QLineEdit>(*window, "ReplaceText")->isVisible());
    // Find Next stays disabled until there is text to find.
    EXPECT_FALSE(Action(*window, "SearchFindNext1")->isEnabled());

    typeFind("circ");
    EXPECT_EQ(selection(), Place({1, 0}, "circ"));
    EXPECT_TRUE(Action(*window, "SearchFindNext1")->isEnabled());
    typeFind("le(");
    EXPECT_EQ(selection(), Place({1, 0}, "circle("));
    key(Qt::Key_F3);
    EXPECT_EQ(selection(), Place({2, 0}, "Circle("));  // any case
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(selection(), Place({4, 0}, "circle("));
    key(Qt::Key_F3);
    EXPECT_EQ(selection(), Place({1, 0}, "circle(")) << "wraps round to the start";
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), Place({4, 0}, "circle(")) << "and back round to the end";
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selection(), Place({2, 0}, "Circle("));
    // The status label stays empty as long as matches are found.
    EXPECT_TRUE(Part<QLabel>(*window, "FindStatus")->text().isEmpty());
}

TEST_F(FindBarTest, MatchCaseWholeWordAndNotFound) {
    key(Qt::Key_F, Qt::ControlModifier);
    Part<QCheckBox>(*window, "FindMatchCase")->setChecked(true);
    typeFind("Circle");
    EXPECT_EQ(selection(), Place({2, 0}, "Circle"));
    key(Qt::Key_F3);
    EXPECT_EQ(selection(), Place({2, 0}, "Circle")) << "the only one with a capital";

    Part<QCheckBox>(*window, "FindMatchCase")->setChecked(false);
    Part<QCheckBox>(*window, "FindWholeWord")->setChecked(true);
    field->clear();
    typeFind("circles");
    EXPECT_EQ(selection(), Place({3, 1}, "circles"));
    field->clear();
    typeFind("circl");
    EXPECT_EQ(selection(), Place({3, 1}, "circles")) << "not found: the selection stays";
    EXPECT_EQ(Part<QLabel>(*window, "FindStatus")->text(), "Not found");
    EXPECT_FALSE(bar->FindNext());
    EXPECT_EQ(EditorBuffer(Editor(*window)), kScript);
}

TEST_F(FindBarTest, EscClosesTheBarFromItsFieldsAndFromTheEditor) {
    key(Qt::Key_F, Qt::ControlModifier);
    typeFind("circle");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(Editor(*window)->hasFocus());
    EXPECT_EQ(ModeOf(*window), kEditingMode);
    key(Qt::Key_F3);  // the text is kept for Find Next
    EXPECT_EQ(selection(), Place({2, 0}, "Circle"));

    // Ctrl+H reopens the bar with the current selection, "Circle", as the text to find.
    key(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(field->text(), "Circle") << "the selection is the text to find";
    Editor(*window)->setFocus();
    key(Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(FindBarTest, ReplaceOneByOneAndAllInOneUndoStep) {
    key(Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(Part<QLineEdit>(*window, "ReplaceText")->isVisible());
    Part<QCheckBox>(*window, "FindWholeWord")->setChecked(true);
    typeFind("circle");
    QTest::keyClicks(Part<QLineEdit>(*window, "ReplaceText"), "ring");
    Part<QPushButton>(*window, "ReplaceButton")->click();
    EXPECT_EQ(EditorBuffer(Editor(*window)),
              "<?php\nring(10, 10, 5);\nCircle(20, 20, 5);\n$circles = 3;\ncircle(30, 30, 5);\n");
    EXPECT_EQ(selection(), Place({2, 0}, "Circle")) << "the next one is selected";

    Part<QPushButton>(*window, "ReplaceAllButton")->click();
    const std::string all = "<?php\nring(10, 10, 5);\nring(20, 20, 5);\n$circles = 3;\nring(30, 30, 5);\n";
    EXPECT_EQ(EditorBuffer(Editor(*window)), all);
    EXPECT_EQ(Part<QLabel>(*window, "FindStatus")->text(), "2 replaced");
    Editor(*window)->setFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(EditorBuffer(Editor(*window)),
              "<?php\nring(10, 10, 5);\nCircle(20, 20, 5);\n$circles = 3;\ncircle(30, 30, 5);\n");
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(EditorBuffer(Editor(*window)), all);
}

// F9 starts the run, and the running mode hides the bar, so the Escape that follows reaches Stop
// and the window returns to the editor.
TEST_F(FindBarTest, TheRunningModeClosesTheBarSoEscStops) {
    setEditorText("<?php size(2, 2);");
    key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    key(Qt::Key_F9);
    ASSERT_TRUE(window->running());
    EXPECT_FALSE(bar->isVisible());
    key(Qt::Key_Escape);
    EXPECT_EQ(ModeOf(*window), kEditingMode);
}

// The bar is made when Find first opens it, in its place under the editor.
class FindBarFirstOpeningTest : public WindowTest {};

// The window is shown at a fixed size. No TFindBar exists until Ctrl+F.
TEST_F(FindBarFirstOpeningTest, CtrlFMakesTheBarBetweenTheEditorAndTheStatusBar) {
    showWithEditorFocused({656, 579});
    ASSERT_EQ(window->findChild<TFindBar*>(), nullptr) << "made before it was asked for";
    setEditorText(kScript);
    EXPECT_FALSE(Action(*window, "SearchFindNext1")->isEnabled());

    key(Qt::Key_F, Qt::ControlModifier);
    auto* bar = window->findChild<TFindBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    auto* field = Part<QLineEdit>(*window, "FindText");
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "Circle");
    // The Find Next action only becomes enabled once it is connected to the bar created just now.
    EXPECT_TRUE(Action(*window, "SearchFindNext1")->isEnabled());  // the menu hears the new bar

    const QWidget* editor = Editor(*window);
    const QWidget* status = Part<QWidget>(*window, "StatusBar1");
    // The test waits for the layout to place the bar. Then the editor, bar and status bar, which
    // share one parent, must stack top to bottom without overlapping.
    ASSERT_TRUE(Eventually([&] { return bar->geometry().top() > editor->geometry().top(); }));
    EXPECT_EQ(bar->parentWidget(), status->parentWidget());
    EXPECT_LE(editor->geometry().bottom(), bar->geometry().top());
    EXPECT_LE(bar->geometry().bottom(), status->geometry().top());
}

}  // namespace
