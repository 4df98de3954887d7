// The PHP highlighter: splits PHP code into token classes, one piece of a
// line at a time. A piece is the PHP text between the block markers of one
// line, so it never holds a line break nor "?>".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velinto {

enum class PhpClass : std::uint8_t {
    Comment,
    Identifier,
    ReservedWord,
    Number,
    Space,
    String,
    Symbol,
    Variable,
};

struct PhpToken {
    std::size_t begin = 0;
    std::size_t length = 0;
    PhpClass cls = PhpClass::Space;
    bool operator==(const PhpToken&) const = default;
};

// Where the PHP highlighter stands between two pieces: inside a construct
// that runs on over line ends, or in plain code.
struct PhpState {
    enum class Mode : std::uint8_t {
        Code,
        BlockComment,  // /* ... */
        SingleQuoted,  // '...'
        DoubleQuoted,  // "..."
        Backtick,      // `...`
        Heredoc,       // <<<LABEL or <<<"LABEL"
        Nowdoc,        // <<<'LABEL'
    };
    Mode mode = Mode::Code;
    std::string label;  // the closing label of a heredoc or nowdoc
    bool operator==(const PhpState&) const = default;
};

// Appends the tokens of `piece` to `out` (offsets relative to the piece) and
// advances `state`. `endsLine` tells whether the piece runs to the end of its
// line: a heredoc opener counts only there. A piece that starts inside a
// heredoc or nowdoc starts at the beginning of a line.
void LexPhp(std::string_view piece, bool endsLine, PhpState& state, std::vector<PhpToken>& out);

bool IsPhpReservedWord(std::string_view word);

}  // namespace velinto
