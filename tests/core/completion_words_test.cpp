// What completion offers for the word before the caret.
#include "editor/completion_words.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velinto;

namespace {

const std::vector<std::string> kDrawing = {"circle", "rect", "text", "text_size", "text_align", "triangle"};

std::vector<std::string> Words(const std::string& text, std::size_t caret = std::string::npos) {
    std::vector<std::string> words;
    for (const Completion& c : CompletionsAt(text, caret == std::string::npos ? text.size() : caret, kDrawing))
        words.push_back(c.word);
    return words;
}

TEST(CompletionWords, OffersFromTheThirdLetter) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"<?php\nci", {}},                                    // two letters
        {"<?php\ncir", {"circle"}},                           // a drawing function
        {"<?php\nCIR", {"circle"}},                           // any case
        {"<?php\ntex", {"text", "text_align", "text_size"}},  // sorted
        {"<?php\nstrl", {"strlen"}},                          // a PHP function
        {"<?php\nfore", {"foreach"}},                         // a keyword
        {"<?php\nech", {"echo"}},
        {"<?php\nfor", {"for", "foreach"}},
        {"<?php\nforeach", {}},                    // typed whole: nothing left to offer
        {"<?php\n$count = 1;\n$cou", {"$count"}},  // a variable of the script
        {"<?php\n$count = 1; $Counter = 2;\n$cou", {"$count", "$Counter"}},
        {"<?php\n$cou", {}},                     // the word being typed is no variable yet
        {"<?php\n$co", {}},                      // two letters after "$"
        {"<?php\n$count = 1;\ncou", {"count"}},  // without "$" no variable
        {"<?php\n1cir", {}},                     // not a name
        {"<?php\nzzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Words(c.text), c.words);
    }
}

TEST(CompletionWords, OnlyAtTheEndOfAWord) {
    EXPECT_EQ(Words("circle", 3), std::vector<std::string>{}) << "inside a word";
    EXPECT_EQ(Words("cir(", 3), std::vector<std::string>{"circle"});
    const TypedWord word = WordBefore("x = $abc", 8);
    EXPECT_EQ(word.begin, 4u);
    EXPECT_EQ(word.word, "$abc");
}

TEST(CompletionWords, ListsAreSortedAndHoldTheLearnersWords) {
    for (const auto* list : {&PhpFunctionWords(), &PhpKeywordWords()})
        EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
    for (const char* word : {"count", "strlen", "rand", "range"})
        EXPECT_TRUE(std::binary_search(PhpFunctionWords().begin(), PhpFunctionWords().end(), word)) << word;
    EXPECT_TRUE(std::binary_search(PhpKeywordWords().begin(), PhpKeywordWords().end(), "echo"));
}

}  // namespace
