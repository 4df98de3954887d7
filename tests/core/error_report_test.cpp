/*
 * Tests the error-report builder, which scans an interpreter error log for entries shaped "[time]
 * level:  text in file on line N" and writes each as a Time, Level, Line, optional File and Text
 * block, with an empty line between blocks. ExpectReport runs every fixed log through both
 * BuildErrorReport and the PCRE2 reference built from ErrorLogPattern, so each case holds both to
 * one answer. The Rules cases each isolate one matching rule. The random tests build damaged logs
 * with RandomLog and require the matcher to agree with PCRE2, and the byte-level entry point to
 * agree with BuildErrorReport run on LogTextFromBytes. The LogText tests fix how raw bytes become
 * CR LF text.
 */
#include "run/error_report.h"
#include "tests/support/report_text.h"
#include "unprivileged.h"

#include "app/file_io.h"
#include "editor/script_file.h"
#include "report_entries.h"
#include "tests/support/error_log_reference.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using velinto::BuildErrorReport;
using velinto::PathStyle;
using velinto::test::Entry;
using velinto::test::Join;

namespace {

// The script's own path in each style: an entry whose path equals it exactly gets no File row, as
// the first entry of the worked example shows, while a case or slash difference does write one.
const std::string kDriveTemp = "D:\\w\\__temp__.php";
const std::string kPosixTemp = "/w/__temp__.php";

// Chooses the temp path that matches the style, so the matcher and PCRE2 are always given the same
// one.
std::string Temp(PathStyle style) {
    return style == PathStyle::Drive ? kDriveTemp : kPosixTemp;
}

// Both matchers, the linear one and PCRE2 with the plain pattern, must give the expected report.
void ExpectReport(const std::string& log, PathStyle style, const std::string& expected) {
    const std::string temp = Temp(style);
    // The matcher takes a style, while the reference at the next line takes a pattern text, so
    // both are checked against one expected string.
    EXPECT_EQ(BuildErrorReport(log, temp, style), expected) << "matcher, log: " << log;
    EXPECT_EQ(velinto::test::BuildErrorReportWithPcre2(log, temp, velinto::test::ErrorLogPattern(style)), expected)
        << "PCRE2, log: " << log;
}

// A log line in the interpreter's form.
std::string Line(const std::string& time, const std::string& text, const std::string& file, const std::string& line) {
    // Two blanks follow the level's colon, as the matcher requires (see OneBlankAfterLevel), and
    // the line ends in CR LF, the only break the anchors accept.
    return "[" + time + "] PHP Warning:  " + text + " in " + file + " on line " + line + "\r\n";
}

}  // namespace

// The first entry names the temp script, so it has no File row, and the second names lib.php, so
// it has one; the blocks are joined by one extra CR LF.
TEST(ErrorReport, WorkedExampleInBothPathStyles) {
    const std::string expected =
        "Time\t: T1\r\nLevel\t: L1\r\nLine\t: 4\r\nText\t: M1\r\n\r\n"
        "Time\t: T2\r\nLevel\t: L2\r\nLine\t: 9\r\nFile\t: D:\\w\\lib.php\r\nText\t: M2\r\n";
    ExpectReport("[T1] L1:  M1 in D:\\w\\__temp__.php on line 4\r\n[T2] L2:  M2 in D:\\w\\lib.php on line 9\r\n",
                 PathStyle::Drive, expected);
    std::string posix = expected;
    // The Drive path in the expected text is 12 characters long (D, colon, backslash, w,
    // backslash, lib.php), so replacing 12 characters swaps exactly that path for "/w/lib.php".
    posix.replace(posix.find("D:\\w\\lib.php"), 12, "/w/lib.php");
    ExpectReport("[T1] L1:  M1 in /w/__temp__.php on line 4\r\n[T2] L2:  M2 in /w/lib.php on line 9\r\n",
                 PathStyle::Posix, posix);
    // The two-argument form uses the host's style.
    EXPECT_EQ(BuildErrorReport("[T1] L1:  M1 in /w/__temp__.php on line 4\r\n"
                               "[T2] L2:  M2 in /w/lib.php on line 9\r\n",
                               kPosixTemp),
              velinto::kHostPathStyle == PathStyle::Posix ? posix : "");
}

