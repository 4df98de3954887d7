// The words completion offers while a script is typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velinto {

// Completion starts once this many letters of a word are typed.
inline constexpr std::size_t kCompletionMinLetters = 3;

struct Completion {
    enum class Kind { DrawingFunction, PhpFunction, Keyword, Variable };
    std::string word;  // variables with their "$"
    Kind kind;
    bool operator==(const Completion&) const = default;
};

// The word being typed that ends at `caret` in `text`: a name, or a "$"
// and a name; empty when the caret does not end one.
struct TypedWord {
    std::size_t begin = 0;
    std::string_view word;
};
TypedWord WordBefore(std::string_view text, std::size_t caret);

// What to offer for the word typed before `caret`: the drawing functions,
// the PHP functions and keywords a learner uses, and the variables of the
// script (the one being typed not counted), whose start matches the word
// regardless of case, sorted (case-insensitive) without repeats. Nothing
// while the word has fewer than kCompletionMinLetters letters, or when the
// only match is the word as typed.
std::vector<Completion> CompletionsAt(std::string_view text, std::size_t caret,
                                      const std::vector<std::string>& drawingFunctions);

// The PHP functions and keywords offered, each list sorted.
const std::vector<std::string_view>& PhpFunctionWords();
const std::vector<std::string_view>& PhpKeywordWords();

}  // namespace velinto
