// The highlighting scheme: block markers, the hand-over between the HTML and
// PHP highlighters, and incremental highlighting after edits.
#include "editor/highlight_scheme.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velinto {
namespace {

// One letter per style: PHP classes in lower case, HTML classes in upper
// case, M for markers.
char Code(Style s) {
    static const char kCodes[] = "-Mcikn_syvCIK.YTUVE";
    return kCodes[static_cast<int>(s)];
}

std::string Describe(std::string_view line, const std::vector<Span>& spans) {
    std::string d;
    for (const Span& s : spans) {
        if (s.begin + s.length > line.size()) return d + "[span past the line's end]";
        d += "[" + std::string(1, Code(s.style)) + "|" + std::string(line.substr(s.begin, s.length)) + "]";
    }
    return d;
}

// Highlights lines separated by "\n", one description per line.
std::vector<std::string> DescribeText(std::string_view text) {
    std::vector<std::string> result;
    LineState state;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', pos);
        const std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        std::vector<Span> spans;
        state = HighlightLine(line, state, spans);
        result.push_back(Describe(line, spans));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return result;
}

std::string DescribeLine(std::string_view line) {
    return DescribeText(line).front();
}

TEST(HighlightScheme, StartAndEndMarkersSplitTheLine) {
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"<?php", "[M|<?php]"},
        {"<?", "[M|<?]"},
        {"<?phpphp x", "[M|<?phpphp][_| ][i|x]"},
        // Case-sensitive: "PHP" after "<?" is PHP text.
        {"<?PHP echo", "[M|<?][i|PHP][_| ][k|echo]"},
        {"<?phpx", "[M|<?php][i|x]"},
        {"<p><?php echo $a; ?></p>",
         "[Y|<][K|p][Y|>][M|<?php][_| ][k|echo][_| ][v|$a][y|;][_| ][M|?>][Y|</][K|p][Y|>]"},
        {"a<?=$b?>c<?x?>", "[T|a][M|<?][y|=][v|$b][M|?>][T|c][M|<?][i|x][M|?>]"},
        // A "?>" ends the block wherever it stands in the PHP code.
        {"<?php echo 'a?>b'; ?>", "[M|<?php][_| ][k|echo][_| ][s|'a][M|?>][T|b'; ?>]"},
        {"<?php // note ?> after", "[M|<?php][_| ][c|// note ][M|?>][T| after]"},
        // A comment left open before "?>" stops at the block's end, and the next
        // block starts afresh.
        {"<?php /* open ?> <b> <?php $x",
         "[M|<?php][_| ][c|/* open ][M|?>][T| ][Y|<][K|b][Y|>][T| ][M|<?php][_| ][v|$x]"},
        {"x ?> y", "[T|x ?> y]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeLine(c.line), c.expected) << c.line;
}

TEST(HighlightScheme, BlocksAndOpenConstructsCarryOverLines) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        // An unclosed start marker: the rest of the text is PHP.
        {"<b><?php\n<b> x\n", {"[Y|<][K|b][Y|>][M|<?php]", "[y|<][i|b][y|>][_| ][i|x]", ""}},
        // A block comment runs on over lines, but not past the block's end.
        {"<?php /* a\nb ?> <?php c */", {"[M|<?php][_| ][c|/* a]", "[c|b ][M|?>][T| ][M|<?php][_| ][i|c][_| ][y|*/]"}},
        // The HTML state put aside at the start marker is resumed at the end.
        {"<a href=\"<?php echo $u ?>\" id=x>",
         {"[Y|<][K|a][.| ][I|href][Y|=][V|\"][M|<?php][_| ][k|echo][_| ][v|$u][_| ][M|?>][V|\"][.| "
          "][I|id][Y|=][V|x][Y|>]"}},
        {"<!-- c <?php $x ?> d\n-->t", {"[C|<!-- c ][M|<?php][_| ][v|$x][_| ][M|?>][C| d]", "[C|-->][T|t]"}},
        // Heredoc over lines, with its variables; the closing label may be
        // indented and followed by code.
        {"<?php $s = <<<EOT\nHi $name {x}\n  EOTX\n  EOT;\n$y",
         {"[M|<?php][_| ][v|$s][_| ][y|=][_| ][s|<<<EOT]", "[s|Hi ][v|$name][s| {x}]", "[s|  EOTX]",
          "[_|  ][s|EOT][y|;]", "[v|$y]"}},
        {"<?php <<<'N'\n$raw\nN;", {"[M|<?php][_| ][s|<<<'N']", "[s|$raw]", "[s|N][y|;]"}},
        {"<?php <<<\"Q\"\n$v\nQ", {"[M|<?php][_| ][s|<<<\"Q\"]", "[v|$v]", "[s|Q]"}},
        // "?>" in a heredoc ends the block; the next block does not go on with
        // the heredoc.
        {"<?php <<<E\na ?> b\n<?php E", {"[M|<?php][_| ][s|<<<E]", "[s|a ][M|?>][T| b]", "[M|<?php][_| ][i|E]"}},
        // A heredoc opener counts only at the end of the line.
        {"<?php <<<E ?>", {"[M|<?php][_| ][y|<<<][i|E][_| ][M|?>]"}},
        // Strings run on over lines.
        {"<?php 'a\nb' x", {"[M|<?php][_| ][s|'a]", "[s|b'][_| ][i|x]"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeText(c.text), c.expected) << c.text;
    }
}

