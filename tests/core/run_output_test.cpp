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

class RunOutputTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = velinto::test::FreshDirectory("velinto-output"); }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(RunOutputTest, UpToAMegabyteIsReadAsItIsAndMoreIsCut) {
    const size_t shown = velinto::kOutputShownBytes;
    struct Case {
        std::string bytes;
        size_t size;
        bool cut;
    };
    const Case cases[] = {
        {std::string("x = 5\n\xff\0", 8), 8, false},
        {std::string(shown, 'a'), shown, false},
        {std::string(shown + 1, 'b'), shown, true},
        {std::string(3 * shown, 'c'), shown, true},
    };
    for (const Case& c : cases) {
        const velinto::RunOutput output = velinto::ReadRunOutput(Write("output.txt", c.bytes));
        EXPECT_EQ(output.bytes, c.bytes.substr(0, c.size));
        EXPECT_EQ(output.cut, c.cut);
    }
}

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
