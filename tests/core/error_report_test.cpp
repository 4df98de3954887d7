#include "run/error_report.h"
#include "unprivileged.h"

#include "app/file_io.h"
#include "editor/script_file.h"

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

namespace {

const std::string kDriveTemp = "D:\\w\\__temp__.php";
const std::string kPosixTemp = "/w/__temp__.php";

std::string Temp(PathStyle style) {
    return style == PathStyle::Drive ? kDriveTemp : kPosixTemp;
}

// Both matchers, the linear one and PCRE2 with the plain pattern, must give the expected report.
void ExpectReport(const std::string& log, PathStyle style, const std::string& expected) {
    const std::string temp = Temp(style);
    EXPECT_EQ(BuildErrorReport(log, temp, style), expected) << "matcher, log: " << log;
    EXPECT_EQ(velinto::BuildErrorReportWithPcre2(log, temp, velinto::ErrorLogPattern(style)), expected)
        << "PCRE2, log: " << log;
}

// One report entry; file empty means no File line.
std::string Entry(const std::string& time, const std::string& level, const std::string& line, const std::string& file,
                  const std::string& text) {
    std::string e = "Time\t: " + time + "\r\nLevel\t: " + level + "\r\nLine\t: " + line + "\r\n";
    if (!file.empty()) e += "File\t: " + file + "\r\n";
    return e + "Text\t: " + text + "\r\n";
}

std::string Join(const std::vector<std::string>& entries) {
    std::string report;
    for (const std::string& e : entries) report += (report.empty() ? "" : "\r\n") + e;
    return report;
}

// A log line in the interpreter's form.
std::string Line(const std::string& time, const std::string& text, const std::string& file, const std::string& line) {
    return "[" + time + "] PHP Warning:  " + text + " in " + file + " on line " + line + "\r\n";
}

}  // namespace

TEST(ErrorReport, WorkedExampleInBothPathStyles) {
    const std::string expected =
        "Time\t: T1\r\nLevel\t: L1\r\nLine\t: 4\r\nText\t: M1\r\n\r\n"
        "Time\t: T2\r\nLevel\t: L2\r\nLine\t: 9\r\nFile\t: D:\\w\\lib.php\r\nText\t: M2\r\n";
    ExpectReport("[T1] L1:  M1 in D:\\w\\__temp__.php on line 4\r\n[T2] L2:  M2 in D:\\w\\lib.php on line 9\r\n",
                 PathStyle::Drive, expected);
    std::string posix = expected;
    posix.replace(posix.find("D:\\w\\lib.php"), 12, "/w/lib.php");
    ExpectReport("[T1] L1:  M1 in /w/__temp__.php on line 4\r\n[T2] L2:  M2 in /w/lib.php on line 9\r\n",
                 PathStyle::Posix, posix);
    // The two-argument form uses the host's style.
    EXPECT_EQ(BuildErrorReport("[T1] L1:  M1 in /w/__temp__.php on line 4\r\n"
                               "[T2] L2:  M2 in /w/lib.php on line 9\r\n",
                               kPosixTemp),
              velinto::kHostPathStyle == PathStyle::Posix ? posix : "");
}

TEST(ErrorReport, PatternHasTheEntryFormInBothPathStyles) {
    EXPECT_EQ(velinto::ErrorLogPattern(PathStyle::Drive),
              R"(^\[([^\]]+)\] ([^:]+):  (.*) in ([A-Z]:\\.+) on line (\d+)$)");
    EXPECT_EQ(velinto::ErrorLogPattern(PathStyle::Posix), R"(^\[([^\]]+)\] ([^:]+):  (.*) in (/.+) on line (\d+)$)");
}

