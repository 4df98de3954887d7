// The highlighter inside a real QsciScintilla: what it paints, how little
// it repaints after an edit, and the current line's styles.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QPixmap>
#include <QSignalBlocker>
#include <random>
#include <string>
#include <vector>

#include "editor/editor_setup.h"
#include "editor/highlight_scheme.h"
#include "editor/scheme_lexer.h"
#include "tests/support/highlight_sample.h"

namespace {

using Sci = QsciScintillaBase;
using velinto::test::ScriptText;

long Send(QsciScintilla& e, unsigned int m, unsigned long w = 0, long l = 0) {
    return e.SendScintilla(m, w, l);
}

// The style of every byte, the current line's styles counted as the others.
std::string Styles(QsciScintilla& e) {
    std::string styles(static_cast<std::size_t>(Send(e, Sci::SCI_GETLENGTH)), '\0');
    for (std::size_t p = 0; p < styles.size(); ++p)
        styles[p] = static_cast<char>(Send(e, Sci::SCI_GETSTYLEAT, p) % TSchemeLexer::kCurrentLineOffset);
    return styles;
}

// The styles the scheme gives the editor's text, highlighted whole.
std::string Expected(QsciScintilla& e) {
    const QByteArray text(reinterpret_cast<const char*>(Send(e, Sci::SCI_GETCHARACTERPOINTER)),
                          static_cast<int>(Send(e, Sci::SCI_GETLENGTH)));
    std::string styles(static_cast<std::size_t>(text.size()), static_cast<char>(velinto::Style::Default));
    velinto::LineState state;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        std::vector<velinto::Span> spans;
        state = velinto::HighlightLine(
            std::string_view(text.constData() + start, static_cast<std::size_t>(end - start)), state, spans);
        for (const velinto::Span& s : spans)
            styles.replace(static_cast<std::size_t>(start) + s.begin, s.length, s.length, static_cast<char>(s.style));
        start = end;
    }
    return styles;
}

void Load(QsciScintilla& e, const QByteArray& text) {
    Send(e, Sci::SCI_CLEARALL);
    e.SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
}

void StyleAll(QsciScintilla& e) {
    Send(e, Sci::SCI_COLOURISE, 0, -1);
}

TEST(EditorHighlight, PaintsTheSchemeAndPaintsAgainWhatAnEditChanged) {
    QsciScintilla e;
    ConfigureEditor(&e);
    Load(e, ScriptText(100));
    StyleAll(e);
    ASSERT_EQ(Styles(e), Expected(e));

    const long line700 = Send(e, Sci::SCI_POSITIONFROMLINE, 700);
    e.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(line700), "x");
    StyleAll(e);
    e.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(Send(e, Sci::SCI_POSITIONFROMLINE, 14 * 20 + 13)),
                    "<!--");  // before "<p>tail
    StyleAll(e);
    EXPECT_EQ(Styles(e), Expected(e));

    // Styles wiped by someone else come back.
    Send(e, Sci::SCI_CLEARDOCUMENTSTYLE);
    StyleAll(e);
    EXPECT_EQ(Styles(e), Expected(e));
}

// A style the scheme never gives, written over the whole text behind the
// highlighter's back: the lines that lose it afterwards are the ones painted.
constexpr int kUnpainted = 127;  // styles read back as signed bytes: stay below 128

void MarkAllUnpainted(QsciScintilla& e) {
    const QSignalBlocker unseen(&e);
    Send(e, Sci::SCI_STARTSTYLING, 0);
    Send(e, Sci::SCI_SETSTYLING, static_cast<unsigned long>(Send(e, Sci::SCI_GETLENGTH)), kUnpainted);
}

std::size_t LinesPaintedSinceMark(QsciScintilla& e) {
    std::size_t painted = 0;
    const long lines = Send(e, Sci::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        const long begin = Send(e, Sci::SCI_POSITIONFROMLINE, line), end = Send(e, Sci::SCI_GETLINEENDPOSITION, line);
        bool marked = false;
        for (long p = begin; p < end; ++p)
            marked = marked || Send(e, Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(p)) == kUnpainted;
        if (begin < end && !marked) ++painted;  // an empty line tells nothing
    }
    return painted;
}

