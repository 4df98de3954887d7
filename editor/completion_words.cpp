/*
 * Decides which words the editor offers for the word ending at the caret. WordBefore finds that
 * word. CompletionsAt then either collects the script's own "$" names, or filters the caller's
 * drawing functions and the two fixed PHP lists by case-insensitive prefix. It then orders the
 * matches with LessNoCase and drops exact repeats. The fixed lists are built and sorted on the
 * first call and live for the rest of the program.
 */
#include "editor/completion_words.h"

#include <algorithm>
#include <unordered_set>

#include "editor/ascii_case.h"
#include "editor/php_names.h"

namespace velinto {

namespace {

// Orders case-insensitively through AsciiLower. Words equal apart from case are ordered by plain
// bytes, so only identical strings compare equal. Examples: "Rect" < "rect" by byte order, "rect"
// < "rectangle" because a runs out first, and "Arc" < "circle".
bool LessNoCase(std::string_view a, std::string_view b) {
    const auto ia = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                  [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    if (ia.first == a.end()) return ia.second != b.end() || a < b;
    if (ia.second == b.end()) return false;
    return AsciiLower(*ia.first) != AsciiLower(*ia.second) ? AsciiLower(*ia.first) < AsciiLower(*ia.second) : a < b;
}

}  // namespace

const std::vector<std::string_view>& PhpFunctionWords() {
    // Built and sorted on the first call only; the views point at string literals, so the returned
    // reference stays valid.
    static const std::vector<std::string_view> words = [] {
        std::vector<std::string_view> w = {
            "abs",          "array_key_exists",
            "array_keys",   "array_map",
            "array_merge",  "array_pop",
            "array_push",   "array_reverse",
            "array_shift",  "array_slice",
            "array_sum",    "array_unique",
            "array_values", "atan2",
            "ceil",         "count",
            "cos",          "date",
            "deg2rad",      "explode",
            "floor",        "fmod",
            "implode",      "in_array",
            "intdiv",       "intval",
            "is_array",     "is_numeric",
            "max",          "min",
            "mt_rand",      "number_format",
            "pi",           "pow",
            "print_r",      "rad2deg",
            "rand",         "range",
            "round",        "shuffle",
            "sin",          "sort",
            "sprintf",      "sqrt",
            "str_contains", "str_pad",
            "str_repeat",   "str_replace",
            "str_split",    "strlen",
            "strtolower",   "strtoupper",
            "substr",       "tan",
            "time",         "trim",
            "ucfirst",      "usort",
            "var_dump",
        };
        // Sorted by byte, so "_" puts "array_key_exists" before "array_keys".
        std::sort(w.begin(), w.end());
        return w;
    }();
    return words;
}

const std::vector<std::string_view>& PhpKeywordWords() {
    static const std::vector<std::string_view> words = [] {
        std::vector<std::string_view> w = {
            "array", "break",  "case",    "continue", "default", "else",  "elseif", "echo",
            "false", "for",    "foreach", "function", "global",  "isset", "match",  "null",
            "print", "return", "switch",  "true",     "unset",   "while",
        };
        // Needed because "echo" is listed after "else" and "elseif" but sorts before them.
        std::sort(w.begin(), w.end());
        return w;
    }();
    return words;
}

TypedWord WordBefore(std::string_view text, std::size_t caret) {
    caret = std::min(caret, text.size());
    // A caret followed by a name character sits inside a word, so nothing is completed; the empty
    // result keeps begin at the caret.
    if (caret < text.size() && IsNameChar(text[caret])) return {caret, {}};  // inside a word
    std::size_t begin = caret;
    while (begin > 0 && IsNameChar(text[begin - 1])) --begin;
    // A run whose first character IsNameStart rejects is no word either.
    if (begin == caret || !IsNameStart(text[begin])) return {caret, {}};
    if (begin > 0 && text[begin - 1] == '$') --begin;
    return {begin, text.substr(begin, caret - begin)};
}

std::vector<Completion> CompletionsAt(std::string_view text, std::size_t caret,
                                      const std::vector<std::string>& drawingFunctions) {
    const TypedWord typed = WordBefore(text, caret);
    const bool variable = !typed.word.empty() && typed.word.front() == '$';
    // Counts letters without the "$": "ab" and "$ab" (2) offer nothing, while "abc" and "$abc" do;
    // an empty word also stops here.
    if (typed.word.size() - (variable ? 1 : 0) < kCompletionMinLetters) return {};

    std::vector<Completion> found;
    auto offer = [&](std::string_view word, Completion::Kind kind) {
        if (StartsWithNoCase(word, typed.word)) found.push_back({std::string(word), kind});
    };
    if (variable) {
        std::unordered_set<std::string_view> seen;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            // Skips the variable being typed, found by its start, so a half-typed "$tot" does not
            // offer itself; other uses of the same name still count.
            if (text[i] != '$' || !IsNameStart(text[i + 1]) || i == typed.begin) continue;
            std::size_t end = i + 1;
            while (end < text.size() && IsNameChar(text[end])) ++end;
            const std::string_view word = text.substr(i, end - i);
            // Views hash and compare by content, so each name is offered once however often it
            // appears; i then jumps to the name's end.
            if (seen.insert(word).second) offer(word, Completion::Kind::Variable);
            i = end - 1;
        }
    } else {
        for (const std::string& word : drawingFunctions) offer(word, Completion::Kind::DrawingFunction);
        for (std::string_view word : PhpFunctionWords()) offer(word, Completion::Kind::PhpFunction);
        for (std::string_view word : PhpKeywordWords()) offer(word, Completion::Kind::Keyword);
    }
    // Stable, so for one word offered under several kinds the first offered (drawing function,
    // then PHP function, then keyword) stays first and unique keeps it.
    std::stable_sort(found.begin(), found.end(),
                     [](const Completion& a, const Completion& b) { return LessNoCase(a.word, b.word); });
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Completion& a, const Completion& b) { return a.word == b.word; }),
                found.end());
    // The comparison is byte for byte: typing "count" in full offers nothing, but "Count" still
    // offers "count".
    if (found.size() == 1 && found.front().word == typed.word) return {};
    return found;
}

}  // namespace velinto