struct Case {
    const char* name;
    PathStyle style;
    std::string log;
    std::string expected;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class Rules : public testing::TestWithParam<Case> {};

TEST_P(Rules, GiveTheReport) {
    ExpectReport(GetParam().log, GetParam().style, GetParam().expected);
}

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
        return std::string(choices.begin()[random() % 8 != 0 ? 0 : random() % choices.size()]);
    };
    std::string log;
    const int lines = 1 + static_cast<int>(random() % 7);
    for (int i = 0; i < lines; ++i) {
        log += pick({"[", "", "x[", "]"});
        log += pick({"T", "", "]", "T]x", "T\r\nU", "T:"});
        log += pick({"] ", "]", " ", "]  "});
        log += pick({"L", "PHP Warning", "", "L]", "L\r\nM", "a] b"});
        log += pick({":  ", ": ", ":", ":   ", ": x:  "});
        log += pick({"M", "", "M in x", "M in /y", "M in C:\\y", " in ", "M\r\nN", "[T] L:  "});
        log += pick({" in ", " in", "in ", " on "});
        log += random() % 2 ? pick({"/w/__temp__.php", "/a", "/", "C:\\", "x", "/a on line 1", "/a:3\r\n#0 {main}"})
                            : pick({"D:\\w\\__temp__.php", "C:\\a", "c:\\a", "C:/a", "C:\\", "x", "C:\\a on line 1"});
        log += pick({" on line ", " on line", " on  line ", " On line ", ""});
        log += pick({"1", "12", "", "1x", "x"});
        log += pick({"\r\n", "", "\r", "\n", "\r\r\n", " "});
    }
    return log;
}

// The linear matcher and PCRE2 with the plain pattern agree on every random log.
TEST(ErrorReport, MatcherAgreesWithPcre2OnRandomLogs) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 20000; ++round) {
        const std::string log = RandomLog(random);
        for (PathStyle style : {PathStyle::Posix, PathStyle::Drive}) {
            const std::string temp = Temp(style);
            const std::string expected = velinto::BuildErrorReportWithPcre2(log, temp, velinto::ErrorLogPattern(style));
            ASSERT_EQ(BuildErrorReport(log, temp, style), expected) << "log: " << testing::PrintToString(log);
        }
    }
}

// The bytes of err.log searched as they are give the report of their log text,
// whatever their breaks and wherever a NUL byte stands.
TEST(ErrorReport, ReportFromBytesAgreesWithLogText) {
    std::mt19937 random(4711);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = RandomLog(random);
        if (round % 3 == 1) {  // LF only, as the interpreter writes on Linux
            std::string lf;
            for (size_t i = 0; i < bytes.size(); ++i)
                if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
            bytes = lf;
        }
        if (round % 5 == 2 && !bytes.empty()) bytes.insert(random() % bytes.size(), 1, '\0');
        for (PathStyle style : {PathStyle::Posix, PathStyle::Drive}) {
            const std::string temp = Temp(style);
            ASSERT_EQ(velinto::BuildErrorReportFromBytes(bytes, temp, style),
                      BuildErrorReport(velinto::LogTextFromBytes(bytes), temp, style))
                << "bytes: " << testing::PrintToString(bytes);
        }
    }
    EXPECT_EQ(velinto::BuildErrorReportFromBytes({}, kPosixTemp, P), "");
}

TEST(ErrorReport, PcreReferenceWithJitAgrees) {
    const std::string log =
        Line("1", "a", "/w/x.php", "1") + "[2] PHP Warning:  b in c\r\n" + Line("3", "c", "/w/__temp__.php", "3");
    EXPECT_EQ(velinto::BuildErrorReportWithPcre2(log, kPosixTemp, velinto::ErrorLogPattern(P), true),
              BuildErrorReport(log, kPosixTemp, P));
}

TEST(ErrorReport, PcreFailureIsNotSilent) {
    EXPECT_THROW(velinto::BuildErrorReportWithPcre2("x", kPosixTemp, "("), std::runtime_error);
}

TEST(ErrorReport, TenMegabyteEntryComesBackWhole) {
    std::string text(10'500'000, 'm');
    for (size_t i = 100; i < text.size(); i += 100) text.replace(i, 2, "\r\n");
    const std::string log = "[1] PHP Warning:  " + text + " in /w/__temp__.php on line 5\r\n";
    const std::string expected = Entry("1", "PHP Warning", "5", "", text);
    EXPECT_EQ(BuildErrorReport(log, kPosixTemp, P), expected);
    // PCRE2 needs more steps than its default match limit here.
    EXPECT_EQ(velinto::BuildErrorReportWithPcre2(log, kPosixTemp, velinto::ErrorLogPattern(P), true), expected);
}

// ---------------------------------------------------------------- the log text

TEST(LogText, LinesEndWithCrLf) {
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
        EXPECT_EQ(velinto::LogTextFromBytes(bytes), text) << testing::PrintToString(bytes);
}

TEST(LogText, AgreesWithSplitLinesOnRandomBytes) {
    std::mt19937 random(7);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\0', ' '};
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        const int length = static_cast<int>(random() % 20);
        for (int i = 0; i < length; ++i) bytes += alphabet[random() % sizeof alphabet];
        std::string expected;
        for (const std::string& line : velinto::SplitLines(std::string_view(bytes.c_str()))) expected += line + "\r\n";
        ASSERT_EQ(velinto::LogTextFromBytes(bytes), expected) << testing::PrintToString(bytes);
    }
}

