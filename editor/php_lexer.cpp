/*
 * Splits one piece of a PHP line into tokens of space, comment, string, variable, number, reserved
 * word, identifier or symbol, and appends them to the caller's vector with offsets relative to the
 * piece. A Lexer object lives for a single piece. Run dispatches on the mode of the shared
 * PhpState, and each handler advances the cursor i_ through Emit. Handlers that open or close a
 * construct spanning lines (block comment, quoted string, heredoc) change that mode, so the next
 * piece resumes inside the construct. Reserved words are found by a case-insensitive binary search
 * in a sorted table.
 */
#include "editor/php_lexer.h"

#include <algorithm>
#include <iterator>

#include "editor/ascii_case.h"
#include "editor/php_names.h"

namespace velinto {
namespace {

using Mode = PhpState::Mode;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Keywords and the words a reader takes for them: the language's reserved
// words, the type names of declarations, true/false/null and the magic
// constants. Kept sorted for the binary search.
constexpr std::string_view kReserved[] = {
    "__class__",
    "__dir__",
    "__file__",
    "__function__",
    "__halt_compiler",
    "__line__",
    "__method__",
    "__namespace__",
    "__trait__",
    "abstract",
    "and",
    "array",
    "as",
    "bool",
    "break",
    "callable",
    "case",
    "catch",
    "class",
    "clone",
    "const",
    "continue",
    "declare",
    "default",
    "die",
    "do",
    "echo",
    "else",
    "elseif",
    "empty",
    "enddeclare",
    "endfor",
    "endforeach",
    "endif",
    "endswitch",
    "endwhile",
    "enum",
    "eval",
    "exit",
    "extends",
    "false",
    "final",
    "finally",
    "float",
    "fn",
    "for",
    "foreach",
    "function",
    "global",
    "goto",
    "if",
    "implements",
    "include",
    "include_once",
    "instanceof",
    "insteadof",
    "int",
    "interface",
    "isset",
    "iterable",
    "list",
    "match",
    "mixed",
    "namespace",
    "never",
    "new",
    "null",
    "object",
    "or",
    "parent",
    "print",
    "private",
    "protected",
    "public",
    "readonly",
    "require",
    "require_once",
    "return",
    "self",
    "static",
    "string",
    "switch",
    "throw",
    "trait",
    "true",
    "try",
    "unset",
    "use",
    "var",
    "void",
    "while",
    "xor",
    "yield",
};
// Keeps a word added out of order from silently breaking the binary search in IsPhpReservedWord.
static_assert(std::is_sorted(std::begin(kReserved), std::end(kReserved)));

class Lexer {
public:
    Lexer(std::string_view text, bool endsLine, PhpState& state, std::vector<PhpToken>& out)
        : s_(text), endsLine_(endsLine), state_(state), out_(out) {}

    void Run() {
        // A piece inside a heredoc or nowdoc starts a line, the only place its closing label can
        // stand, so it is checked before any other rule.
        if (state_.mode == Mode::Heredoc || state_.mode == Mode::Nowdoc) HeredocLine();
        while (i_ < s_.size()) {
            switch (state_.mode) {
                case Mode::Code:
                    Code();
                    break;
                case Mode::BlockComment:
                    BlockComment();
                    break;
                case Mode::SingleQuoted:
                    Quoted('\'');
                    break;
                case Mode::DoubleQuoted:
                    Quoted('"');
                    break;
                case Mode::Backtick:
                    Quoted('`');
                    break;
                // HeredocLine either consumes the whole piece or finds the label and switches to
                // Code, so this case only completes the switch.
                case Mode::Heredoc:
                case Mode::Nowdoc:
                    Emit(s_.size(), PhpClass::String);
                    break;  // not reached
            }
        }
    }

private:
    char At(std::size_t k) const { return k < s_.size() ? s_[k] : '\0'; }
    // Tokens are made only here. Each begins at the cursor, so they come out in order with no
    // gaps. An empty range is dropped, so handlers may pass an end equal to the cursor.
    void Emit(std::size_t end, PhpClass cls) {
        if (end > i_) out_.push_back({i_, end - i_, cls});
        i_ = end;
    }