TEST(EditorHighlight, AnEditPaintsOnlyAsFarAsItChangedTheText) {
    QsciScintilla e;
    ConfigureEditor(&e);
    Load(e, ScriptText(100));
    StyleAll(e);

    // An edit that leaves its line's end state alone paints that line only.
    MarkAllUnpainted(e);
    e.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(Send(e, Sci::SCI_POSITIONFROMLINE, 700)), "x");
    StyleAll(e);
    EXPECT_EQ(LinesPaintedSinceMark(e), 1u);

    // One that opens a comment paints on until the text is back in step.
    MarkAllUnpainted(e);
    e.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(Send(e, Sci::SCI_POSITIONFROMLINE, 14 * 20 + 13)),
                    "<!--");  // before "<p>tail
    StyleAll(e);
    EXPECT_GT(LinesPaintedSinceMark(e), 1u);
    EXPECT_LT(LinesPaintedSinceMark(e), 20u);
}

TEST(EditorHighlight, EditsAndPartialPaintsEndAsHighlightingWhole) {
    QsciScintilla e;
    ConfigureEditor(&e);
    Load(e, ScriptText(20));
    const char* snippets[] = {
        "<?php", "?>", "/*", "*/", "\"", "'", "<<<EOT\n", "\nEOT;\n", "\n", "<b ", "<!--", "-->", "\n\n  $a = 1;\n"};
    std::mt19937 rng(7);
    for (int step = 0; step < 300; ++step) {
        const long length = Send(e, Sci::SCI_GETLENGTH);
        const auto at = static_cast<unsigned long>(rng() % static_cast<unsigned long>(length + 1));
        if (rng() % 3 == 0) {
            Send(e, Sci::SCI_DELETERANGE, at,
                 std::min<long>(static_cast<long>(rng() % 40), length - static_cast<long>(at)));
        } else {
            e.SendScintilla(Sci::SCI_INSERTTEXT, at, snippets[rng() % std::size(snippets)]);
        }
        if (rng() % 2 == 0) {  // paint a screenful somewhere, as scrolling does
            const long first =
                Send(e, Sci::SCI_POSITIONFROMLINE, rng() % static_cast<unsigned long>(Send(e, Sci::SCI_GETLINECOUNT)));
            Send(e, Sci::SCI_COLOURISE, static_cast<unsigned long>(first),
                 std::min(first + 1500, Send(e, Sci::SCI_GETLENGTH)));
        }
    }
    StyleAll(e);
    EXPECT_EQ(Styles(e), Expected(e));
}

TEST(EditorHighlight, TheCaretLineHasItsOwnStyles) {
    QsciScintilla e;
    ConfigureEditor(&e);
    e.resize(400, 200);
    e.show();
    Load(e, "<p>a</p>\n<?php $b ?>\n<p>c</p>");
    e.setCursorPosition(0, 1);
    e.grab();
    const auto styleAt = [&](int line, int index) {
        return static_cast<int>(
            Send(e, Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(e.positionFromLineIndex(line, index))));
    };
    const int text = static_cast<int>(velinto::Style::HtmlText);
    EXPECT_EQ(styleAt(0, 3), TSchemeLexer::StyleNumber(velinto::Style::HtmlText, true));
    EXPECT_EQ(styleAt(2, 3), text);
    e.setCursorPosition(2, 0);
    e.grab();
    EXPECT_EQ(styleAt(0, 3), text);
    EXPECT_EQ(styleAt(2, 3), TSchemeLexer::StyleNumber(velinto::Style::HtmlText, true));
    EXPECT_EQ(styleAt(1, 0), TSchemeLexer::StyleNumber(velinto::Style::Marker, false));
}

}  // namespace
