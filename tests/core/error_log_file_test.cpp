// err.log of a run directory: read, reported and deleted; and the real logs
// of PHP 8.2 with the drawing runtime, kept as fixtures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/file_io.h"
#include "report_entries.h"
#include "run/error_log_file.h"
#include "run/error_report.h"
#include "tests/support/error_log_reference.h"
#include "tests/support/report_text.h"
#include "unprivileged.h"

using velinto::BuildErrorReport;
using velinto::test::Entry;
using velinto::test::Join;

namespace {

// Posix paths, used by the three report routes in RealLogs.
const velinto::PathStyle P = velinto::PathStyle::Posix;

// ---------------------------------------------------------------- err.log of a run directory

class ErrorLogFile : public testing::Test {
protected:
    // The directory is named by process and test so runs and tests do not share it. It is cleared
    // first in case an earlier run left it, and runDir_ ends in "/" since file names are appended
    // to it directly.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("velinto-errlog-" + std::to_string(::getpid()) + "-" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        runDir_ = dir_.string() + "/";
    }
    // Write permission is given back first, because UndeletableLogIsReportedAgain leaves the
    // directory at 0555 and remove_all could not empty it.
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        std::filesystem::remove_all(dir_);
    }
    std::string LogPath() const { return runDir_ + "err.log"; }
    // Passes the run directory's __temp__.php as the script, whose entries are reported with an
    // empty File.
    std::string Report() const { return velinto::ReportErrorLogText(LogPath(), runDir_ + "__temp__.php"); }
    // Binary mode writes the bytes as given, NULs and CRs included.
    void WriteLog(const std::string& bytes) const { std::ofstream(LogPath(), std::ios::binary) << bytes; }

    std::filesystem::path dir_;
    std::string runDir_;
};

// A warning in the temporary script is reported with an empty File, while one in another file
// keeps its full path. The log is deleted after reading.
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
    // The explicit length keeps the NUL bytes a C string would stop at; such a log reports nothing
    // and is still deleted.
    WriteLog(std::string("\0[1] L:  a in /x on line 1\n", 28));
    EXPECT_EQ(Report(), "");
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(ErrorLogFile, ALogThePatternCannotReadIsReportedWithItsText) {
    // Each line of such a log an entry of its own (four at most), blank lines
    // left out; a place that names no file is dropped, with Line and File.
    struct Case {
        const char* log;
        const char* report;
    };
    // "Command line code" and "[no active file]" name no file, so Line and File go. A lone CR ends
    // a line like LF does, whitespace-only lines are skipped and a fifth line is dropped. "5x" is
    // no line number, so the whole message stays Text, and a log of blanks reports nothing.
    const Case cases[] = {
        {"[T] PHP Warning:  chdir(): No such file in Command line code on line 1\n",
         "Time\t: T\r\nLevel\t: PHP Warning\r\nText\t: chdir(): No such file\r\n"},
        {"[T] PHP Parse error:  Invalid body indentation level in [no active file] on line 0\r\n",
         "Time\t: T\r\nLevel\t: PHP Parse error\r\nText\t: Invalid body indentation level\r\n"},
        {"[T] words of the script's own\r\rplain words\n\n  \n[x",
         "Time\t: T\r\nText\t: words of the script's own\r\n\r\nText\t: plain words\r\n\r\nText\t: [x\r\n"},
        {"1\n2\n3\n4\n5\n", "Text\t: 1\r\n\r\nText\t: 2\r\n\r\nText\t: 3\r\n\r\nText\t: 4\r\n"},
        {"[T] PHP Warning:  ends in a number in the text on line 5x\n",
         "Time\t: T\r\nLevel\t: PHP Warning\r\nText\t: ends in a number in the text on line 5x\r\n"},
        {" \n\t\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        WriteLog(c.log);
        EXPECT_EQ(Report(), c.report);
    }
    // A log with one entry the pattern reads reports that entry alone, as the pattern has it.
    WriteLog("plain words\n[T] PHP Notice:  n in " + runDir_ + "__temp__.php on line 3\n");
    EXPECT_EQ(Report(), Entry("T", "PHP Notice", "3", "", "n"));
}

// A missing log throws EFileError naming the path and the system's reason, without a final full
// stop.
TEST_F(ErrorLogFile, UnreadableLogFailsAndStays) {
    try {
        Report();
        ADD_FAILURE() << "no error for a missing log";
    } catch (const velinto::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + LogPath() + "\". No such file or directory");
    }
    // A directory opens, but reading it fails.
    std::filesystem::create_directory(LogPath());
    // A directory under the log's name opens but fails on read, and a failed report leaves it in
    // place.
    try {
        Report();
        ADD_FAILURE() << "no error for a directory";
    } catch (const velinto::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + LogPath() + "\". Is a directory");
    }
    EXPECT_TRUE(std::filesystem::is_directory(LogPath()));
}

