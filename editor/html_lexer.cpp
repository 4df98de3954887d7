/*
 * Splits a piece of HTML into classed tokens, taking the scanner mode from the caller's HtmlState
 * and leaving it there. A tag, comment, quoted value or script/style body can therefore run over
 * several pieces. Run dispatches on the mode. Each handler either moves i_ forward through Emit or
 * changes the mode, and the tokens follow one another through the whole piece. Element names are
 * looked up in a sorted table with a case-insensitive binary search.
 */
#include "editor/html_lexer.h"

#include <algorithm>
#include <iterator>

#include "editor/ascii_case.h"

namespace velinto {
namespace {

using Mode = HtmlState::Mode;
using Raw = HtmlState::Raw;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Names may hold letters, digits, '-', '_', ':' and '.', so "h1", "my-el" and "svg:rect" are each
// one name.
bool IsNameChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == ':' || c == '.';
}

// The elements of HTML 5 and the older ones still met in pages. Sorted.
constexpr std::string_view kElements[] = {
    "a",       "abbr",     "acronym",  "address", "applet",   "area",       "article",  "aside",      "audio",
    "b",       "base",     "basefont", "bdi",     "bdo",      "big",        "blink",    "blockquote", "body",
    "br",      "button",   "canvas",   "caption", "center",   "cite",       "code",     "col",        "colgroup",
    "data",    "datalist", "dd",       "del",     "details",  "dfn",        "dialog",   "dir",        "div",
    "dl",      "dt",       "em",       "embed",   "fieldset", "figcaption", "figure",   "font",       "footer",
    "form",    "frame",    "frameset", "h1",      "h2",       "h3",         "h4",       "h5",         "h6",
    "head",    "header",   "hgroup",   "hr",      "html",     "i",          "iframe",   "img",        "input",
    "ins",     "kbd",      "label",    "legend",  "li",       "link",       "main",     "map",        "mark",
    "marquee", "menu",     "meta",     "meter",   "nav",      "nobr",       "noframes", "noscript",   "object",
    "ol",      "optgroup", "option",   "output",  "p",        "param",      "picture",  "pre",        "progress",
    "q",       "rp",       "rt",       "ruby",    "s",        "samp",       "script",   "search",     "section",
    "select",  "slot",     "small",    "source",  "span",     "strike",     "strong",   "style",      "sub",
    "summary", "sup",      "svg",      "table",   "tbody",    "td",         "template", "textarea",   "tfoot",
    "th",      "thead",    "time",     "title",   "tr",       "track",      "tt",       "u",          "ul",
    "var",     "video",    "wbr",
};
// Guards the binary search in IsHtmlElementName: an entry added out of order stops the build.
static_assert(std::is_sorted(std::begin(kElements), std::end(kElements)));

class Lexer {
public:
    // The state is held by reference, so mode changes made during lexing carry over to the next
    // piece.
    Lexer(std::string_view text, HtmlState& state, std::vector<HtmlToken>& out) : s_(text), st_(state), out_(out) {}

    void Run() {
        while (i_ < s_.size()) {
            switch (st_.mode) {
                case Mode::Text:
                    st_.raw == Raw::None ? Text() : RawText();
                    break;
                case Mode::Comment:
                    Comment();
                    break;
                case Mode::Tag:
                    Tag();
                    break;
                case Mode::ValueNext:
                    ValueNext();
                    break;
                case Mode::DoubleValue:
                    QuotedValue('"');
                    break;
                case Mode::SingleValue:
                    QuotedValue('\'');
                    break;
            }
        }
    }

private:
    // Returns '\0' past the end, so look-ahead needs no separate bounds checks.
    char At(std::size_t k) const { return k < s_.size() ? s_[k] : '\0'; }
    // An empty token is not stored, but i_ still moves to `end`.
    void Emit(std::size_t end, HtmlClass cls) {
        if (end > i_) out_.push_back({i_, end - i_, cls});
        i_ = end;
    }
    std::size_t BlanksEnd(std::size_t k) const {
        while (k < s_.size() && IsBlank(s_[k])) ++k;
        return k;
    }

