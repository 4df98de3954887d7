// Completion and call tips while a script is typed, in the real window.
#include <Qsci/qsciscintilla.h>

#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest/QTest>
#include <filesystem>

#include "editor/completion_source.h"
#include "editor/editor_buffer.h"
#include "ui/reference_window.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

class CompletionTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        editor = Editor(*window);
        source = Part<TCompletionSource>(*window, "CompletionSource");
    }
    // text() renders the buffer with plain "\n" breaks, so expectations in this file are written
    // with LF.
    std::string text() const { return EditorBuffer(editor); }
    QsciScintilla* editor = nullptr;
    TCompletionSource* source = nullptr;
};

// "ci" is too short to open the list, and "cir" opens it with circle chosen. Return inserts
// "circle(" and opens the call tip, each ", " moves the marked argument on by one, and ")" closes
// the tip. The first undo removes all the typed arguments at once. The second turns "circle(" back
// into "cir", so the accepted completion is a single undo step.
TEST_F(CompletionTest, CirOffersCircleAndEnterTakesItWithItsParameters) {
    typeText("ci");
    EXPECT_FALSE(editor->isListActive()) << "two letters";
    typeText("r");
    ASSERT_TRUE(editor->isListActive());
    EXPECT_EQ(source->ChosenWord(), "circle");
    key(Qt::Key_Return);
    EXPECT_FALSE(editor->isListActive());
    EXPECT_EQ(text(), "<?php\ncircle(\n?>");
    ASSERT_TRUE(editor->isCallTipActive());
    EXPECT_EQ(source->CallTip(), "circle(x, y, radius)");
    EXPECT_EQ(source->MarkedArgument(), "x");
    typeText("200, ");
    EXPECT_EQ(source->MarkedArgument(), "y");
    // Only commas at the call's own level count: the comma inside rand(1, 2) does not move the
    // mark, so after this y's argument is done and radius is marked.
    typeText("rand(1, 2), ");
    EXPECT_EQ(source->MarkedArgument(), "radius");
    typeText("5)");
    EXPECT_FALSE(editor->isCallTipActive());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "<?php\ncircle(\n?>");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "<?php\ncir\n?>") << "the completion is one undo step";
}

// Square brackets in the tip mark an optional parameter; after four arguments the optional fifth
// is marked. Escape closes only the tip and leaves the window in editing mode.
TEST_F(CompletionTest, TypingTheParenthesisShowsTheTipAndOptionalOnesAreMarked) {
    typeText("rect(");
    ASSERT_TRUE(editor->isCallTipActive());
    EXPECT_EQ(source->CallTip(), "rect(x, y, width, height, [radius])");
    typeText("1, 2, 3, 4, ");
    EXPECT_EQ(source->MarkedArgument(), "radius");
    key(Qt::Key_Escape);
    EXPECT_FALSE(editor->isCallTipActive());
    EXPECT_EQ(ModeOf(*window), kEditingMode);
}

// The list offers variables already assigned in the script as well as PHP words. For "str" only
// the prefix of the chosen word is pinned, not which entry comes first.
TEST_F(CompletionTest, VariablesOfTheScriptAndPhpWordsAreOffered) {
    setEditorText("<?php\n$counter = 0;\n");
    editor->setCursorPosition(2, 0);
    typeText("$cou");
    ASSERT_TRUE(editor->isListActive());
    EXPECT_EQ(source->ChosenWord(), "$counter");
    key(Qt::Key_Return);
    typeText(" = str");
    ASSERT_TRUE(editor->isListActive());
    EXPECT_EQ(source->ChosenWord().left(3), "str");
    key(Qt::Key_Escape);
    EXPECT_FALSE(editor->isListActive());
    // Escape closes the list without inserting anything, so the typed "str" stays as it is.
    EXPECT_EQ(text(), "<?php\n$counter = 0;\n$counter = str");
}

// Tab accepts a word only while the list is showing. With no list open, the second Tab moves focus
// out of the editor and inserts no tab character, so the text is unchanged.
TEST_F(CompletionTest, TabTakesTheWordWhileTheListIsOpenAndLeavesTheEditorOtherwise) {
    typeText("tri");
    ASSERT_TRUE(editor->isListActive());
    key(Qt::Key_Tab);
    EXPECT_EQ(text(), "<?php\ntriangle(\n?>");
    EXPECT_TRUE(editor->hasFocus());
    key(Qt::Key_Tab);
    EXPECT_FALSE(editor->hasFocus());
    EXPECT_EQ(text(), "<?php\ntriangle(\n?>");
}

