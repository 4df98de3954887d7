/*
 * Turns each line into style spans by switching between the HTML and PHP lexers at the block
 * markers, and keeps per-line end states so that edits re-highlight only as far as needed.
 * HighlightLine carries a LineState across one line. LineStates stores each line's end state
 * together with a byte flag saying whether the line's styles are current. Edited and Forget clear
 * those flags so that Update paints those lines again. Style numbers are derived from the lexers'
 * classes by offset, so the Style enum's order must match kLooks and both class enums.
 */
#include "editor/highlight_scheme.h"

#include <algorithm>
#include <cstring>

namespace velinto {
namespace {

constexpr std::uint32_t kNavy = 0x000080, kBlue = 0x0000FF, kFuchsia = 0xFF00FF, kGreen = 0x008000, kPurple = 0x8000FF,
                        kRed = 0xFF0000, kSky = 0x0080FF, kLime = 0x00FF00, kYellow = 0xFFFF00;

// name, has colour, colour, bold, italic, has background, background
constexpr StyleLook kLooks[kStyleCount] = {
    {"Default", false, 0, false, false, false, 0},
    {"Marker", false, 0, true, false, true, kYellow},
    {"PHP Comment", false, 0, false, true, false, 0},
    {"PHP Identifier", false, 0, false, false, false, 0},
    {"PHP Reserved Word", true, kNavy, true, false, false, 0},
    {"PHP Number", true, kBlue, false, false, false, 0},
    {"PHP Space", false, 0, false, false, false, 0},
    {"PHP String", true, kFuchsia, false, false, false, 0},
    {"PHP Symbol", false, 0, false, false, false, 0},
    {"PHP Variable", true, kGreen, false, false, false, 0},
    {"HTML Comment", false, 0, false, false, false, 0},
    {"HTML Identifier", false, 0, true, false, false, 0},
    {"HTML Reserved Word", true, kPurple, true, false, false, 0},
    {"HTML Space", false, 0, false, false, false, 0},
    {"HTML Symbol", false, 0, true, false, false, 0},
    {"HTML Text", false, 0, false, false, false, 0},
    {"HTML Unknown Word", true, kRed, true, false, false, 0},
    {"HTML Value", true, kSky, false, false, false, 0},
    {"HTML Escape Ampersand", true, kLime, true, false, false, 0},
};

// Merges with the previous span only when the styles match and the spans touch. Runs from separate
// lexer calls thus become one span. Zero-length runs are dropped.
void Append(std::vector<Span>& out, std::size_t begin, std::size_t length, Style style) {
    if (length == 0) return;
    if (!out.empty() && out.back().style == style && out.back().begin + out.back().length == begin) {
        out.back().length += length;
    } else {
        out.push_back({begin, length, style});
    }
}

// Scratch token buffers, reused from line to line.
thread_local std::vector<PhpToken> phpTokens;
thread_local std::vector<HtmlToken> htmlTokens;

// Lexer offsets are relative to the piece, so `from` is added back: a token at 3 in a piece
// starting at 10 becomes a span at 13.
void Html(std::string_view line, std::size_t from, std::size_t to, HtmlState& state, std::vector<Span>& out) {
    htmlTokens.clear();
    LexHtml(line.substr(from, to - from), state, htmlTokens);
    for (const HtmlToken& t : htmlTokens) Append(out, from + t.begin, t.length, StyleOf(t.cls));
}

void Php(std::string_view line, std::size_t from, std::size_t to, bool endsLine, PhpState& state,
         std::vector<Span>& out) {
    phpTokens.clear();
    // `endsLine` is true only when no "?>" follows in this line.
    LexPhp(line.substr(from, to - from), endsLine, state, phpTokens);
    for (const PhpToken& t : phpTokens) Append(out, from + t.begin, t.length, StyleOf(t.cls));
}

}  // namespace

// The default state: outside PHP with fresh HTML state. StartOf(0) returns it.
const LineState LineStates::kInitial{};

// Relies on PhpClass values following Style::PhpComment in order, so a class with value 0 maps to
// PhpComment.
Style StyleOf(PhpClass cls) {
    return static_cast<Style>(static_cast<int>(Style::PhpComment) + static_cast<int>(cls));
}
Style StyleOf(HtmlClass cls) {
    return static_cast<Style>(static_cast<int>(Style::HtmlComment) + static_cast<int>(cls));
}

const StyleLook& LookOf(Style style) {
    return kLooks[static_cast<int>(style)];
}

LineState HighlightLine(std::string_view line, const LineState& start, std::vector<Span>& out) {
    // The "\n" is stripped first, then the "\r", so both "\r\n" and a lone trailing "\r" are left
    // unstyled.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    LineState state = start;
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (!state.inPhp) {
            // "<?" opens a block even when no "php" follows it.
            const std::size_t marker = line.find("<?", pos);
            if (marker == std::string_view::npos) {
                Html(line, pos, line.size(), state.html, out);
                break;
            }
            Html(line, pos, marker, state.html, out);
            std::size_t end = marker + 2;
            while (line.substr(end, 3) == "php") end += 3;
            Append(out, marker, end - marker, Style::Marker);
            state.inPhp = true;
            // state.html is left untouched so that HTML lexing resumes after "?>".
            state.php = PhpState{};
            pos = end;
        } else {
            const std::size_t marker = line.find("?>", pos);
            if (marker == std::string_view::npos) {
                Php(line, pos, line.size(), true, state.php, out);
                break;
            }
            Php(line, pos, marker, false, state.php, out);
            Append(out, marker, 2, Style::Marker);
            state.inPhp = false;
            // Clearing the PHP state outside blocks keeps end-state comparisons in Update from
            // differing over stale PHP state.
            state.php = PhpState{};
            pos = marker + 2;
        }
    }
    return state;
}