// Mixed HTML and PHP whose lines exercise every construct that runs on.
const char* const kSampleLines[] = {
    "<!DOCTYPE html>",
    "<html><head><style>p { color: red; } </style>",
    "<script>if (a < b && c) x();",
    "</script></head>",
    "<body class=\"main",
    "wide\" id='b'>&copy; 2024 &amp; more <!-- a",
    "comment --> text",
    "<?php",
    "/** doc",
    " * more */",
    "function f(int $a): string {",
    "  $s = \"x $a",
    "  y\" . 'q\\' z';",
    "  $h = <<<EOT",
    "  heredoc $a ?> html <b>",
    "<?php $n = 0x1F + 1_000 + .5e3; # c",
    "  $t = <<<'EOT'",
    "  raw",
    "  EOT;",
    "  return `ls $a`; // end",
    "}",
    "?>",
    "<p>tail</p>",
    "",
    "<a href=<?= $u ?>>link</a>",
};

std::vector<std::vector<Span>> HighlightAll(const std::vector<std::string>& lines) {
    std::vector<std::vector<Span>> result(lines.size());
    LineState state;
    for (std::size_t i = 0; i < lines.size(); ++i) state = HighlightLine(lines[i], state, result[i]);
    return result;
}

TEST(HighlightScheme, CrLfAndLfGiveTheSameStyles) {
    std::vector<std::string> lf, crlf;
    for (const char* line : kSampleLines) {
        lf.push_back(std::string(line) + "\n");
        crlf.push_back(std::string(line) + "\r\n");
    }
    EXPECT_EQ(HighlightAll(lf), HighlightAll(crlf));
}

// Drives LineStates the way the editor control does: an edit lowers the
// position up to which the text counts as styled; a paint asks for the
// lines in view from there. After any series of edits and partial paints,
// the styles must be those of highlighting the whole text at once.
class Document {
public:
    explicit Document(std::vector<std::string> lines)
        : lines_(std::move(lines)), painted_(lines_.size()), states_(lines_.size()) {}

    void Paint(std::size_t firstVisible, std::size_t count) {
        const std::size_t last = std::min(firstVisible + count, lines_.size()) - 1;
        if (styledTo_ > last) return;
        styledTo_ = states_.Update(styledTo_, last, [&](std::size_t line, const LineState& start) {
            painted_[line].clear();
            ++linesPainted_;
            return HighlightLine(lines_[line], start, painted_[line]);
        });
    }

