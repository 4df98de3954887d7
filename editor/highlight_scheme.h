// The highlighting scheme of the script editor: PHP blocks inside HTML.
//
// A line is split by the block markers: outside a block the first "<?"
// (followed by "php" any number of times, matched case-sensitively) starts a
// block; inside, the first "?>" ends it, whatever PHP construct it sits in.
// Text outside goes to the HTML highlighter, text inside to the PHP
// highlighter, markers get the marker style. The HTML highlighter's state is
// put aside at each start marker and resumed at the end marker; the PHP
// highlighter starts afresh in every block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/html_lexer.h"
#include "editor/php_lexer.h"

namespace velinto {

// Style numbers, as the editor control uses them.
enum class Style : std::uint8_t {
    Default,  // line breaks, text not highlighted
    Marker,
    PhpComment,
    PhpIdentifier,
    PhpReservedWord,
    PhpNumber,
    PhpSpace,
    PhpString,
    PhpSymbol,
    PhpVariable,
    HtmlComment,
    HtmlIdentifier,
    HtmlReservedWord,
    HtmlSpace,
    HtmlSymbol,
    HtmlText,
    HtmlUnknownWord,
    HtmlValue,
    HtmlEscapeAmpersand,
};
inline constexpr int kStyleCount = 19;

Style StyleOf(PhpClass cls);
Style StyleOf(HtmlClass cls);

// How a style looks. A style without a colour of its own takes the text
// colour of the editor (navy on the current line).
struct StyleLook {
    const char* name;
    bool hasColour;
    std::uint32_t colour;  // 0xRRGGBB
    bool bold;
    bool italic;
    bool hasBackground;
    std::uint32_t background;  // 0xRRGGBB
};
const StyleLook& LookOf(Style style);

// A run of bytes of one style, offsets relative to the line.
struct Span {
    std::size_t begin = 0;
    std::size_t length = 0;
    Style style = Style::Default;
    bool operator==(const Span&) const = default;
};

// The scheme's state at a line end: everything the next line depends on.
struct LineState {
    bool inPhp = false;
    HtmlState html;  // while in PHP: the state put aside at the start marker
    PhpState php;    // meaningful only while in PHP
    bool operator==(const LineState&) const = default;
};

// Highlights one line starting in `start`; appends to `out` spans covering
// the line without its line break ("\n", "\r\n" or "\r" at the end are not
// covered), neighbours of the same style merged. Returns the end state.
LineState HighlightLine(std::string_view line, const LineState& start, std::vector<Span>& out);

// The end states of a document's lines, kept in step with edits, and which
// lines still carry styles made from their present start state. Lets an edit
// re-highlight from the edited line on and stop as soon as a line ends in
// the state it ended in before.
class LineStates {
public:
    explicit LineStates(std::size_t lineCount = 1) { Reset(lineCount); }

    // New text: no line is highlighted.
    void Reset(std::size_t lineCount);
    // An edit that began in `line` and added `linesAdded` line breaks (fewer
    // than zero when it removed some): the lines it touched need highlighting.
    void Edited(std::size_t line, std::ptrdiff_t linesAdded);
    // Styles of `line` (and some other lines) are gone.
    void Forget(std::size_t first, std::size_t last);

    std::size_t LineCount() const { return ends_.size(); }
    bool IsHighlighted(std::size_t line) const { return line < good_.size() && good_[line] != 0; }
    const LineState& StartOf(std::size_t line) const { return line == 0 ? kInitial : ends_[line - 1]; }
    const LineState& EndOf(std::size_t line) const { return ends_[line]; }

    // Highlights lines `first` to `last` (inclusive) as far as needed: a line
    // that is highlighted and starts in the state it was highlighted from is
    // skipped. `paint(line, start)` highlights one line and returns its end
    // state. Returns the first line from which on highlighting is needed
    // again (LineCount() when none).
    template <class Paint>
    std::size_t Update(std::size_t first, std::size_t last, Paint&& paint) {
        const std::size_t n = ends_.size();
        if (last >= n) last = n - 1;
        bool changed = false;  // the running state differs from the stored one
        std::size_t line = first;
        for (; line <= last; ++line) {
            if (!changed && good_[line]) continue;
            LineState end = paint(line, StartOf(line));
            changed = !(end == ends_[line]);
            ends_[line] = std::move(end);
            good_[line] = 1;
        }
        if (line >= n) return n;
        if (changed) {  // the next line was highlighted from another state
            good_[line] = 0;
            return line;
        }
        return FirstNotHighlighted(line);
    }

    // Highlights one line again whatever its state, for instance to draw it
    // differently. The line must be highlighted.
    template <class Paint>
    void Repaint(std::size_t line, Paint&& paint) {
        LineState end = paint(line, StartOf(line));
        if (!(end == ends_[line]) && line + 1 < ends_.size()) good_[line + 1] = 0;
        ends_[line] = std::move(end);
    }

private:
    std::size_t FirstNotHighlighted(std::size_t from) const;

    static const LineState kInitial;
    std::vector<LineState> ends_;
    std::vector<std::uint8_t> good_;
};

}  // namespace velinto