TEST(LogText, LfCrAndCrLfLogsGiveTheSameReport) {
    const std::string lf =
        "[1] PHP Warning:  a in /w/lib.php on line 1\n[2] PHP Notice:  b\nc in /w/__temp__.php on line 2\n";
    std::string cr = lf, crlf;
    for (char& ch : cr)
        if (ch == '\n') ch = '\r';
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string report = BuildErrorReport(velinto::LogTextFromBytes(crlf), kPosixTemp, P);
    EXPECT_EQ(report,
              Join({Entry("1", "PHP Warning", "1", "/w/lib.php", "a"), Entry("2", "PHP Notice", "2", "", "b\r\nc")}));
    EXPECT_EQ(BuildErrorReport(velinto::LogTextFromBytes(lf), kPosixTemp, P), report);
    EXPECT_EQ(BuildErrorReport(velinto::LogTextFromBytes(cr), kPosixTemp, P), report);
}

// ---------------------------------------------------------------- err.log of a run directory

class ErrorLogFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("velinto-errlog-" + std::to_string(::getpid()) + "-" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        runDir_ = dir_.string() + "/";
    }
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        std::filesystem::remove_all(dir_);
    }
    std::string LogPath() const { return runDir_ + "err.log"; }
    std::string Report() const { return velinto::ReportErrorLogText(LogPath(), runDir_ + "__temp__.php"); }
    void WriteLog(const std::string& bytes) const { std::ofstream(LogPath(), std::ios::binary) << bytes; }

    std::filesystem::path dir_;
    std::string runDir_;
};

TEST_F(ErrorLogFile, IsReadReportedAndDeleted) {
    // The interpreter's own form on Linux: LF line ends, the run directory's temporary script.
    WriteLog("[15-Dec-2026 03:28:08 UTC] PHP Warning:  Undefined variable $x in " + runDir_ +
             "__temp__.php on line 2\n[15-Dec-2026 03:28:08 UTC] PHP Deprecated:  Old in " + runDir_ +
             "lib.php on line 7\n");
    EXPECT_EQ(Report(), Join({Entry("15-Dec-2026 03:28:08 UTC", "PHP Warning", "2", "", "Undefined variable $x"),
                              Entry("15-Dec-2026 03:28:08 UTC", "PHP Deprecated", "7", runDir_ + "lib.php", "Old")}));
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(ErrorLogFile, EmptyLogGivesEmptyReport) {
    WriteLog(std::string("\0[1] L:  a in /x on line 1\n", 28));
    EXPECT_EQ(Report(), "");
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(ErrorLogFile, UnreadableLogFailsAndStays) {
    try {
        Report();
        ADD_FAILURE() << "no error for a missing log";
    } catch (const velinto::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + LogPath() + "\". No such file or directory");
    }
    // A directory opens, but reading it fails.
    std::filesystem::create_directory(LogPath());
    try {
        Report();
        ADD_FAILURE() << "no error for a directory";
    } catch (const velinto::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + LogPath() + "\". Is a directory");
    }
    EXPECT_TRUE(std::filesystem::is_directory(LogPath()));
}

TEST_F(ErrorLogFile, UndeletableLogIsReportedAgain) {
    WriteLog("[1] L:  a in /x on line 1\n");
    ::chmod(dir_.c_str(), 0555);
    const std::string report = Entry("1", "L", "1", "/x", "a");
    EXPECT_TRUE(velinto::test::Unprivileged(dir_, [&] { return Report() == report && Report() == report; }));
}

// ---------------------------------------------------------------- real logs of PHP 8.2 with the runtime

struct Fixture {
    const char* name;
    std::vector<std::string> entries;
    friend void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }
};

class RealLogs : public testing::TestWithParam<Fixture> {};

TEST_P(RealLogs, GiveTheReport) {
    const std::string base = std::string(VELINTO_SOURCE_DIR) + "/tests/fixtures/errlog/" + GetParam().name;
    const std::string runDir = velinto::ReadFileBytes(base + ".rundir");
    const std::string bytes = velinto::ReadFileBytes(base + ".log");
    const std::string text = velinto::LogTextFromBytes(bytes);
    EXPECT_EQ(velinto::BuildErrorReportFromBytes(bytes, runDir + "__temp__.php", P), Join(GetParam().entries));
    EXPECT_EQ(BuildErrorReport(text, runDir + "__temp__.php", P), Join(GetParam().entries));
    EXPECT_EQ(velinto::BuildErrorReportWithPcre2(text, runDir + "__temp__.php", velinto::ErrorLogPattern(P)),
              Join(GetParam().entries));
}