// A symbolic link at the log's name is refused with ELOOP's message instead of its target being
// read, and the target stays.
TEST_F(ErrorLogFile, ALinkUnderTheLogsNameIsNotFollowed) {
    const std::string secret = runDir_ + "passwd";
    std::ofstream(secret) << "[1] L:  root:x:0:0 in /x on line 1\n";
    std::filesystem::create_symlink(secret, LogPath());
    try {
        Report();
        ADD_FAILURE() << "a link was followed";
    } catch (const velinto::EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + LogPath() + "\". Too many levels of symbolic links");
    }
    EXPECT_TRUE(std::filesystem::exists(secret));
}

// The log is read, never mapped: a log cut short after its size was told
// (by the script's own processes, say) is read as far as it goes instead of
// ending the program, and a log that grew is read up to the bound.
TEST(ErrorLogBytes, ReadUpToTheBoundWhateverTheSizeSaid) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velinto-logbytes-" + std::to_string(::getpid()));
    struct Case {
        const char* what;
        size_t size;    // of the file
        uint64_t said;  // as fstat told it before
        size_t bound;
        size_t read;
        bool cut;
    };
    // ReadLogBytes reads until end-of-file or the bound, whatever the earlier fstat size said. cut
    // is set only when bytes lie past the bound, so a 4096-byte file with a bound of 4096 is whole
    // while a 4097-byte one is cut.
    const Case cases[] = {
        {"as said", 1000, 1000, 4096, 1000, false},
        {"cut short since", 100, 1 << 20, 4096, 100, false},
        {"emptied since", 0, 1 << 20, 4096, 0, false},
        {"grew since", 3000, 10, 4096, 3000, false},
        {"grew past the bound", 3 << 20, 10, 2 << 20, 2 << 20, true},
        {"the bound exactly", 4096, 4096, 4096, 4096, false},
        {"larger than the bound", 4097, 4097, 4096, 4096, true},
        {"far larger", 1 << 20, 1 << 20, 4096, 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes(c.size, 'x');
        // A letter every seventh byte, chosen by position, so a chunk read twice, skipped or out
        // of order shows in the comparison.
        for (size_t i = 0; i < c.size; i += 7) bytes[i] = static_cast<char>('a' + i % 26);
        std::ofstream(file, std::ios::binary) << bytes;
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const velinto::LogBytes log = velinto::ReadLogBytes(fd, c.said, c.bound);
        ::close(fd);
        // Only the first `read` bytes may come back: nothing past the bound and nothing beyond the
        // file's real end.
        EXPECT_EQ(log.bytes, bytes.substr(0, c.read));
        EXPECT_EQ(log.cut, c.cut);
    }
    std::filesystem::remove(file);
}

// Without write permission on the directory, deleting the log fails. The check runs under
// Unprivileged since root ignores those bits, and both reports must give the same entry, so the
// log stays and is read again.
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
    // Lets gtest show a fixture by its name instead of its raw bytes.
    friend void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }
};

class RealLogs : public testing::TestWithParam<Fixture> {};

// Each fixture's .rundir holds the directory the log was recorded in and .log its raw bytes. The
// report from the bytes, from their decoded text and from the PCRE2 reference with the same
// pattern must all match the expected entries.
TEST_P(RealLogs, GiveTheReport) {
    const std::string base = std::string(VELINTO_SOURCE_DIR) + "/tests/fixtures/errlog/" + GetParam().name;
    const std::string runDir = velinto::ReadFileBytes(base + ".rundir");
    const std::string bytes = velinto::ReadFileBytes(base + ".log");
    const std::string text = velinto::test::LogTextFromBytes(bytes);
    EXPECT_EQ(velinto::BuildErrorReportFromBytes(bytes, runDir + "__temp__.php", P), Join(GetParam().entries));
    EXPECT_EQ(BuildErrorReport(text, runDir + "__temp__.php", P), Join(GetParam().entries));
    EXPECT_EQ(
        velinto::test::BuildErrorReportWithPcre2(text, runDir + "__temp__.php", velinto::test::ErrorLogPattern(P)),
        Join(GetParam().entries));
}

// The times as they stand in the fixture logs.
const std::string kAt56 = "15-Dec-2026 04:18:56 UTC", kAt57 = "15-Dec-2026 04:18:57 UTC",
                  kAt58 = "15-Dec-2026 04:18:58 UTC", kAt59 = "15-Dec-2026 04:18:59 UTC";
// kRun is the recorded run directory; files under it other than __temp__.php keep their File, as
// do the runtime's own files under kKavo.
const std::string kRun = "/tmp/velinto-fixture/", kKavo = "/tmp/velinto-app/php/inc/kavo/";

// Each test is named after its fixture; five_warnings yields only four entries, as the fifth is
// left out.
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

}  // namespace
