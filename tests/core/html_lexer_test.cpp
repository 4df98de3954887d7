// The HTML highlighter's token classes.
#include "editor/html_lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace velinto {
namespace {

// One letter per class: C comment, I identifier, K reserved word, . space,
// Y symbol, T text, U unknown word, V value, E escape ampersand.
std::string Describe(std::string_view piece, HtmlState& state) {
    // LexHtml gets the state carried over from the previous line and leaves it ready for the next.
    std::vector<HtmlToken> tokens;
    LexHtml(piece, state, tokens);
    std::string d;
    char last = 0;
    for (const HtmlToken& t : tokens) {
        // The class value indexes the letter string, so its order must match the enum's order.
        const char code = "CIK.YTUVE"[static_cast<int>(t.cls)];
        // When the letter changes, the open group is closed unless it is the first, and a new one
        // opens; tokens of one class in a row share a group, so "&#169;&#xA9;" shows as
        // "[E|&#169;&#xA9;]".
        if (code != last) d += d.empty() ? "" : "]", d += std::string("[") + code + "|";
        d += piece.substr(t.begin, t.length);
        last = code;
    }
    // No tokens give "", otherwise the last group is closed here.
    return d.empty() ? d : d + "]";
}

TEST(HtmlLexer, TagsAttributesValuesAndReferences) {
    struct Case {
        const char* piece;
        const char* expected;
    } cases[] = {
        {"<!DOCTYPE html>", "[Y|<!][K|DOCTYPE][.| ][I|html][Y|>]"},
        {"<DIV class=\"a&amp;b\" id='x' w=10>",
         "[Y|<][K|DIV][.| ][I|class][Y|=][V|\"a][E|&amp;][V|b\"][.| ][I|id][Y|=][V|'x'][.| ][I|w][Y|=][V|10][Y|>]"},
        {"<br/><img src=a.png />", "[Y|<][K|br][Y|/><][K|img][.| ][I|src][Y|=][V|a.png][.| ][Y|/>]"},
        {"</p><blink><foo-bar>", "[Y|</][K|p][Y|><][K|blink][Y|><][U|foo-bar][Y|>]"},
        {"a &lt; b &#169;&#xA9; & c &x", "[T|a ][E|&lt;][T| b ][E|&#169;&#xA9;][T| & c &x]"},
        {"1 < 2 <3", "[T|1 < 2 <3]"},
        {"<!-- x --> y", "[C|<!-- x -->][T| y]"},
        {"<a =>", "[Y|<][K|a][.| ][Y|=>]"},
    };
    for (const Case& c : cases) {
        // A fresh state per piece: each piece starts outside any tag, comment or script.
        HtmlState state;
        EXPECT_EQ(Describe(c.piece, state), c.expected) << c.piece;
    }
}

TEST(HtmlLexer, ConstructsRunOnOverLines) {
    struct Case {
        std::vector<const char*> lines;
        std::vector<const char*> expected;
    } cases[] = {
        {{"<!-- a", "b", "--> c"}, {"[C|<!-- a]", "[C|b]", "[C|-->][T| c]"}},
        {{"<a", "  href=", "\"x", "y\">z"}, {"[Y|<][K|a]", "[.|  ][I|href][Y|=]", "[V|\"x]", "[V|y\"][Y|>][T|z]"}},
        // Script and style content is text up to the element's end tag.
        {{"<script type=x>if (a<b)", "c</SCRIPT>"},
         {"[Y|<][K|script][.| ][I|type][Y|=][V|x][Y|>][T|if (a<b)]", "[T|c][Y|</][K|SCRIPT][Y|>]"}},
        {{"<style>p<q", "</style>"}, {"[Y|<][K|style][Y|>][T|p<q]", "[Y|</][K|style][Y|>]"}},
        {{"<script src=x /><b>"}, {"[Y|<][K|script][.| ][I|src][Y|=][V|x][.| ][Y|/><][K|b][Y|>]"}},
    };
    for (const Case& c : cases) {
        // One state runs through all lines of a case, as when a document is lexed line by line, so
        // constructs left open carry over.
        HtmlState state;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(Describe(c.lines[i], state), c.expected[i]) << c.lines[i];
        // The state must be back to its default after the last line, proving every comment, tag,
        // value and script closed where expected.
        EXPECT_EQ(state, HtmlState{}) << c.lines.back();
    }
}

}  // namespace
}  // namespace velinto