const std::string kAt56 = "15-Dec-2026 04:18:56 UTC", kAt57 = "15-Dec-2026 04:18:57 UTC",
                  kAt58 = "15-Dec-2026 04:18:58 UTC", kAt59 = "15-Dec-2026 04:18:59 UTC";
const std::string kRun = "/tmp/velinto-fixture/", kKavo = "/tmp/velinto-app/php/inc/kavo/";

INSTANTIATE_TEST_SUITE_P(
    ErrorReport, RealLogs,
    testing::Values(
        Fixture{"warning", {Entry(kAt59, "PHP Warning", "3", "", "Undefined variable $radius")}},
        Fixture{"warning_then_exit", {Entry(kAt59, "PHP Warning", "3", "", "Undefined variable $nothing")}},
        Fixture{"deprecation",
                {Entry(kAt56, "PHP Deprecated", "3", "",
                       "strlen(): Passing null to parameter #1 ($string) of type string is deprecated")}},
        Fixture{"parse_error",
                {Entry(kAt58, "PHP Parse error", "4", "", "syntax error, unexpected identifier \"rect\"")}},
        Fixture{"parse_error_include",
                {Entry(kAt58, "PHP Parse error", "3", kRun + "shapes_lib.php",
                       "syntax error, unexpected token \"{\", expecting \")\"")}},
        Fixture{"include_warning",
                {Entry(kAt58, "PHP Warning", "4", kRun + "helpers.php", "Undefined variable $missing")}},
        Fixture{"uncaught_exception",
                {Entry(kAt59, "PHP Fatal error", "6", "", "Uncaught Exception: the list is empty")}},
        // The interpreter's own entry: the path runs over the trace to "thrown in ... on line 6".
        Fixture{"uncaught_exception_bare",
                {Entry(kAt59, "PHP Fatal error", "6",
                       kRun + "__temp__.php:6\r\nStack trace:\r\n#0 " + kRun +
                           "__temp__.php(10): check()\r\n#1 Command line code(1): include('/tmp/velinto-fi...')\r\n"
                           "#2 {main}\r\n  thrown in " +
                           kRun + "__temp__.php",
                       "Uncaught Exception: the list is empty")}},
        Fixture{"uncaught_error",
                {Entry(kAt59, "PHP Fatal error", "5", "", "Uncaught Error: Call to a member function draw() on null")}},
        Fixture{"fatal_memory",
                {Entry(kAt57, "PHP Fatal error", "5", "",
                       "Allowed memory size of 268435456 bytes exhausted (tried to allocate 2097152 bytes)")}},
        // The message names a path itself: the Text ends at its " in ", the File runs on.
        Fixture{"fatal_redeclare",
                {Entry(kAt57, "PHP Fatal error", "3", kKavo + "shapes.php:61) in " + kRun + "__temp__.php",
                       "Cannot redeclare circle() (previously declared")}},
        Fixture{"runtime_argument",
                {Entry(kAt58, "PHP Fatal error", "4", "", "circle(): the radius must be a number, got \"ten\"")}},
        Fixture{"runtime_colour",
                {Entry(kAt58, "PHP Fatal error", "3", "",
                       "fill(): there is no colour called \"bleu\" (did you mean \"blue\"?)")}},
        Fixture{"runtime_warning",
                {Entry(kAt59, "PHP Warning", "4", "", "text(): imagettftext(): Could not read font")}},
        Fixture{"runtime_own_warning",
                {Entry(kAt58, "PHP Warning", "75", kKavo + "core.php",
                       "imagepng(/nonexistent/temp.png): Failed to open stream: No such file or directory")}},
        Fixture{"five_warnings",
                {Entry(kAt58, "PHP Warning", "3", "", "Undefined variable $a"),
                 Entry(kAt58, "PHP Warning", "4", "", "Undefined variable $b"),
                 Entry(kAt58, "PHP Warning", "5", "", "Undefined variable $c"),
                 Entry(kAt58, "PHP Warning", "6", "", "Undefined variable $d")}}),
    [](const testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });
