// The error report as the error box shows it: values cut, the learner's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/report_box.h"
#include "tests/support/report_text.h"

namespace {

using velinto::CutReportValue;
using velinto::ErrorEntry;

// CutReportValue counts characters rather than bytes. It keeps at most maxChars characters and
// maxLines lines, and it appends the three-byte end mark only when something was cut. For example,
// "exactly10!" fits a limit of 10 unchanged, while "eleven char" keeps ten characters plus the
// mark.
TEST(ReportBoxTest, ValuesAreCutAtCharactersAndLines) {
    struct Case {
        const char* value;
        size_t maxChars, maxLines;
        const char* shown;
    };
    const Case cases[] = {
        {"short", 10, 3, "short"},
        {"exactly10!", 10, 3, "exactly10!"},
        {"eleven char", 10, 3, "eleven cha\xE2\x80\xA6"},
        {"d\xC3\xA9j\xC3\xA0 vu, caf\xC3\xA9", 5, 3, "d\xC3\xA9j\xC3\xA0 \xE2\x80\xA6"},  // accents are one character
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 2, 3, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x80\xA6"},
        {"one\r\ntwo\r\nthree\r\nfour", 100, 3, "one\r\ntwo\r\nthree\xE2\x80\xA6"},
        {"one\r\ntwo\r\nthree", 100, 3, "one\r\ntwo\r\nthree"},
        {"ab\r\ncd", 3, 3, "ab\r\n\xE2\x80\xA6"},  // a line break is one character
        {"", 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CutReportValue(c.value, c.maxChars, c.maxLines), c.shown);
    }
}

TEST(ReportBoxTest, AHugeMessageMakesAShortBoxWhileTheReportKeepsItWhole) {
    const std::string temp = "/w/__temp__.php";
    const std::string message = "Uncaught Exception: " + std::string(2 * 1024 * 1024, 'x');
    const std::string log = "[T] PHP Fatal error:  " + message + " in " + temp + " on line 3\n";
    const std::vector<ErrorEntry> entries = velinto::ErrorEntriesFromBytes(log, temp, velinto::PathStyle::Posix);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(velinto::ReportOfEntries(entries),
              velinto::BuildErrorReportFromBytes(log, temp, velinto::PathStyle::Posix));
    EXPECT_EQ(velinto::ReportOfEntries(entries),
              "Time\t: T\r\nLevel\t: PHP Fatal error\r\nLine\t: 3\r\nText\t: " + message + "\r\n");
    // The note of a log too large to search whole stays, uncut, as the last line.
    const velinto::ErrorLogEntries read{entries, "only the beginning of the log was searched"};
    // The report keeps the 2 MiB message whole, but the box cuts the Text value at 30 characters:
    // 20 for "Uncaught Exception: " plus ten x, then the mark. The note follows after an empty
    // line.
    EXPECT_EQ(velinto::BoxReport(read, 30, 4),
              "Time\t: T\r\nLevel\t: PHP Fatal error\r\nLine\t: 3\r\nText\t: Uncaught Exception: xxxxxxxxxx"
              "\xE2\x80\xA6\r\n\r\nonly the beginning of the log was searched");
}

TEST(ReportBoxTest, ScriptLinesAreTheEntriesWithoutAFileLine) {
    std::vector<ErrorEntry> entries(5);
    entries[0].line = "7";
    entries[0].inScript = true;
    entries[0].text = "first\r\nsecond line";
    entries[1].line = "9";  // another file
    entries[2].line = "3";
    entries[2].inScript = true;
    entries[2].text = std::string(400, 'x');
    entries[3].line = "99999999999999999999";  // no line of any script
    entries[3].inScript = true;
    entries[4].text = "a line no pattern could read";
    entries[4].placed = false;
    // Only entries 0 and 2 become script lines. Entry 1 is not in the script, entry 3's
    // twenty-digit line is refused, and entry 4 is marked not placed. Inside a kept text a line
    // break becomes a space, and 400 x are cut to 300 plus the mark.
    EXPECT_EQ(
        velinto::ScriptLines(entries),
        (std::vector<velinto::ScriptLine>{{7, "first second line"}, {3, std::string(300, 'x') + "\xE2\x80\xA6"}}));
}

}  // namespace
