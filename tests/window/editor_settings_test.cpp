// The editor's settings read back from a real QsciScintilla, its editing
// behaviour driven by keys, and font zoom.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include "editor/editor_setup.h"
#include "editor/highlight_scheme.h"
#include "editor/scheme_lexer.h"
#include "tests/support/window_parts.h"

namespace {

using Sci = QsciScintillaBase;
using velinto::test::GutterFontPointSize;

// Wraps SendScintilla with wParam and lParam defaulting to 0, so getters that take no arguments
// read as Send(e, message).
long Send(QsciScintilla& e, unsigned int m, unsigned long w = 0, long l = 0) {
    return e.SendScintilla(m, w, l);
}
// Scintilla colours are 0xBBGGRR.
long Bgr(int r, int g, int b) {
    // Packs red into the low byte and blue into the high byte, matching Scintilla's colour values;
    // for example Bgr(0, 0, 0x80) gives 0x800000 and Bgr(0xFF, 0xFF, 0) gives 0x00FFFF.
    return r | (g << 8) | (b << 16);
}
// Drops the alpha channel, so palette colours can be compared directly with what SCI_STYLEGETFORE
// and SCI_STYLEGETBACK return.
long Bgr(const QColor& c) {
    return Bgr(c.red(), c.green(), c.blue());
}

// QScintilla passes Qt's font weight as a negative number.
bool IsBold(QsciScintilla& e, int style) {
    // Taking the absolute value makes the sign irrelevant; any weight of DemiBold or heavier
    // counts as bold, so Normal reads false and Bold reads true.
    return std::abs(e.SendScintilla(Sci::SCI_STYLEGETWEIGHT, static_cast<unsigned long>(style))) >= QFont::DemiBold;
}

std::string StyleFont(QsciScintilla& e, int style) {
    // The buffer is zero-filled, so a font name shorter than 128 bytes ends in a terminator and
    // the std::string stops there.
    char name[128] = {};
    e.SendScintilla(Sci::SCI_STYLEGETFONT, static_cast<unsigned long>(style), name);
    return name;
}

// The document is cleared first so it holds exactly `text`; the length is passed explicitly, so
// the bytes need no terminator.
void Load(QsciScintilla& e, const QByteArray& text) {
    Send(e, Sci::SCI_CLEARALL);
    e.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
}

QByteArray Text(QsciScintilla& e) {
    // Copies the document's bytes through the character pointer and SCI_GETLENGTH, so line ends
    // compare exactly as stored.
    return QByteArray(reinterpret_cast<const char*>(Send(e, Sci::SCI_GETCHARACTERPOINTER)),
                      static_cast<int>(Send(e, Sci::SCI_GETLENGTH)));
}

int ExpectedGutterWidth(QsciScintilla& e) {
    // The gutter is sized for three digits of "0" in the line-number style plus 8 fixed pixels; if
    // "0" is 7 px wide that gives 2 + 2 + 4 + 21 = 29.
    return 2 + 2 + 4 + 3 * static_cast<int>(e.SendScintilla(Sci::SCI_TEXTWIDTH, Sci::STYLE_LINENUMBER, "0"));
}

TEST(EditorSettings, ReadBackFromTheWidget) {
    QsciScintilla e;
    ConfigureEditor(&e);
    // The palette is read after ConfigureEditor, so the expected colours follow whatever palette
    // the widget ends up with.
    const QPalette pal = e.palette();
    const int plainStyle = static_cast<int>(velinto::Style::HtmlText);

    EXPECT_EQ(StyleFont(e, plainStyle), "Liberation Mono");
    EXPECT_EQ(Send(e, Sci::SCI_STYLEGETSIZE, plainStyle), 10);
    EXPECT_EQ(IsBold(e, plainStyle), false);
    EXPECT_EQ(Send(e, Sci::SCI_STYLEGETFORE, plainStyle), Bgr(pal.color(QPalette::Text)));
    EXPECT_EQ(Send(e, Sci::SCI_STYLEGETBACK, plainStyle), Bgr(pal.color(QPalette::Base)));

    // Gutter: numbers from 1 in an 8 pt font on the button face, fixed width.
    EXPECT_EQ(Send(e, Sci::SCI_GETMARGINTYPEN, 0), Sci::SC_MARGIN_NUMBER);
    EXPECT_EQ(StyleFont(e, Sci::STYLE_LINENUMBER), "Liberation Mono");
    EXPECT_EQ(Send(e, Sci::SCI_STYLEGETSIZE, Sci::STYLE_LINENUMBER), 8);
    EXPECT_EQ(Send(e, Sci::SCI_STYLEGETBACK, Sci::STYLE_LINENUMBER), Bgr(pal.color(QPalette::Button)));
    EXPECT_EQ(Send(e, Sci::SCI_GETMARGINWIDTHN, 0), ExpectedGutterWidth(e));
    // Only margin 0 is visible; margins 1 to 4 must all have zero width.
    for (int m = 1; m < 5; ++m) EXPECT_EQ(Send(e, Sci::SCI_GETMARGINWIDTHN, static_cast<unsigned long>(m)), 0) << m;
    QByteArray many;
    // 1,500 lines need four digits, yet the width must stay at the three-digit size, so the gutter
    // does not grow with the line count.
    for (int i = 0; i < 1500; ++i) many += "line\n";
    Load(e, many);
    EXPECT_EQ(Send(e, Sci::SCI_GETMARGINWIDTHN, 0), ExpectedGutterWidth(e));

    EXPECT_EQ(Send(e, Sci::SCI_GETEDGEMODE), Sci::EDGE_LINE);
    EXPECT_EQ(Send(e, Sci::SCI_GETEDGECOLUMN), 80);
    EXPECT_EQ(Send(e, Sci::SCI_GETEDGECOLOUR), Bgr(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(Send(e, Sci::SCI_GETCARETLINEVISIBLE), 1);
    EXPECT_EQ(Send(e, Sci::SCI_GETCARETLINEBACK), Bgr(0xFF, 0xFF, 0x00));
    EXPECT_EQ(Send(e, Sci::SCI_GETWRAPMODE), Sci::SC_WRAP_NONE);
    EXPECT_EQ(Send(e, Sci::SCI_GETTABWIDTH), 8);
    EXPECT_EQ(Send(e, Sci::SCI_GETVIRTUALSPACEOPTIONS), Sci::SCVS_USERACCESSIBLE);
    // The scroll width is exactly 1024 zeros wide in the plain style, and tracking is off, so the
    // horizontal range does not stretch to fit longer lines.
    EXPECT_EQ(Send(e, Sci::SCI_GETSCROLLWIDTH),
              e.SendScintilla(Sci::SCI_TEXTWIDTH, plainStyle, QByteArray(1024, '0').constData()));
    EXPECT_EQ(Send(e, Sci::SCI_GETSCROLLWIDTHTRACKING), 0);
    EXPECT_EQ(Send(e, Sci::SCI_GETHSCROLLBAR), 1);
    EXPECT_EQ(Send(e, Sci::SCI_GETVSCROLLBAR), 1);
    EXPECT_EQ(Send(e, Sci::SCI_GETCODEPAGE), Sci::SC_CP_UTF8);
    EXPECT_EQ(Send(e, Sci::SCI_GETEOLMODE), Sci::SC_EOL_LF);
    EXPECT_EQ(Send(e, Sci::SCI_GETEXTRAASCENT) + Send(e, Sci::SCI_GETEXTRADESCENT), 0);
    EXPECT_EQ(e.folding(), QsciScintilla::NoFoldStyle);
}

// Each scheme style has a normal number and a current-line number. In these cases, entries whose
// normal foreground is the palette's text colour turn navy on the current line, while coloured
// entries keep their colour.
TEST(EditorSettings, StylesOfTheSchemeAndOfTheCurrentLine) {
    QsciScintilla e;
    ConfigureEditor(&e);
    const long text = Bgr(e.palette().color(QPalette::Text)), navy = Bgr(0, 0, 0x80);
    struct Case {
        velinto::Style style;
        long fore;
        bool bold, italic;
        long currentLineFore;
    } cases[] = {
        {velinto::Style::PhpReservedWord, navy, true, false, navy},
        {velinto::Style::PhpComment, text, false, true, navy},
        {velinto::Style::PhpNumber, Bgr(0, 0, 0xFF), false, false, Bgr(0, 0, 0xFF)},
        {velinto::Style::PhpString, Bgr(0xFF, 0, 0xFF), false, false, Bgr(0xFF, 0, 0xFF)},
        {velinto::Style::PhpVariable, Bgr(0, 0x80, 0), false, false, Bgr(0, 0x80, 0)},
        {velinto::Style::PhpIdentifier, text, false, false, navy},
        {velinto::Style::HtmlIdentifier, text, true, false, navy},
        {velinto::Style::HtmlReservedWord, Bgr(0x80, 0, 0xFF), true, false, Bgr(0x80, 0, 0xFF)},
        {velinto::Style::HtmlUnknownWord, Bgr(0xFF, 0, 0), true, false, Bgr(0xFF, 0, 0)},
        {velinto::Style::HtmlValue, Bgr(0, 0x80, 0xFF), false, false, Bgr(0, 0x80, 0xFF)},
        {velinto::Style::HtmlEscapeAmpersand, Bgr(0, 0xFF, 0), true, false, Bgr(0, 0xFF, 0)},
        {velinto::Style::HtmlText, text, false, false, navy},
        {velinto::Style::Marker, text, true, false, navy},
    };
    for (const Case& c : cases) {
        const auto s = static_cast<unsigned long>(TSchemeLexer::StyleNumber(c.style, false));
        const auto t = static_cast<unsigned long>(TSchemeLexer::StyleNumber(c.style, true));
        // The look's name only labels failures, so a mismatch shows which style broke.
        const std::string name = velinto::LookOf(c.style).name;
        EXPECT_EQ(Send(e, Sci::SCI_STYLEGETFORE, s), c.fore) << name;
        EXPECT_EQ(IsBold(e, static_cast<int>(s)), c.bold) << name;
        EXPECT_EQ(Send(e, Sci::SCI_STYLEGETITALIC, s) != 0, c.italic) << name;
        EXPECT_EQ(Send(e, Sci::SCI_STYLEGETFORE, t), c.currentLineFore) << name;
        // On the current-line variant only the foreground and boldness are checked; italics are
        // not compared there.
        EXPECT_EQ(IsBold(e, static_cast<int>(t)), c.bold) << name;
    }
    // Here the enum value itself is used as the style number, and Marker's background must be
    // yellow.
    EXPECT_EQ(Send(e, Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(velinto::Style::Marker)), Bgr(0xFF, 0xFF, 0));
}

// The editor alone in a window.
struct Window {
    QWidget top;
    // The layout reparents the editor into `top`, which deletes it. `top` is declared first, so it
    // outlives the raw pointer.
    QsciScintilla* editor = new QsciScintilla;
    // The window is shown, made active and given focus, and events are processed, so QTest key
    // events reach a visible, focused editor.
    Window() {
        auto* layout = new QVBoxLayout(&top);
        layout->addWidget(editor);
        ConfigureEditor(editor);
        top.show();
        QApplication::setActiveWindow(&top);
        editor->setFocus();
        QApplication::processEvents();
    }
    void Type(const char* text) { QTest::keyClicks(editor, text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(editor, key, mods); }
    void GoTo(int line, int index) { editor->setCursorPosition(line, index); }
    // Adds the caret's virtual space to its column, so positions past the line's end count. For
    // "abc" with the caret two Rights past the end, this gives 3 + 2 = 5.
    int Column() {
        const long pos = Send(*editor, Sci::SCI_GETCURRENTPOS);
        return static_cast<int>(Send(*editor, Sci::SCI_GETCOLUMN, static_cast<unsigned long>(pos)) +
                                Send(*editor, Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0));
    }
};

TEST(EditorBehaviour, IndentBackspaceEndAndUndo) {
    Window w;
    // A new line takes the blanks of the line before, tabs included.
    Load(*w.editor, "\t  if ($a)");
    // "\t  if ($a)" is 10 characters with the tab counted as one, so index 10 is the line's end.
    w.GoTo(0, 10);
    w.Key(Qt::Key_Return);
    w.Type("x");
    EXPECT_EQ(Text(*w.editor), "\t  if ($a)\n\t  x");

    // Backspace in leading blanks goes back to the nearest smaller indentation
    // above; blank lines do not count.
    Load(*w.editor, "a\n    b\n        c\n\n            d");
    w.GoTo(4, 12);
    w.Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(*w.editor), "a\n    b\n        c\n\n        d");
    w.Key(Qt::Key_Backspace);
    w.Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(*w.editor), "a\n    b\n        c\n\nd");
    Load(*w.editor, "  a\n\tb");  // a tab straddling the target column
    // Index 1 is just past the tab, at visual column 8. The target column is 2, from "  a", so the
    // tab gives way to two spaces.
    w.GoTo(1, 1);
    w.Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(*w.editor), "  a\n  b");
    w.GoTo(1, 3);  // not in leading blanks: an ordinary Backspace
    w.Key(Qt::Key_Backspace);
    EXPECT_EQ(Text(*w.editor), "  a\n  ");

    // End: first after the last non-blank, then to the line's end.
    Load(*w.editor, "ab  \ncd");
    // "ab  " has its last non-blank at column 2 and its end at 4, so repeated End alternates 2, 4,
    // 2.
    w.GoTo(0, 0);
    w.Key(Qt::Key_End);
    EXPECT_EQ(w.Column(), 2);
    w.Key(Qt::Key_End);
    EXPECT_EQ(w.Column(), 4);
    w.Key(Qt::Key_End);
    EXPECT_EQ(w.Column(), 2);
    w.GoTo(0, 0);
    // Shift+End extends from the anchor at 0 to the same first stop, column 2.
    w.Key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(Send(*w.editor, Sci::SCI_GETANCHOR), 0);
    EXPECT_EQ(Send(*w.editor, Sci::SCI_GETCURRENTPOS), 2);

    // Undo takes back a run of typing at once.
    Load(*w.editor, "");
    // Empties the undo history after Load, so the single undo can only reach the typing. It must
    // remove all five letters at once.
    Send(*w.editor, Sci::SCI_EMPTYUNDOBUFFER);
    w.Type("hello");
    w.editor->undo();
    EXPECT_EQ(Text(*w.editor), "");
}

TEST(EditorBehaviour, DraggingTheVerticalThumbShowsTheTopLine) {
    Window w;
    QByteArray many;
    for (int i = 0; i < 300; ++i) many += "line\n";
    Load(*w.editor, many);
    // Processing events lets the layout size the editor, so the vertical scroll bar can show for
    // 300 lines.
    QApplication::processEvents();
    EXPECT_TRUE(w.editor->verticalScrollBar()->isVisible());
    QScrollBar* bar = w.editor->verticalScrollBar();
    // A held slider stands in for dragging the thumb. Value 41 is the 0-based top line, and the
    // tooltip shows it 1-based as 42.
    bar->setSliderDown(true);
    bar->setValue(41);
    EXPECT_EQ(QToolTip::text().toStdString(), "Top Line: 42");
    EXPECT_TRUE(QToolTip::isVisible());
    bar->setSliderDown(false);
    // After the thumb is released the tooltip must disappear on its own, waited for up to 10
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
    bar->setValue(0);  // scrolling without the thumb shows nothing
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST(EditorBehaviour, CaretStandsBeyondTheLineEndUpToColumn1025) {
    Window w;
    Load(*w.editor, "abc");
    w.GoTo(0, 3);
    // Each Right past "abc" moves into virtual space instead of stopping at the line's end.
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_Right);
    EXPECT_EQ(w.Column(), 5);
    // SCI_CHARRIGHT is sent straight to Scintilla, bypassing the key handling, 1,100 times: well
    // beyond the limit.
    for (int i = 0; i < 1100; ++i) Send(*w.editor, Sci::SCI_CHARRIGHT);
    QApplication::processEvents();
    // Pending events and a paint run before the column is read back.
    w.editor->grab();
    EXPECT_EQ(w.Column(), 1024);  // 0-based: column 1025
}

TEST(EditorZoom, KeyReleasesChangeTheFontSizes) {
    QsciScintilla e;
    // Each step calls ZoomOnKeyUp directly with a key and modifiers, without a real key event. The
    // sizes start at 10 pt for text and 8 pt for the gutter.
    ConfigureEditor(&e);
    // Growing needs Ctrl+Shift with + or = and allows Alt. Shrinking takes Ctrl with - or _. The
    // keypad modifier blocks both, and 10 pt is the floor.
    const auto ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier,
               keypad = Qt::KeypadModifier;
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int text, gutter;
    } steps[] = {
        {Qt::Key_Minus, ctrl, 10, 10},  // at the floor the gutter still jumps to the text size
        {Qt::Key_Plus, ctrl | shift, 11, 11},
        {Qt::Key_Equal, ctrl | shift | alt, 12, 12},
        {Qt::Key_Equal, ctrl, 12, 12},  // growing needs Shift
        {Qt::Key_Plus, shift, 12, 12},  // and Ctrl
        {Qt::Key_Plus, ctrl | shift | keypad, 12, 12},
        {Qt::Key_Minus, ctrl | keypad, 12, 12},
        {Qt::Key_Underscore, ctrl | shift, 11, 11},
        {Qt::Key_Minus, ctrl | alt, 10, 10},
        {Qt::Key_Minus, ctrl, 10, 10},
    };
    for (const Step& s : steps) {
        ZoomOnKeyUp(&e, s.key, s.mods);
        EXPECT_EQ(EditorFontPointSize(&e), s.text) << s.key << " " << s.mods;
        // The reserved-word style follows the zoom and stays bold, so a zoom changes sizes without
        // dropping a style's weight.
        EXPECT_EQ(Send(e, Sci::SCI_STYLEGETSIZE, static_cast<unsigned long>(velinto::Style::PhpReservedWord)), s.text);
        EXPECT_TRUE(IsBold(e, static_cast<int>(velinto::Style::PhpReservedWord)));
        EXPECT_EQ(GutterFontPointSize(&e), s.gutter) << s.key << " " << s.mods;
        // The gutter width is recomputed from the new line-number font each time, still sized for
        // three digits.
        EXPECT_EQ(Send(e, Sci::SCI_GETMARGINWIDTHN, 0), ExpectedGutterWidth(e));
    }
}

}  // namespace