    void Code() {
        const char c = s_[i_];
        if (IsBlank(c)) {
            std::size_t e = i_;
            while (e < s_.size() && IsBlank(s_[e])) ++e;
            Emit(e, PhpClass::Space);
            return;
        }
        // Only the "#[" becomes a symbol; the rest of the attribute is lexed as ordinary code on
        // the following calls.
        if (c == '#' && At(i_ + 1) == '[') {  // an attribute, not a comment
            Symbol(i_ + 2);
            return;
        }
        // A line comment runs to the end of the piece; because a piece never holds "?>", it cannot
        // swallow a closing tag.
        if (c == '#' || (c == '/' && At(i_ + 1) == '/')) {
            Emit(s_.size(), PhpClass::Comment);
            return;
        }
        if (c == '/' && At(i_ + 1) == '*') {
            const std::size_t close = s_.find("*/", i_ + 2);
            if (close == std::string_view::npos) {
                Emit(s_.size(), PhpClass::Comment);
                state_.mode = Mode::BlockComment;
            } else {
                Emit(close + 2, PhpClass::Comment);
            }
            return;
        }
        if (c == '\'' || c == '"' || c == '`') {
            // The opening quote is emitted on its own and Quoted continues from the next byte; if
            // no closing quote follows, the mode stays set for the next piece.
            state_.mode = c == '\'' ? Mode::SingleQuoted : c == '"' ? Mode::DoubleQuoted : Mode::Backtick;
            Emit(i_ + 1, PhpClass::String);
            Quoted(c);
            return;
        }
        // When HeredocOpener refuses, nothing is emitted and the "<" falls through to the rules
        // below, ending as a one-byte symbol.
        if (c == '<' && s_.substr(i_, 3) == "<<<" && HeredocOpener()) return;
        // "$$name" is one Variable token; a "$" run followed by no name falls through and ends as
        // a one-byte symbol.
        if (c == '$' && (IsNameStart(At(i_ + 1)) || At(i_ + 1) == '$')) {
            std::size_t e = i_;
            while (At(e) == '$') ++e;
            if (IsNameStart(At(e))) {
                while (IsNameChar(At(e))) ++e;
                Emit(e, PhpClass::Variable);
                afterArrow_ = false;
                return;
            }
        }
        // ".5" starts a number, while a point before anything else is a symbol, such as string
        // concatenation.
        if (IsDigit(c) || (c == '.' && IsDigit(At(i_ + 1)))) {
            Emit(NumberEnd(), PhpClass::Number);
            afterArrow_ = false;
            return;
        }
        if (IsNameStart(c)) {
            std::size_t e = i_;
            while (IsNameChar(At(e))) ++e;
            // After -> a name is a property or method, whatever it spells.
            const bool reserved = !afterArrow_ && IsPhpReservedWord(s_.substr(i_, e - i_));
            Emit(e, reserved ? PhpClass::ReservedWord : PhpClass::Identifier);
            afterArrow_ = false;
            return;
        }
        if (c == '-' && At(i_ + 1) == '>') {
            Symbol(i_ + 2);
            afterArrow_ = true;
            return;
        }
        // "?->" is handled like "->", so the name after it is an identifier too.
        if (c == '?' && At(i_ + 1) == '-' && At(i_ + 2) == '>') {
            Symbol(i_ + 3);
            afterArrow_ = true;
            return;
        }
        Symbol(i_ + 1);
    }

    void Symbol(std::size_t end) {
        Emit(end, PhpClass::Symbol);
        afterArrow_ = false;
    }

    // The end of a number of any PHP form: 0x1F, 0b101, 0o17, 017, 1_000,
    // 1.5, .5, 1., 1e10, 2.5E-3.
    std::size_t NumberEnd() const {
        std::size_t e = i_;
        // An underscore counts only between two digits of the current kind: "1_000" is one run,
        // "1__0" stops at the first underscore and "1_" stops before it.
        auto digits = [&](auto isDigit) {
            while (isDigit(At(e)) || (At(e) == '_' && e > i_ && isDigit(At(e - 1)) && isDigit(At(e + 1)))) ++e;
        };
        const char p = AsciiLower(At(i_ + 1));
        if (At(i_) == '0' && (p == 'x' || p == 'b' || p == 'o')) {
            const bool hex = p == 'x', bin = p == 'b';
            auto isDigit = [&](char d) {
                return hex ? IsHexDigit(d) : bin ? (d == '0' || d == '1') : (d >= '0' && d <= '7');
            };
            if (isDigit(At(i_ + 2))) {
                e = i_ + 2;
                digits(isDigit);
                return e;
            }
            // "0x" without a valid digit after it makes only the "0" a number: "0xz" lexes as
            // Number "0" and then Identifier "xz".
            return i_ + 1;  // a lone 0 followed by a name
        }
        digits(IsDigit);
        if (At(e) == '.' && At(e + 1) != '.') {  // "1..2" holds no "1."
            ++e;
            digits(IsDigit);
        }
        // An exponent is taken only when a digit follows the e and its optional sign, so "1e" is
        // Number "1" followed by Identifier "e".
        if (AsciiLower(At(e)) == 'e') {
            std::size_t x = e + 1;
            if (At(x) == '+' || At(x) == '-') ++x;
            if (IsDigit(At(x))) {
                e = x;
                digits(IsDigit);
            }
        }
        return e;
    }

    void BlockComment() {
        const std::size_t close = s_.find("*/", i_);
        if (close == std::string_view::npos) {
            Emit(s_.size(), PhpClass::Comment);
        } else {
            Emit(close + 2, PhpClass::Comment);
            state_.mode = Mode::Code;
        }
    }

