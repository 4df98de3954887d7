// The PHP highlighter's token classes.
#include "editor/php_lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace velinto {
namespace {

// One letter per class: c comment, i identifier, k reserved word, n number,
// _ space, s string, y symbol, v variable. Neighbours of one class merge.
std::string Describe(std::string_view piece, PhpState& state, bool endsLine = true) {
    // Lexes the piece with the caller's state, so a construct left open carries over to the next
    // call.
    std::vector<PhpToken> tokens;
    LexPhp(piece, endsLine, state, tokens);
    std::string d;
    char last = 0;
    for (const PhpToken& t : tokens) {
        // The letter string is indexed by the class value, so its letters must stay in the order
        // of that enum's values.
        const char code = "cikn_syv"[static_cast<int>(t.cls)];
        // On a change of class, the open bracket is closed (except before the first) and
        // "[letter|" opens. Tokens of the same class append inside it, so "$a;" becomes
        // "[v|$a][y|;".
        if (code != last) d += d.empty() ? "" : "]", d += std::string("[") + code + "|";
        d += piece.substr(t.begin, t.length);
        last = code;
    }
    // An empty piece gives "" rather than a lone "]".
    return d.empty() ? d : d + "]";
}

// Uses a fresh state and treats the piece as a whole line.
std::string Describe(std::string_view piece) {
    PhpState state;
    return Describe(piece, state);
}

// Each form must come out as one number token. The broken ones split where the number stops, so
// "1__0" keeps only "1" and "__0" becomes an identifier.
TEST(PhpLexer, NumbersOfEveryForm) {
    const char* numbers[] = {"0",   "42",   "1_000_000", "0x1F", "0XaB_cd", "0b1010", "0B1_0",  "0o17",
                             "0O7", "0755", "1.5",       ".5",   "1.",      "1e10",   "2.5E-3", "1_0.2_5e+1_0"};
    for (const char* n : numbers) EXPECT_EQ(Describe(n), std::string("[n|") + n + "]") << n;
    EXPECT_EQ(Describe("1__0"), "[n|1][i|__0]");
    EXPECT_EQ(Describe("0x"), "[n|0][i|x]");
    // The first dot ends "1", and the second starts ".2" as a number.
    EXPECT_EQ(Describe("1..2"), "[n|1][y|.][n|.2]");
    EXPECT_EQ(Describe("1e"), "[n|1][i|e]");
    EXPECT_EQ(Describe("$a1 + a1"), "[v|$a1][_| ][y|+][_| ][i|a1]");
}

TEST(PhpLexer, WordsVariablesAndSymbols) {
    struct Case {
        const char* piece;
        const char* expected;
    } cases[] = {
        {"function Foo(int $x): VOID {",
         "[k|function][_| ][i|Foo][y|(][k|int][_| ][v|$x][y|):][_| ][k|VOID][_| ][y|{]"},
        {"echo __LINE__, TRUE, null;", "[k|echo][_| ][k|__LINE__][y|,][_| ][k|TRUE][y|,][_| ][k|null][y|;]"},
        // After -> and ?-> a name is a member, not a keyword.
        {"$o->list ?->class->x", "[v|$o][y|->][i|list][_| ][y|?->][i|class][y|->][i|x]"},
        {"Foo::class", "[i|Foo][y|::][k|class]"},
        {"$$name $ 5", "[v|$$name][_| ][y|$][_| ][n|5]"},
        {"$über = größe;", "[v|$über][_| ][y|=][_| ][i|größe][y|;]"},
        {"\\App\\Model", "[y|\\][i|App][y|\\][i|Model]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(c.piece), c.expected) << c.piece;
}

// Double quotes and backticks split at each variable while single quotes do not, and an unclosed
// string runs to the end of the piece.
TEST(PhpLexer, CommentsAndStrings) {
    struct Case {
        const char* piece;
        const char* expected;
    } cases[] = {
        {"$a; // rest", "[v|$a][y|;][_| ][c|// rest]"},
        {"# hash", "[c|# hash]"},
        {"#[Attr] x", "[y|#[][i|Attr][y|]][_| ][i|x]"},
        {"/* a */ b /** c */", "[c|/* a */][_| ][i|b][_| ][c|/** c */]"},
        {"'it\\'s $x' \"a\\\"b $x {$y}\"", "[s|'it\\'s $x'][_| ][s|\"a\\\"b ][v|$x][s| {][v|$y][s|}\"]"},
        {"`ls $dir`", "[s|`ls ][v|$dir][s|`]"},
        {"'no end", "[s|'no end]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(c.piece), c.expected) << c.piece;
}

// In the heredoc case, "ID2" does not close because the name goes on, while the indented "  ID,"
// does close.
TEST(PhpLexer, ConstructsRunOnOverLines) {
    struct Case {
        std::vector<const char*> lines;
        std::vector<const char*> expected;
    } cases[] = {
        {{"/* a", "b", "c */ d"}, {"[c|/* a]", "[c|b]", "[c|c */][_| ][i|d]"}},
        {{"\"a", "$b\";"}, {"[s|\"a]", "[v|$b][s|\"][y|;]"}},
        {{"'a", "b';"}, {"[s|'a]", "[s|b'][y|;]"}},
        {{"<<< \"ID\"", "ID2 $x", "  ID, 1"}, {"[s|<<< \"ID\"]", "[s|ID2 ][v|$x]", "[_|  ][s|ID][y|,][_| ][n|1]"}},
        {{"<<<'ID'", "$x \\n", "ID"}, {"[s|<<<'ID']", "[s|$x \\n]", "[s|ID]"}},
    };
    for (const Case& c : cases) {
        PhpState state;
        // One state goes through all of a case's lines.
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(Describe(c.lines[i], state), c.expected[i]) << c.lines[i];
        // After the closing line the state must be back to default, so nothing leaks onto the
        // lines that follow.
        EXPECT_EQ(state, PhpState{}) << c.lines.back();
    }
    // Not at the end of its piece, "<<<" opens nothing.
    PhpState state;
    // With endsLine false, "<<<" here is only a symbol and leaves the state at default.
    EXPECT_EQ(Describe("<<<ID", state, false), "[y|<<<][i|ID]");
    EXPECT_EQ(state, PhpState{});
}

}  // namespace
}  // namespace velinto
