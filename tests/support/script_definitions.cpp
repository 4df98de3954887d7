/*
 * Finds a PHP script's global definitions in two passes. CodeWords runs the editor's highlighter
 * over each line, carrying its state from line to line, and keeps identifiers, reserved words,
 * strings and single symbols. ScriptDefinitions then reads that word list and tracks brace depth
 * to tell class bodies from the rest.
 */
#include "tests/support/script_definitions.h"

#include "editor/highlight_scheme.h"

namespace velinto::test {

namespace {

struct Word {
    std::string text;
    Style style;
    int line;
};

// The words, symbols and strings of the script's PHP code, in order.
std::vector<Word> CodeWords(std::string_view script) {
    std::vector<Word> words;
    LineState state;
    int number = 0;
    for (size_t start = 0; start <= script.size();) {
        const size_t end = std::min(script.find('\n', start), script.size());
        const std::string_view line = script.substr(start, end - start);
        start = end + 1;
        ++number;
        std::vector<Span> spans;
        // The state returned for one line goes into the next, so a comment or string that spans
        // lines is known as such on the lines that follow.
        state = HighlightLine(line, state, spans);
        for (const Span& span : spans) {
            const std::string_view text = line.substr(span.begin, span.length);
            if (span.style == Style::PhpSymbol) {  // neighbouring symbols come merged: one each
                for (char c : text) words.push_back({std::string(1, c), span.style, number});
            } else if (span.style == Style::PhpIdentifier || span.style == Style::PhpReservedWord ||
                       span.style == Style::PhpString) {
                // Spans of every other style are left out.
                words.push_back({std::string(text), span.style, number});
            }
        }
    }
    return words;
}

// An empty text matches any word of the style.
bool Is(const Word& word, Style style, std::string_view text = {}) {
    return word.style == style && (text.empty() || word.text == text);
}

}  // namespace

std::vector<Definition> ScriptDefinitions(std::string_view script) {
    using Kind = Definition::Kind;
    const std::vector<Word> words = CodeWords(script);
    std::vector<Definition> found;
    std::vector<int> classBodies;  // the brace depth inside each class body we are in
    int depth = 0;
    bool classOpens = false;  // a class was named: its body opens at the next "{"
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        if (Is(w, Style::PhpSymbol, "{")) {
            ++depth;
            if (classOpens) classBodies.push_back(depth);
            classOpens = false;
        } else if (Is(w, Style::PhpSymbol, "}")) {
            if (!classBodies.empty() && classBodies.back() == depth) classBodies.pop_back();
            --depth;
        }
        // A word counts as in a class only at the depth of the innermost class body itself. In
        // "class A { function m() { function g() {} } }", m is at depth 1, a class body, and is
        // skipped, while g at depth 2 is recorded.
        const bool inClass = !classBodies.empty() && classBodies.back() == depth;
        const Word* next = i + 1 < words.size() ? &words[i + 1] : nullptr;
        // In "function &name" the "&" is stepped over so that the name still counts as the next
        // word.
        if (next && Is(*next, Style::PhpSymbol, "&") && i + 2 < words.size()) next = &words[i + 2];
        if (!next || !Is(w, Style::PhpReservedWord)) {
            if (Is(w, Style::PhpIdentifier, "define") && i + 2 < words.size() &&
                Is(words[i + 1], Style::PhpSymbol, "(") && Is(words[i + 2], Style::PhpString) &&
                words[i + 2].text.size() >= 2)
                found.push_back({Kind::Constant, words[i + 2].text.substr(1, words[i + 2].text.size() - 2), w.line});
            continue;
        }
        // A reserved word followed by anything but an identifier, such as the "(" of an anonymous
        // function, defines nothing.
        if (!Is(*next, Style::PhpIdentifier)) continue;
        if (w.text == "function" && !inClass) {
            found.push_back({Kind::Function, next->text, next->line});
        } else if (w.text == "const" && !inClass) {
            found.push_back({Kind::Constant, next->text, next->line});
        } else if (w.text == "class" || w.text == "interface" || w.text == "trait" || w.text == "enum") {
            found.push_back({Kind::Class, next->text, next->line});
            classOpens = true;
        }
    }
    return found;
}

}  // namespace velinto::test