void LineStates::Reset(std::size_t lineCount) {
    // At least one entry is kept, so `size - 1` in Edited and `n - 1` in Update never wrap around.
    lineCount = std::max<std::size_t>(lineCount, 1);
    ends_.assign(lineCount, LineState{});
    good_.assign(lineCount, 0);
}

void LineStates::Edited(std::size_t line, std::ptrdiff_t linesAdded) {
    // An out-of-range line is clamped to the last line.
    if (line >= ends_.size()) line = ends_.size() - 1;
    if (linesAdded > 0) {
        // The new lines end, for now, where the split line ended, so the line
        // after them still starts in the state it was highlighted from.
        const auto at = static_cast<std::ptrdiff_t>(line) + 1;
        ends_.insert(ends_.begin() + at, static_cast<std::size_t>(linesAdded), ends_[line]);
        good_.insert(good_.begin() + at, static_cast<std::size_t>(linesAdded), 0);
    } else if (linesAdded < 0) {
        // The joined line ends where the last removed line ended.
        const std::size_t removed =
            std::min<std::size_t>(static_cast<std::size_t>(-linesAdded), ends_.size() - 1 - line);
        ends_[line] = std::move(ends_[line + removed]);
        const auto from = static_cast<std::ptrdiff_t>(line) + 1, to = from + static_cast<std::ptrdiff_t>(removed);
        ends_.erase(ends_.begin() + from, ends_.begin() + to);
        good_.erase(good_.begin() + from, good_.begin() + to);
    }
    // The edited line itself always needs highlighting again.
    good_[line] = 0;
}

void LineStates::Forget(std::size_t first, std::size_t last) {
    if (first >= good_.size()) return;
    // `last` is clamped to the last line; a `first` beyond the end does nothing.
    last = std::min(last, good_.size() - 1);
    std::fill(good_.begin() + static_cast<std::ptrdiff_t>(first), good_.begin() + static_cast<std::ptrdiff_t>(last) + 1,
              0);
}

std::size_t LineStates::FirstNotHighlighted(std::size_t from) const {
    if (from >= good_.size()) return good_.size();
    // memchr finds the first zero flag, that is, the first line not highlighted, at or after
    // `from`. When every such line is highlighted, the result is the line count.
    const void* hit = std::memchr(good_.data() + from, 0, good_.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - good_.data()) : good_.size();
}

}  // namespace velinto
