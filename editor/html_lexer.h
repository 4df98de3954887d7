// The HTML highlighter: splits the text outside PHP blocks into token
// classes, one piece of a line at a time (a piece holds no line break).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velinto {

enum class HtmlClass : std::uint8_t {
    Comment,
    Identifier,       // attribute names, words inside <!...> declarations
    ReservedWord,     // names of HTML elements, DOCTYPE
    Space,            // blanks inside tags
    Symbol,           // < </ <! > /> =
    Text,             // content between tags
    UnknownWord,      // tag names that are no HTML element
    Value,            // attribute values, quoted or not
    EscapeAmpersand,  // character references: &amp; &#169; &#xA9;
};

struct HtmlToken {
    std::size_t begin = 0;
    std::size_t length = 0;
    HtmlClass cls = HtmlClass::Text;
    bool operator==(const HtmlToken&) const = default;
};

// Where the HTML highlighter stands between two pieces.
struct HtmlState {
    enum class Mode : std::uint8_t {
        Text,         // content
        Comment,      // <!-- ... -->
        Tag,          // inside a tag, after its name
        ValueNext,    // after "=" in a tag
        DoubleValue,  // inside "..." in a tag
        SingleValue,  // inside '...' in a tag
    };
    // The content of <script> and <style> is text up to its end tag.
    enum class Raw : std::uint8_t { None, Script, Style };
    Mode mode = Mode::Text;
    Raw raw = Raw::None;  // in a tag: the raw element it opens; in text: the one we are in
    bool operator==(const HtmlState&) const = default;
};

// Appends the tokens of `piece` to `out` (offsets relative to the piece) and
// advances `state`.
void LexHtml(std::string_view piece, HtmlState& state, std::vector<HtmlToken>& out);

bool IsHtmlElementName(std::string_view name);

}  // namespace velinto