    void Text() {
        const char c = s_[i_];
        if (c == '<') {
            if (s_.substr(i_, 4) == "<!--") {
                st_.mode = Mode::Comment;
                Emit(i_ + 4, HtmlClass::Comment);
                return;
            }
            // "<!DOCTYPE" in any case gets the reserved-word style and other "<!X..." declarations
            // get unknown-word. Both are then lexed as a tag.
            if (At(i_ + 1) == '!' && IsLetter(At(i_ + 2))) {
                Emit(i_ + 2, HtmlClass::Symbol);
                const std::size_t e = NameEnd(i_);
                Emit(e,
                     EqualsNoCase(s_.substr(i_, e - i_), "doctype") ? HtmlClass::ReservedWord : HtmlClass::UnknownWord);
                st_ = {Mode::Tag, Raw::None};
                return;
            }
            // "</div" gives "</" as a symbol and "div" as a reserved word. A "<" not followed by a
            // letter, as in "a < b", falls through to plain text.
            const bool closing = At(i_ + 1) == '/';
            const std::size_t nameStart = i_ + (closing ? 2 : 1);
            if (IsLetter(At(nameStart))) {
                Emit(nameStart, HtmlClass::Symbol);
                const std::size_t e = NameEnd(i_);
                const std::string_view name = s_.substr(i_, e - i_);
                Emit(e, IsHtmlElementName(name) ? HtmlClass::ReservedWord : HtmlClass::UnknownWord);
                Raw raw = Raw::None;
                // Only an opening script or style tag sets raw mode, so the body after its ">"
                // becomes raw text.
                if (!closing)
                    raw = EqualsNoCase(name, "script")  ? Raw::Script
                          : EqualsNoCase(name, "style") ? Raw::Style
                                                        : Raw::None;
                st_ = {Mode::Tag, raw};
                return;
            }
        }
        if (c == '&') {
            if (const std::size_t e = ReferenceEnd(i_); e != i_) {
                Emit(e, HtmlClass::EscapeAmpersand);
                return;
            }
        }
        // Plain text up to the next character that may start something else.
        std::size_t e = i_ + 1;
        while (e < s_.size() && s_[e] != '<' && s_[e] != '&') ++e;
        Emit(e, HtmlClass::Text);
    }

    // Inside <script> or <style>: text up to the element's end tag.
    void RawText() {
        // The search for the end tag is case-insensitive, so "</SCRIPT" also ends the body. When
        // the end tag is not found in this piece, the rest is text and raw mode continues into the
        // next piece.
        const std::string_view end = st_.raw == Raw::Script ? "</script" : "</style";
        std::size_t k = i_;
        for (; k + end.size() <= s_.size(); ++k) {
            if (s_[k] == '<' && EqualsNoCase(s_.substr(k, end.size()), end)) break;
        }
        if (k + end.size() > s_.size()) {
            Emit(s_.size(), HtmlClass::Text);
            return;
        }
        Emit(k, HtmlClass::Text);
        // i_ stays on the "<" so that Text lexes the end tag as a closing tag.
        st_.raw = Raw::None;  // Text() takes the end tag
    }

    void Comment() {
        // A comment may span pieces; only "-->" ends it.
        const std::size_t close = s_.find("-->", i_);
        if (close == std::string_view::npos) {
            Emit(s_.size(), HtmlClass::Comment);
        } else {
            Emit(close + 3, HtmlClass::Comment);
            st_.mode = Mode::Text;
        }
    }

    void Tag() {
        const char c = s_[i_];
        if (IsBlank(c)) {
            Emit(BlanksEnd(i_), HtmlClass::Space);
        } else if (c == '>') {
            Emit(i_ + 1, HtmlClass::Symbol);
            st_.mode = Mode::Text;  // raw content starts here when the tag opened one
        } else if (c == '/' && At(i_ + 1) == '>') {
            Emit(i_ + 2, HtmlClass::Symbol);
            // "/>" also drops raw mode, so "<script/>" opens no raw body.
            st_ = {Mode::Text, Raw::None};
        } else if (c == '=') {
            Emit(i_ + 1, HtmlClass::Symbol);
            st_.mode = Mode::ValueNext;
        } else if (c == '"' || c == '\'') {  // a value without a name
            st_.mode = c == '"' ? Mode::DoubleValue : Mode::SingleValue;
            Emit(i_ + 1, HtmlClass::Value);
        } else if (c == '/' || c == '<') {
            Emit(i_ + 1, HtmlClass::Symbol);
        } else {
            // An attribute name runs up to a blank or any tag delimiter.
            std::size_t e = i_ + 1;
            while (e < s_.size() && !IsBlank(s_[e]) && s_[e] != '>' && s_[e] != '/' && s_[e] != '=' && s_[e] != '"' &&
                   s_[e] != '\'' && s_[e] != '<')
                ++e;
            Emit(e, HtmlClass::Identifier);
        }
    }