// When a "(" already follows the caret, accepting circle inserts only the name and keeps the
// existing arguments; the call tip still opens for that call.
TEST_F(CompletionTest, ACallAlreadyOpenGetsNoSecondParenthesis) {
    setEditorText("<?php\n(10, 20, 5);\n");
    editor->setCursorPosition(1, 0);
    typeText("cir");
    ASSERT_TRUE(editor->isListActive());
    key(Qt::Key_Return);
    EXPECT_EQ(text(), "<?php\ncircle(10, 20, 5);\n");
    EXPECT_EQ(source->CallTip(), "circle(x, y, radius)");
}

// Right after a completion has added its "(", typing "(" passes over it instead of adding a second
// one. A Shift press in between does not break this. Moving the caret away and back, or typing a
// space, does break it, and the "(" is then inserted.
TEST_F(CompletionTest, AParenthesisTypedRightAfterACompletionTypesOverItsOwn) {
    struct Case {
        const char* name;
        std::function<void()> between;  // what the learner does after taking the word
        const char* expected;
    } cases[] = {
        {"typed at once", [] {}, "<?php\nsize(400\n?>"},
        {"with Shift held for it", [] { QTest::keyPress(QApplication::focusWidget(), Qt::Key_Shift); },
         "<?php\nsize(400\n?>"},
        {"after moving away and back",
         [this] {
             key(Qt::Key_Left);
             key(Qt::Key_Right);
         },
         "<?php\nsize((400\n?>"},
        {"after another key", [this] { typeText(" "); }, "<?php\nsize( (400\n?>"},
    };
    // Each case starts from the same template with the caret on its empty line, so no case sees
    // another case's text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setEditorText("<?php\n\n?>");
        editor->setCursorPosition(1, 0);
        typeText("siz");
        EXPECT_TRUE(editor->isListActive());
        key(Qt::Key_Return);
        c.between();
        typeText("(400");
        // Releases the Shift that the second case pressed; the other cases pressed none.
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
        EXPECT_EQ(text(), c.expected);
    }
    // The parameters still show, the first one marked.
    setEditorText("<?php\n\n?>");
    editor->setCursorPosition(1, 0);
    typeText("siz");
    key(Qt::Key_Return);
    typeText("(400, ");
    // After the overtyped "(" the tip is still shown: with one argument given, the second
    // parameter, height, is marked.
    EXPECT_EQ(source->MarkedArgument(), "height");
    // A second "(" typed is always the learner's own.
    setEditorText("<?php\n\n?>");
    editor->setCursorPosition(1, 0);
    typeText("cir");
    key(Qt::Key_Return);
    // Only the first "(" after a completion is passed over; the second is inserted.
    typeText("((");
    EXPECT_EQ(text(), "<?php\ncircle((\n?>");
    // Over a "(" that was already there, too.
    setEditorText("<?php\n(10, 20, 5);\n");
    editor->setCursorPosition(1, 0);
    typeText("cir");
    key(Qt::Key_Return);
    typeText("(");
    EXPECT_EQ(text(), "<?php\ncircle(10, 20, 5);\n");
}

// "pen_" opens the list and Down moves the choice to pen_colour. F1 then shows the reference
// window with its text cursor on the block whose text is that function's signature.
TEST_F(CompletionTest, F1OnACompletionShowsItsReferenceEntry) {
    typeText("pen_");
    ASSERT_TRUE(editor->isListActive());
    key(Qt::Key_Down);
    const QString chosen = source->ChosenWord();
    ASSERT_EQ(chosen, "pen_colour");
    key(Qt::Key_F1);
    // findChild only searches the main window's children, so this finds the reference window only
    // if it is parented there.
    auto* reference = window->findChild<TReferenceWindow*>();
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isVisible());
    EXPECT_EQ(reference->browser()->textCursor().block().text(), "pen_colour($colour)");
}

// The built-in function list must equal what ParseDrawingReference reads from docs/drawing.md in
// the source tree. The size floor catches the case where both sides are empty or cut short and
// would still compare equal.
TEST_F(CompletionTest, TheBuiltInListIsTheInstalledReferences) {
    const std::string installed = readFile((fs::path(VELINTO_SOURCE_DIR) / "docs" / "drawing.md").string());
    const std::vector<DrawingFunction> functions = TCompletionSource::BuiltInFunctions();
    EXPECT_EQ(functions, ParseDrawingReference(installed));
    EXPECT_GE(functions.size(), 40u);
}

}  // namespace