    // String body up to and including the closing quote; "$name" inside
    // double quotes and backticks is a variable.
    void Quoted(char quote) {
        const bool interpolate = quote != '\'';
        std::size_t e = i_;
        while (e < s_.size()) {
            const char c = s_[e];
            // A backslash skips the byte after it, so an escaped quote never closes the string; a
            // backslash at the end of the piece only ends the loop.
            if (c == '\\') {
                e += 2;
            } else if (c == quote) {
                Emit(e + 1, PhpClass::String);
                state_.mode = Mode::Code;
                return;
            } else if (interpolate && c == '$' && IsNameStart(At(e + 1))) {
                Emit(e, PhpClass::String);
                ++e;
                while (IsNameChar(At(e))) ++e;
                Emit(e, PhpClass::Variable);
            } else {
                ++e;
            }
        }
        // No closing quote: the rest of the piece is string and the mode set by the caller stays,
        // so the string goes on in the next piece.
        Emit(s_.size(), PhpClass::String);
    }

    // "<<<LABEL", "<<<"LABEL"" or "<<<'LABEL'" as the last thing on the line.
    bool HeredocOpener() {
        // The body starts on the next line, so an opener counts only in a piece that reaches its
        // line end; otherwise "<<<" lexes as symbols.
        if (!endsLine_) return false;
        std::size_t e = i_ + 3;
        while (At(e) == ' ' || At(e) == '\t') ++e;
        const char q = At(e);
        if (q == '\'' || q == '"') ++e;
        if (!IsNameStart(At(e))) return false;
        const std::size_t nameStart = e;
        while (IsNameChar(At(e))) ++e;
        const std::string_view label = s_.substr(nameStart, e - nameStart);
        if (q == '\'' || q == '"') {
            if (At(e) != q) return false;
            ++e;
        }
        std::size_t rest = e;
        while (rest < s_.size() && (s_[rest] == '\r' || s_[rest] == '\n')) ++rest;
        // Only line-break bytes may follow the label; anything else means this is not an opener
        // and nothing has been emitted yet.
        if (rest != s_.size()) return false;
        Emit(e, PhpClass::String);
        // A double-quoted label makes a heredoc just as a bare one does; single quotes make a
        // nowdoc, whose body has no variables.
        state_.mode = q == '\'' ? Mode::Nowdoc : Mode::Heredoc;
        state_.label.assign(label);
        return true;
    }

    // A line inside a heredoc or nowdoc: either the closing label (blanks may
    // come first) or a line of the body.
    void HeredocLine() {
        std::size_t e = 0;
        while (At(e) == ' ' || At(e) == '\t') ++e;
        const std::string_view label = state_.label;
        // The label must not be followed by a name byte, so "EOT" does not close on "EOTX".
        // Whatever follows it, such as ";", is lexed as code by the loop in Run.
        if (s_.substr(e, label.size()) == label && !IsNameChar(At(e + label.size()))) {
            Emit(e, PhpClass::Space);
            Emit(e + label.size(), PhpClass::String);
            state_.mode = Mode::Code;
            state_.label.clear();
            return;
        }
        if (state_.mode == Mode::Nowdoc) {
            Emit(s_.size(), PhpClass::String);
            return;
        }
        // Same body rules as a double-quoted string, without a closing quote.
        std::size_t k = 0;
        while (k < s_.size()) {
            // Escapes skip a byte here as in Quoted, so "\$x" stays string.
            if (s_[k] == '\\') {
                k += 2;
            } else if (s_[k] == '$' && IsNameStart(At(k + 1))) {
                Emit(k, PhpClass::String);
                ++k;
                while (IsNameChar(At(k))) ++k;
                Emit(k, PhpClass::Variable);
            } else {
                ++k;
            }
        }
        Emit(s_.size(), PhpClass::String);
    }

    std::string_view s_;
    bool endsLine_;
    PhpState& state_;
    std::vector<PhpToken>& out_;
    std::size_t i_ = 0;
    bool afterArrow_ = false;
};

}  // namespace

bool IsPhpReservedWord(std::string_view word) {
    // No table word is longer than 15 bytes, and the bound keeps the lowered copy inside the
    // 16-byte buffer.
    if (word.size() > 16) return false;
    char lower[16];
    for (std::size_t k = 0; k < word.size(); ++k) lower[k] = AsciiLower(word[k]);
    const std::string_view key(lower, word.size());
    // Matching the lowered copy makes "TRUE" and "Function" reserved, while the table holds only
    // lower-case words.
    return std::binary_search(std::begin(kReserved), std::end(kReserved), key);
}

void LexPhp(std::string_view piece, bool endsLine, PhpState& state, std::vector<PhpToken>& out) {
    Lexer(piece, endsLine, state, out).Run();
}

}  // namespace velinto
