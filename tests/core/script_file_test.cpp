/*
 * Tests the editor's conversions between script bytes and lines, and the file reading and atomic
 * writing beneath saving. ParseScript splits bytes into lines and picks one line-break style.
 * ParseExampleScript does the same but keeps a single empty last line. SerializeScript and
 * ScriptBytesOf turn text back into bytes in a chosen style, while EditorText and EditorTextOf
 * give the CRLF text the editor holds. The file tests each run in a fresh directory and expect
 * EFileError messages that carry the path and the system's reason.
 */
#include "editor/script_file.h"
#include "app/file_io.h"
#include "tests/support/fresh_directory.h"
#include "unprivileged.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace velinto;
namespace fs = std::filesystem;

namespace {

// One parsing case: the raw bytes, the lines expected from them and the line-break style expected.
struct ParseCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    LineBreak style;
};

// GoogleTest calls PrintTo to show a failing parameter, so the case's name is printed instead of
// its raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseScriptTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseScriptTest, LinesAndStyle) {
    const ScriptText script = ParseScript(GetParam().bytes);
    EXPECT_EQ(script.lines, GetParam().lines);
    EXPECT_EQ(script.style, GetParam().style);
}

using namespace std::string_literals;
// A file with no break, or with breaks of mixed kinds, gets CrLf; only breaks that are all LF or
// all CR choose those styles. "\n\r" is two breaks. Trailing lines of only spaces, tabs or bytes
// like \x01 are dropped, while inner blank lines and trailing spaces on kept lines stay. A BOM,
// 0xFF and NUL pass through unchanged, and each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(
    Breaks, ParseScriptTest,
    ::testing::Values(
        ParseCase{"Empty", "", {}, LineBreak::CrLf}, ParseCase{"NoBreak", "abc", {"abc"}, LineBreak::CrLf},
        ParseCase{"CrLf", "a\r\nb", {"a", "b"}, LineBreak::CrLf},
        ParseCase{"LfOnly", "a\nb\n", {"a", "b"}, LineBreak::Lf},
        ParseCase{"CrOnly", "a\rb\r", {"a", "b"}, LineBreak::Cr},
        ParseCase{"MixedIsCrLf", "a\nb\rc", {"a", "b", "c"}, LineBreak::CrLf},
        ParseCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}, LineBreak::CrLf},
        ParseCase{"TrailingBlankLinesDropped", "a\r\n\r\n  \t\r\n\x01\r\n", {"a"}, LineBreak::CrLf},
        ParseCase{"InnerBlankLinesKept", "a\n\n\nb", {"a", "", "", "b"}, LineBreak::Lf},
        ParseCase{"OnlyBlankLines", "\n \n\t\n", {}, LineBreak::Lf},
        ParseCase{"TrailingBlanksOfLastLineKept", "a  \nb \n", {"a  ", "b "}, LineBreak::Lf},
        ParseCase{
            "BytesKept", "\xEF\xBB\xBF<?php\n\xff\xfe\0x"s, {"\xEF\xBB\xBF<?php", "\xff\xfe\0x"s}, LineBreak::Lf}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike ParseScript, a file that ends in blank lines keeps exactly one empty line; a single final
// break still adds none.
TEST(ParseExampleScript, AFileEndingInABlankLineKeepsOneEmptyLineToTypeOn) {
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"<?php\n// Now the lights:\n\n", {"<?php", "// Now the lights:", ""}},
        {"<?php\r\n// Now:\r\n\r\n \t\r\n\r\n", {"<?php", "// Now:", ""}},  // one, whatever the many
        {"<?php\n// Now:\n", {"<?php", "// Now:"}},                         // a final break alone: none
        {"<?php\n// Now:", {"<?php", "// Now:"}},
        {"\n\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const ScriptText script = ParseExampleScript(c.bytes);
        EXPECT_EQ(script.lines, c.lines);
        // The style must match ParseScript's, so only the handling of the last lines differs.
        EXPECT_EQ(script.style, ParseScript(c.bytes).style);
    }
}

// Lines are joined by the style's break with none after the last, so an empty list gives an empty
// string.
TEST(SerializeScript, EveryLineButTheLastGetsTheStyleBreak) {
    const std::vector<std::string> lines{"<?php", "", "?>"};
    EXPECT_EQ(SerializeScript(lines, LineBreak::CrLf), "<?php\r\n\r\n?>");
    EXPECT_EQ(SerializeScript(lines, LineBreak::Lf), "<?php\n\n?>");
    EXPECT_EQ(SerializeScript(lines, LineBreak::Cr), "<?php\r\r?>");
    EXPECT_EQ(SerializeScript({}, LineBreak::CrLf), "");
}