    void ValueNext() {
        const char c = s_[i_];
        if (IsBlank(c)) {
            Emit(BlanksEnd(i_), HtmlClass::Space);
        } else if (c == '"' || c == '\'') {
            st_.mode = c == '"' ? Mode::DoubleValue : Mode::SingleValue;
            Emit(i_ + 1, HtmlClass::Value);
        } else if (c == '>') {
            // "=>" gives no value; Tag then closes the tag.
            st_.mode = Mode::Tag;  // Tag() takes the ">"
        } else {
            // An unquoted value runs to a blank or '>', so in "a=b/>" the value is "b/".
            std::size_t e = i_;
            while (e < s_.size() && !IsBlank(s_[e]) && s_[e] != '>') ++e;
            Emit(e, HtmlClass::Value);
            st_.mode = Mode::Tag;
        }
    }

    // Inside a quoted value: up to and including the closing quote, with
    // character references marked.
    void QuotedValue(char quote) {
        std::size_t e = i_;
        // The other quote kind stays inside the value. A piece ending before the closing quote
        // keeps the mode, so the value continues in the next piece.
        while (e < s_.size()) {
            if (s_[e] == quote) {
                Emit(e + 1, HtmlClass::Value);
                st_.mode = Mode::Tag;
                return;
            }
            if (s_[e] == '&') {
                if (const std::size_t r = ReferenceEnd(e); r != e) {
                    Emit(e, HtmlClass::Value);
                    Emit(r, HtmlClass::EscapeAmpersand);
                    e = r;
                    continue;
                }
            }
            ++e;
        }
        Emit(s_.size(), HtmlClass::Value);
    }

    std::size_t NameEnd(std::size_t k) const {
        while (k < s_.size() && IsNameChar(s_[k])) ++k;
        return k;
    }

    // The end of a character reference starting at `k` ("&name;", "&#123;",
    // "&#x7B;"), or `k` when there is none.
    std::size_t ReferenceEnd(std::size_t k) const {
        // "&amp;" ends at k+5 and "&#x7B;" at k+6. "&#;" and "&amp" without ';' return k, so the
        // '&' is treated as text.
        std::size_t e = k + 1;
        if (At(e) == '#') {
            ++e;
            const bool hex = At(e) == 'x' || At(e) == 'X';
            if (hex) ++e;
            const std::size_t digits = e;
            while (hex ? IsHexDigit(At(e)) : IsDigit(At(e))) ++e;
            if (e == digits) return k;
        } else {
            if (!IsLetter(At(e))) return k;
            while (IsLetter(At(e)) || IsDigit(At(e))) ++e;
        }
        return At(e) == ';' ? e + 1 : k;
    }

    std::string_view s_;
    HtmlState& st_;
    std::vector<HtmlToken>& out_;
    std::size_t i_ = 0;
};

}  // namespace

bool IsHtmlElementName(std::string_view name) {
    // Longer names cannot be in the table and would not fit the 12-byte buffer.
    if (name.size() > 12) return false;
    char lower[12];
    // Lowercasing lets "DIV" and "Div" match "div".
    for (std::size_t k = 0; k < name.size(); ++k) lower[k] = AsciiLower(name[k]);
    return std::binary_search(std::begin(kElements), std::end(kElements), std::string_view(lower, name.size()));
}

void LexHtml(std::string_view piece, HtmlState& state, std::vector<HtmlToken>& out) {
    // The Lexer is temporary; everything that must outlast the piece lives in `state`.
    Lexer(piece, state, out).Run();
}

}  // namespace velinto