// A name, the path style, the log and the expected report; the name becomes the test's suffix
// through the lambda after each Values list, and PrintTo prints it instead of the raw bytes.
struct Case {
    const char* name;
    PathStyle style;
    std::string log;
    std::string expected;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Both case lists below are instantiated on this one fixture, so each runs through ExpectReport.
class Rules : public testing::TestWithParam<Case> {};

TEST_P(Rules, GiveTheReport) {
    ExpectReport(GetParam().log, GetParam().style, GetParam().expected);
}

// Short aliases that keep each Case row on one line.
const PathStyle P = PathStyle::Posix;
const PathStyle D = PathStyle::Drive;

// Each case breaks when one matching rule is broken.
INSTANTIATE_TEST_SUITE_P(
    ErrorReport, Rules,
    testing::Values(
        // Anchors: CR LF is the one line break; a lone CR or LF is an ordinary character.
        Case{"StartAnchorAfterCrLf", P, "x\r\n[T] L:  M in /a on line 1\r\n", Entry("T", "L", "1", "/a", "M")},
        Case{"StartAnchorNotMidLine", P, "x[T] L:  M in /a on line 1\r\n", ""},
        Case{"StartAnchorNotAfterLoneCr", P, "x\r[T] L:  M in /a on line 1\r\n", ""},
        Case{"StartAnchorNotAfterLoneLf", P, "x\n[T] L:  M in /a on line 1\r\n", ""},
        Case{"EndAnchorAtEndOfText", P, "[T] L:  M in /a on line 1", Entry("T", "L", "1", "/a", "M")},
        Case{"EndAnchorNotBeforeLoneCr", P, "[T] L:  M in /a on line 1\rB on line 2\r\n",
             Entry("T", "L", "2", "/a on line 1\rB", "M")},
        Case{"EndAnchorNotBeforeLoneLf", P, "[T] L:  M in /a on line 1\nB on line 2\r\n",
             Entry("T", "L", "2", "/a on line 1\nB", "M")},
        Case{"EndAnchorNotBeforeCrCrLf", P, "[T] L:  M in /a on line 1\r\r\n[U] L:  N in /b on line 2\r\n",
             Entry("T", "L", "2", "/a on line 1\r\r\n[U] L:  N in /b", "M")},
        Case{"DigitsRunToTheEndOfLine", P, "[T] L:  M in /a on line 1x\r\n", ""},
        // The dot and the negated classes cross line breaks.
        Case{"TimeCrossesLines", P, "[T\r\nU] L:  M in /a on line 1\r\n", Entry("T\r\nU", "L", "1", "/a", "M")},
        Case{"LevelCrossesLines", P, "[T] L\r\nX:  M in /a on line 1\r\n", Entry("T", "L\r\nX", "1", "/a", "M")},
        Case{"TextCrossesLines", P, "[T] L:  M\r\nN in /a on line 1\r\n", Entry("T", "L", "1", "/a", "M\r\nN")},
        // Lazy: the text ends at the first path start, the path at the first tail.
        Case{"TextIsShortest", P, "[T] L:  M in /x in /a on line 1\r\n", Entry("T", "L", "1", "/x in /a", "M")},
        Case{"PathIsShortest", P, "[T] L:  M in /a on line 1\r\nB on line 2\r\n", Entry("T", "L", "1", "/a", "M")},
        Case{"TimeEndsAtFirstBracket", P, "[T] ]] L:  M in /a on line 1\r\n", Entry("T", "]] L", "1", "/a", "M")},
        Case{"LevelEndsAtFirstColon", P, "[T] L: x:  M in /a on line 1\r\n", ""},
        Case{"EmptyTextIsLazyToo", P, "[T] L:   in /a on line 1\r\n", Entry("T", "L", "1", "/a", "")},
        Case{"PathNeedsTwoCharacters", P, "[T] L:  M in / on line 1 on line 2\r\n",
             Entry("T", "L", "2", "/ on line 1", "M")},
        // Leftmost wins, and the next search begins right after the previous match:
        // the first line takes the second's path and line, the second gives no entry of its own.
        Case{"LeftmostAndNextSearch", P,
             "[T1] L:  A in foo\r\n[T2] L:  B in /b on line 2\r\n[T3] L:  C in /c on line 3\r\n",
             Join({Entry("T1", "L", "2", "/b", "A in foo\r\n[T2] L:  B"), Entry("T3", "L", "3", "/c", "C")})},
        // Case-sensitive, literal blanks, ASCII capitals only.
        Case{"LowerCaseDriveIsNoPath", D, "[T] L:  M in c:\\a on line 1\r\n", ""},
        Case{"CapitalDriveIsAPath", D, "[T] L:  M in C:\\a on line 1\r\n", Entry("T", "L", "1", "C:\\a", "M")},
        Case{"NonAsciiCapitalIsNoDrive", D, "[T] L:  M in \xC4:\\a on line 1\r\n", ""},
        Case{"DriveNeedsBackslash", D, "[T] L:  M in C:/a on line 1\r\n", ""},
        Case{"OnLineIsCaseSensitive", P, "[T] L:  M in /a On line 1\r\n", ""},
        Case{"OneBlankAfterLevel", P, "[T] L: M in /a on line 1\r\n", ""},
        Case{"NoBlankAfterBracket", P, "[T]L:  M in /a on line 1\r\n", ""},
        Case{"EmptyTimeStamp", P, "[] L:  M in /a on line 1\r\n", ""},
        Case{"EmptyLevel", P, "[T] :  M in /a on line 1\r\n", ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Edge cases of a log, in the interpreter's own line form.
INSTANTIATE_TEST_SUITE_P(
    ErrorReportEdges, Rules,
    testing::Values(
        Case{"Empty", P, "", ""}, Case{"NothingFits", P, "PHP Warning:  nothing\r\nat all\r\n", ""},
        Case{"FiveEntriesGiveFour", P,
             Line("1", "a", "/w/__temp__.php", "1") + Line("2", "b", "/w/__temp__.php", "2") +
                 Line("3", "c", "/w/__temp__.php", "3") + Line("4", "d", "/w/__temp__.php", "4") +
                 Line("5", "e", "/w/__temp__.php", "5"),
             Join({Entry("1", "PHP Warning", "1", "", "a"), Entry("2", "PHP Warning", "2", "", "b"),
                   Entry("3", "PHP Warning", "3", "", "c"), Entry("4", "PHP Warning", "4", "", "d")})},
        Case{"OwnScriptAndOtherFile", D,
             Line("1", "a", "D:\\w\\__temp__.php", "1") + Line("2", "b", "D:\\w\\inc.php", "2"),
             Join({Entry("1", "PHP Warning", "1", "", "a"), Entry("2", "PHP Warning", "2", "D:\\w\\inc.php", "b")})},
        Case{"CaseDifferenceWritesFile", D, Line("1", "a", "D:\\W\\__temp__.php", "1"),
             Entry("1", "PHP Warning", "1", "D:\\W\\__temp__.php", "a")},
        Case{"SlashDifferenceWritesFile", D, Line("1", "a", "D:\\w/__temp__.php", "1"),
             Entry("1", "PHP Warning", "1", "D:\\w/__temp__.php", "a")},
        Case{"PosixDoubleSlashWritesFile", P, Line("1", "a", "//w/__temp__.php", "1"),
             Entry("1", "PHP Warning", "1", "//w/__temp__.php", "a")},
        Case{"TextRunsOverLines", D,
             "[1] PHP Warning:  a in d:\\x.php on line 1\r\n[2] PHP Notice:  b in D:\\w\\__temp__.php on line 2\r\n",
             Entry("1", "PHP Warning", "2", "", "a in d:\\x.php on line 1\r\n[2] PHP Notice:  b")},
        Case{"PathFollowedByTrace", P,
             "[1] PHP Fatal error:  Uncaught E in /w/__temp__.php:3\r\nStack trace:\r\n#0 {main}\r\n"
             "  thrown in /w/__temp__.php on line 3\r\n",
             Entry("1", "PHP Fatal error", "3",
                   "/w/__temp__.php:3\r\nStack trace:\r\n#0 {main}\r\n  thrown in /w/__temp__.php", "Uncaught E")},
        Case{"IncompleteLineYieldsNoEntry", P,
             "[1] PHP Warning: a in /w/x.php on line 1\r\n[2]PHP Warning:  b in /w/x.php on line 2\r\n" +
                 Line("3", "c", "/w/__temp__.php", "3"),
             Entry("3", "PHP Warning", "3", "", "c")},
        Case{"NeverCompletedGivesNothing", P, "[1] PHP Warning:  a in /w/x.php\r\n[2] PHP Warning:  b\r\n", ""},
        Case{"MissingBracketAndColonRunOn", P,
             "[1 PHP Warning:  a\r\n[2] PHP Warning  a\r\n" + Line("3", "b", "/w/__temp__.php", "3"),
             Entry("1 PHP Warning:  a\r\n[2", "PHP Warning  a\r\n[3] PHP Warning", "3", "", "b")}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A random log: lines shaped like entries, each part now and then broken or
// doubled, so that entries complete, run over lines, or never complete.
std::string RandomLog(std::mt19937& random) {
    // Mostly the first, well-formed choice; any choice now and then.
    auto pick = [&random](std::initializer_list<const char*> choices) {
        // Seven times in eight the first choice is taken; otherwise any choice, the first
        // included, with equal odds, so with four choices the first comes 7/8 + 1/32 = 29/32 of
        // the time.
        return std::string(choices.begin()[random() % 8 != 0 ? 0 : random() % choices.size()]);
    };
    std::string log;
    // One to seven lines, so a log may hold several entries, some running over into the next.
    const int lines = 1 + static_cast<int>(random() % 7);
    for (int i = 0; i < lines; ++i) {
        // Each part is drawn in the order of an entry's line, so well-formed parts give whole
        // entries and the others break one rule each.
        log += pick({"[", "", "x[", "]"});
        log += pick({"T", "", "]", "T]x", "T\r\nU", "T:"});
        log += pick({"] ", "]", " ", "]  "});
        log += pick({"L", "PHP Warning", "", "L]", "L\r\nM", "a] b"});
        log += pick({":  ", ": ", ":", ":   ", ": x:  "});
        // The text choices include another "[T] L:  " head and embedded " in " paths, so lazy
        // matching and a run-on into the next line both occur.
        log += pick({"M", "", "M in x", "M in /y", "M in C:\\y", " in ", "M\r\nN", "[T] L:  "});
        log += pick({" in ", " in", "in ", " on "});
        // The path's style is drawn independently of the style under test, so each log mixes paths
        // that fit the pattern with paths that do not.
        log += random() % 2 ? pick({"/w/__temp__.php", "/a", "/", "C:\\", "x", "/a on line 1", "/a:3\r\n#0 {main}"})
                            : pick({"D:\\w\\__temp__.php", "C:\\a", "c:\\a", "C:/a", "C:\\", "x", "C:\\a on line 1"});
        log += pick({" on line ", " on line", " on  line ", " On line ", ""});
        log += pick({"1", "12", "", "1x", "x"});
        // The line end may be CR LF, nothing, a lone CR, a lone LF, CR CR LF or a blank, which
        // exercises the anchor rules in the Rules cases.
        log += pick({"\r\n", "", "\r", "\n", "\r\r\n", " "});
    }
    return log;
}

// The linear matcher and PCRE2 with the plain pattern agree on every random log.
TEST(ErrorReport, MatcherAgreesWithPcre2OnRandomLogs) {
    // A fixed seed gives the same 20000 logs on every run, so any failure can be repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 20000; ++round) {
        const std::string log = RandomLog(random);
        for (PathStyle style : {PathStyle::Posix, PathStyle::Drive}) {
            const std::string temp = Temp(style);
            const std::string expected =
                velinto::test::BuildErrorReportWithPcre2(log, temp, velinto::test::ErrorLogPattern(style));
            // ASSERT stops at the first disagreement and prints the log escaped, so its CRs, LFs
            // and other bytes stay visible.
            ASSERT_EQ(BuildErrorReport(log, temp, style), expected) << "log: " << testing::PrintToString(log);
        }
    }
}

// The bytes of err.log searched as they are give the report of their log text,
// whatever their breaks and wherever a NUL byte stands.
TEST(ErrorReport, ReportFromBytesAgreesWithLogText) {
    // A seed separate from the other random test's gives this test a different set of logs.
    std::mt19937 random(4711);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = RandomLog(random);
        // In one round of three, each CR directly before an LF is dropped; lone CRs stay, so the
        // breaks vary among LF, CR and CR LF.
        if (round % 3 == 1) {  // LF only, as the interpreter writes on Linux
            std::string lf;
            for (size_t i = 0; i < bytes.size(); ++i)
                if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
            bytes = lf;
        }
        // In one round of five, a NUL goes at a random position; the LogText cases show that the
        // text ends at the first NUL.
        if (round % 5 == 2 && !bytes.empty()) bytes.insert(random() % bytes.size(), 1, '\0');
        for (PathStyle style : {PathStyle::Posix, PathStyle::Drive}) {
            const std::string temp = Temp(style);
            // The report from the raw bytes must equal the report from the converted text, in both
            // styles.
            ASSERT_EQ(velinto::BuildErrorReportFromBytes(bytes, temp, style),
                      BuildErrorReport(velinto::test::LogTextFromBytes(bytes), temp, style))
                << "bytes: " << testing::PrintToString(bytes);
        }
    }
    // An empty byte string gives an empty report.
    EXPECT_EQ(velinto::BuildErrorReportFromBytes({}, kPosixTemp, P), "");
}

// A complete entry, then one whose " in c" names no path, so its text runs on to the third line's
// path and line number; the reference is run with its last argument set to true.
TEST(ErrorReport, PcreReferenceWithJitAgrees) {
    const std::string log =
        Line("1", "a", "/w/x.php", "1") + "[2] PHP Warning:  b in c\r\n" + Line("3", "c", "/w/__temp__.php", "3");
    EXPECT_EQ(velinto::test::BuildErrorReportWithPcre2(log, kPosixTemp, velinto::test::ErrorLogPattern(P), true),
              BuildErrorReport(log, kPosixTemp, P));
}

TEST(ErrorReport, PcreFailureIsNotSilent) {
    // A pattern that cannot compile must raise an error, not yield an empty report that could
    // equal an expected one.
    EXPECT_THROW(velinto::test::BuildErrorReportWithPcre2("x", kPosixTemp, "("), std::runtime_error);
}

TEST(ErrorReport, TenMegabyteEntryComesBackWhole) {
    std::string text(10'500'000, 'm');
    // Every 100 characters, two are replaced with CR LF, so the text of roughly 10.5 million
    // characters spans about 105000 lines and must come back unchanged.
    for (size_t i = 100; i < text.size(); i += 100) text.replace(i, 2, "\r\n");
    const std::string log = "[1] PHP Warning:  " + text + " in /w/__temp__.php on line 5\r\n";
    const std::string expected = Entry("1", "PHP Warning", "5", "", text);
    EXPECT_EQ(BuildErrorReport(log, kPosixTemp, P), expected);
    // PCRE2 needs more steps than its default match limit here.
    EXPECT_EQ(velinto::test::BuildErrorReportWithPcre2(log, kPosixTemp, velinto::test::ErrorLogPattern(P), true),
              expected);
}

// ---------------------------------------------------------------- the log text

TEST(LogText, LinesEndWithCrLf) {
    // LF, CR and CR LF each end a line, a last unterminated line gets CR LF, and the text stops at
    // the first NUL; so "\n\r" is two empty lines, "\r\r\n\n" three, "a\r\0\n" just "a", and a
    // leading NUL gives nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\n", "a\r\n"},
        {"a\r", "a\r\n"},
        {"a\r\n", "a\r\n"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {std::string("a\0b\nc", 5), "a\r\n"},
        {std::string("a\r\0\n", 4), "a\r\n"},
        {std::string("\0a", 2), ""},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(velinto::test::LogTextFromBytes(bytes), text) << testing::PrintToString(bytes);
}

TEST(LogText, AgreesWithSplitLinesOnRandomBytes) {
    std::mt19937 random(7);
    // The alphabet holds line breaks, NUL and a blank, so short strings cover every break and NUL
    // case.
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0', ' '};
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        const int length = static_cast<int>(random() % 20);
        // sizeof is 6 here because the array is built from a list of characters with no added
        // terminator.
        for (int i = 0; i < length; ++i) bytes += alphabet[random() % sizeof alphabet];
        std::string expected;
        // The view built from c_str ends at the first NUL, so SplitLines sees only the bytes
        // before it, which is the rule LogTextFromBytes must match.
        for (const std::string& line : velinto::SplitLines(std::string_view(bytes.c_str()))) expected += line + "\r\n";
        ASSERT_EQ(velinto::test::LogTextFromBytes(bytes), expected) << testing::PrintToString(bytes);
    }
}

// The second entry's text spans a line break, so its expected text "b\r\nc" shows that each of the
// three break styles becomes CR LF before matching.
TEST(LogText, LfCrAndCrLfLogsGiveTheSameReport) {
    const std::string lf =
        "[1] PHP Warning:  a in /w/lib.php on line 1\n[2] PHP Notice:  b\nc in /w/__temp__.php on line 2\n";
    std::string cr = lf, crlf;
    // Turning each LF into a CR gives the lone-CR form of the same log.
    for (char& ch : cr)
        if (ch == '\n') ch = '\r';
    // Expanding each LF into CR LF gives the form the matcher reads directly.
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string report = BuildErrorReport(velinto::test::LogTextFromBytes(crlf), kPosixTemp, P);
    EXPECT_EQ(report,
              Join({Entry("1", "PHP Warning", "1", "/w/lib.php", "a"), Entry("2", "PHP Notice", "2", "", "b\r\nc")}));
    EXPECT_EQ(BuildErrorReport(velinto::test::LogTextFromBytes(lf), kPosixTemp, P), report);
    EXPECT_EQ(BuildErrorReport(velinto::test::LogTextFromBytes(cr), kPosixTemp, P), report);
}