// EditorText ends every line with CRLF, the last one included. EditorTextOf first splits on CR, LF
// or CRLF alike, so "a\r\nb\rc\n" has a fourth, empty line. ScriptBytesOf keeps a final break only
// where the input had one.
TEST(EditorText, EveryLineEndsInCrLfWhateverTheBuffer) {
    EXPECT_EQ(EditorText({"<?php", "", "?>"}), "<?php\r\n\r\n?>\r\n");
    EXPECT_EQ(EditorTextOf("<?php\n\n?>"), "<?php\r\n\r\n?>\r\n");
    EXPECT_EQ(EditorTextOf("a\r\nb\rc\n"), "a\r\nb\r\nc\r\n\r\n");  // a final break starts a last, empty line
    EXPECT_EQ(EditorTextOf(""), "");
    EXPECT_EQ(ScriptBytesOf("a\nb\n", LineBreak::CrLf), "a\r\nb\r\n");
    EXPECT_EQ(ScriptBytesOf("a\nb", LineBreak::Cr), "a\rb");
}

class FileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = velinto::test::FreshDirectory("velinto-file"); }
    // One test leaves the directory at 0555, so owner permissions are restored first; otherwise
    // remove_all could not delete what is inside it.
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(FileTest, EveryByteSurvivesAWriteAndARead) {
    std::string bytes;
    // All 256 byte values, NUL included.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    const std::string path = dir / "all.php";
    WriteFileAtomic(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(FileTest, ReadErrorsNameThePathAndTheReason) {
    const std::string missing = dir / "missing.php";
    try {
        ReadFileBytes(missing);
        FAIL();
    } catch (const EFileError& e) {
        // The message is: Cannot open file, the quoted path, a full stop, then the system's
        // reason.
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + missing + "\". No such file or directory");
    }
    try {
        ReadFileBytes(dir);
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + dir.string() + "\". Is a directory");
    }
}

// The file's mode is changed between the two writes. The replacement must carry the new mode, and
// the directory must then hold only this one file, so no temporary file from the replace remains.
TEST_F(FileTest, AtomicWriteKeepsPermissionsAndLeavesNoTemporaryFile) {
    const std::string path = dir / "script.php";
    WriteFileAtomic(path, "old");
    ::chmod(path.c_str(), 0640);
    WriteFileAtomic(path, "new");
    EXPECT_EQ(ReadFileBytes(path), "new");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Writing through the link must change its target and leave link.php a link, not turn it into a
// regular file.
TEST_F(FileTest, AtomicWriteThroughASymbolicLinkKeepsTheLink) {
    const fs::path target = dir / "real.php";
    WriteFileAtomic(target, "old");
    fs::create_symlink(target, dir / "link.php");
    WriteFileAtomic(dir / "link.php", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.php"));
    EXPECT_EQ(ReadFileBytes(target), "new");
}

TEST_F(FileTest, FailedWritesLeaveTheOldFileAndSayWhy) {
    const std::string missingFolder = dir / "no" / "such.php";
    try {
        WriteFileAtomic(missingFolder, "x");
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + missingFolder + "\". No such file or directory");
    }
    try {
        WriteFileAtomic(dir, "x");
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + dir.string() + "\". Is a directory");
    }
}

using velinto::test::Unprivileged;

// The superuser ignores file modes, so each attempt runs through Unprivileged. refused() is true
// only when the exact message appears and the file still holds "old".
TEST_F(FileTest, ReadOnlyFilesAndFoldersRefuseTheSaveAndKeepTheFile) {
    const std::string file = dir / "kept.php";
    WriteFileAtomic(file, "old");
    ::chmod(file.c_str(), 0444);
    auto refused = [&](const std::string& reason) {
        try {
            WriteFileAtomic(file, "new");
            return false;
        } catch (const EFileError& e) {
            return std::string(e.what()) == "Cannot create file \"" + file + "\". " + reason &&
                   ReadFileBytes(file) == "old";
        }
    };
    EXPECT_TRUE(Unprivileged(dir, [&] { return refused("Permission denied"); }));
    // A writable file in a read-only folder: no new file can be made beside it.
    ::chmod(file.c_str(), 0644);
    ::chmod(dir.c_str(), 0555);
    EXPECT_TRUE(Unprivileged(dir, [&] { return refused("Permission denied"); }));
}

}  // namespace
