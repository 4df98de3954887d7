// What a script printed, read from the file the runtime left: only a regular
// file, never through a link, never waiting, never more than is shown.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run/run_output.h"
#include "tests/support/fresh_directory.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new directory, and it is removed afterwards.
class RunOutputTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = velinto::test::FreshDirectory("velinto-output"); }
    void TearDown() override { fs::remove_all(dir_); }
    // Writes in binary, so NUL and bytes that are not UTF-8 reach the file unchanged. Returns the
    // path as ReadRunOutput takes it.
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

// Reading keeps the bytes up to kOutputShownBytes, or up to kOutputShownLines lines if that comes
// first. It never splits a UTF-8 character, and `cut` tells whether anything was dropped.
TEST_F(RunOutputTest, UpToTheBoundIsReadAsItIsAndMoreIsCut) {
    const size_t shown = velinto::kOutputShownBytes;
    const size_t lines = velinto::kOutputShownLines;
    auto repeated = [](const std::string& piece, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    struct Case {
        const char* what;
        std::string bytes;
        size_t size;
        bool cut;
    };
    // Worked cases: shown-1 bytes followed by a two-byte character would end at shown+1, so the
    // character is dropped and shown-1 bytes remain. shown-2 bytes plus the same character end
    // exactly at shown and are kept. Lines of "x\n" take 2 bytes each, so the line bound falls at
    // 2*lines. Bytes that are not UTF-8 and a NUL are kept as they are.
    const Case cases[] = {
        {"no UTF-8, a NUL", std::string("x = 5\n\xff\0", 8), 8, false},
        {"the bytes exactly", std::string(shown, 'a'), shown, false},
        {"a byte more", std::string(shown + 1, 'b'), shown, true},
        {"three times as much", std::string(3 * shown, 'c'), shown, true},
        {"the lines exactly", repeated("x\n", lines), 2 * lines, false},
        {"a line more", repeated("x\n", lines + 1), 2 * lines, true},
        {"the lines, then words with no break", repeated("x\n", lines) + "and more", 2 * lines, true},
        {"a megabyte of short lines", repeated("1\n", 1 << 19), 2 * lines, true},
        {"a character cut through at the bound", std::string(shown - 1, 'd') + "\xC3\xA9 more", shown - 1, true},
        {"a character ending at the bound", std::string(shown - 2, 'e') + "\xC3\xA9 more", shown, true},
        {"four bytes cut after three", std::string(shown - 3, 'f') + "\xF0\x9F\x98\x80", shown - 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const velinto::RunOutput output = velinto::ReadRunOutput(Write("output.txt", c.bytes));
        EXPECT_EQ(output.bytes, c.bytes.substr(0, c.size));
        EXPECT_EQ(output.cut, c.cut);
    }
}

// A missing path, a link (even to a regular file), a FIFO and a directory each give empty bytes.
// The FIFO must not block waiting for a writer.
TEST_F(RunOutputTest, AnythingButARegularFileIsNoOutput) {
    EXPECT_TRUE(velinto::ReadRunOutput((dir_ / "missing").string()).bytes.empty());
    const std::string target = Write("elsewhere.txt", "not the script's");
    fs::create_symlink(target, dir_ / "link");
    EXPECT_TRUE(velinto::ReadRunOutput((dir_ / "link").string()).bytes.empty());
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    EXPECT_TRUE(velinto::ReadRunOutput((dir_ / "fifo").string()).bytes.empty());  // returns at once
    fs::create_directory(dir_ / "folder");
    EXPECT_TRUE(velinto::ReadRunOutput((dir_ / "folder").string()).bytes.empty());
}

}  // namespace