    // Replaces `length` bytes at (line, column) by `text`, which may hold
    // line breaks: a removal, then an insertion, each reported on its own as
    // the editor control does.
    void Edit(std::size_t line, std::size_t column, std::size_t length, const std::string& text) {
        if (length > 0) Change(line, column, length, "");
        if (!text.empty()) Change(line, column, 0, text);
    }

    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<std::vector<Span>>& painted() const { return painted_; }
    std::size_t linesPainted() const { return linesPainted_; }

private:
    void Change(std::size_t line, std::size_t column, std::size_t length, const std::string& text) {
        std::string joined;
        for (const std::string& l : lines_) joined += l + "\n";
        joined.pop_back();
        std::size_t at = column;
        for (std::size_t i = 0; i < line; ++i) at += lines_[i].size() + 1;
        const std::string removed = joined.substr(at, length);
        joined.replace(at, length, text);
        lines_.clear();
        for (std::size_t pos = 0;;) {
            const std::size_t nl = joined.find('\n', pos);
            lines_.push_back(joined.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
            if (nl == std::string::npos) break;
            pos = nl + 1;
        }
        const auto breaks = [](const std::string& s) {
            return static_cast<std::ptrdiff_t>(std::count(s.begin(), s.end(), '\n'));
        };
        const std::ptrdiff_t added = breaks(text) - breaks(removed);
        const auto next = painted_.begin() + static_cast<std::ptrdiff_t>(line) + 1;
        if (added > 0) painted_.insert(next, static_cast<std::size_t>(added), {});
        if (added < 0) painted_.erase(next, next - added);
        states_.Edited(line, added);
        styledTo_ = std::min(styledTo_, line);
    }

    std::vector<std::string> lines_;
    std::vector<std::vector<Span>> painted_;
    LineStates states_;
    std::size_t styledTo_ = 0;
    std::size_t linesPainted_ = 0;
};

TEST(HighlightScheme, IncrementalHighlightingEqualsHighlightingWhole) {
    const std::string snippets[] = {"<?php", "?>", "/*",   "*/",  "\"", "'",        "<<<EOT\n",  "\nEOT;\n",     "\n",
                                    "<b ",   ">",  "<!--", "-->", "x",  "<script>", "</script>", "\n  $a = 1;\n"};
    std::mt19937 rng(12345);
    for (int round = 0; round < 200; ++round) {
        Document doc(std::vector<std::string>(std::begin(kSampleLines), std::end(kSampleLines)));
        doc.Paint(0, 10);
        for (int step = 0; step < 12; ++step) {
            const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
            const std::size_t line = pick(doc.lines().size());
            const std::size_t column = pick(doc.lines()[line].size() + 1);
            const std::size_t maxLength = (pick(3) == 0) ? 30 : 0;  // sometimes remove text, line breaks included
            std::size_t rest = 0;
            for (std::size_t i = line; i < doc.lines().size(); ++i) rest += doc.lines()[i].size() + 1;
            const std::size_t length = std::min(maxLength ? pick(maxLength) : 0, rest - column - 1);
            doc.Edit(line, column, length, pick(4) == 0 ? "" : snippets[pick(std::size(snippets))]);
            doc.Paint(pick(doc.lines().size()), 1 + pick(8));
        }
        doc.Paint(0, doc.lines().size());
        const auto whole = HighlightAll(doc.lines());
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(Describe(doc.lines()[i], doc.painted()[i]), Describe(doc.lines()[i], whole[i]))
                << "round " << round << ", line " << i;
    }
}

TEST(HighlightScheme, AnEditStopsAtTheFirstLineEndingAsBefore) {
    std::vector<std::string> lines(1000, "<p>text <?php $x = 1; ?></p>");
    Document doc(lines);
    doc.Paint(0, 1000);
    const std::size_t before = doc.linesPainted();
    doc.Edit(500, 0, 0, "ab");  // the line's end state stays as it was
    doc.Paint(0, 1000);
    EXPECT_EQ(doc.linesPainted() - before, 1u);
    doc.Edit(10, 0, 0, "<!--");  // opens a comment that runs on to the end
    doc.Paint(0, 1000);
    EXPECT_EQ(doc.linesPainted() - before, 1u + 990u);
}

}  // namespace
}  // namespace velinto
