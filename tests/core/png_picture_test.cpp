/*
 * Tests DecodePngFile on PNG bytes built by hand: a good 2 by 1 picture decodes to RGBA, damaged
 * files raise a runtime_error carrying the decoder's reason, a missing file raises EFileError, and
 * oversized headers are refused. Each test writes to temp.png in a fresh directory that TearDown
 * removes.
 */
#include "run/png_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "app/file_io.h"
#include "png_bytes.h"
#include "tests/support/fresh_directory.h"

using namespace velinto;
using namespace velinto::test;
namespace fs = std::filesystem;

namespace {

class PngPictureTest : public ::testing::Test {
protected:
    void SetUp() override { dir = velinto::test::FreshDirectory("velinto-png"); }
    void TearDown() override { fs::remove_all(dir); }
    // The ofstream truncates, so each loop case reads only its own bytes; the returned path also
    // builds the expected message.
    std::string write(const std::string& bytes) {
        const std::string path = dir / "temp.png";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir;
};

TEST_F(PngPictureTest, DecodesToRgba) {
    const DecodedPicture picture = DecodePngFile(write(TinyPng()));
    EXPECT_EQ(picture.width, 2u);
    EXPECT_EQ(picture.height, 1u);
    // Bytes come out in R, G, B, A order, the blue pixel keeping alpha 0x80.
    EXPECT_EQ(picture.rgba, (std::vector<unsigned char>{0xff, 0, 0, 0xff, 0, 0, 0xff, 0x80}));
}

TEST_F(PngPictureTest, DamagedPicturesGiveTheDecodersOwnMessage) {
    std::string badCrc = TinyPng();
    // The 8-byte signature, then IHDR's 4-byte length, 4-byte type and 13 data bytes, lands on the
    // first byte of its CRC, so only the checksum breaks.
    badCrc[kSignature.size() + 8 + 13] ^= 1;  // the IHDR's checksum
    const std::string good = TinyPng();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not a PNG", "GIF89a and then something else entirely"},
        {"cut short", good.substr(0, good.size() - 20)},
        {"bad checksum", badCrc},
        {"empty", ""},
        {"no image data", kSignature + Chunk("IHDR", TinyPng().substr(16, 13)) + Chunk("IEND", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.bytes);
        try {
            DecodePngFile(path);
            ADD_FAILURE() << "decoded";
        } catch (const EFileError&) {
            ADD_FAILURE() << "reported as a file error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("The picture \"" + path + "\" cannot be read: ", 0), 0u) << message;
            EXPECT_GT(message.size(), path.size() + 30) << message;  // the decoder said what was wrong
        }
    }
}

TEST_F(PngPictureTest, MissingPictureIsAFileOpenError) {
    const std::string path = (dir / "temp.png").string();
    try {
        DecodePngFile(path);
        FAIL();
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". No such file or directory");
    }
}

TEST_F(PngPictureTest, HugePicturesAreRefusedBeforeAnythingIsAllocated) {
    // The message names the limit that was passed: a side, or the area of a
    // picture whose sides are within theirs.
    const std::string side = "(at most 16384 on a side).";
    const std::string area = "(at most 67108864 pixels in all, such as 8192 by 8192).";
    struct Case {
        uint32_t w, h;
        std::string limit;
    };
    // Sides of 16385 fail on either axis, and 32000 by 8000 is reported by its side though its
    // area is also too large; 16384 by 16384 (268435456 pixels) and 8193 by 8192 (67117056, one
    // row beyond 67108864) keep their sides but fail the area.
    for (const Case& c : {Case{16385, 1, side}, Case{1, 16385, side}, Case{32000, 8000, side}, Case{16384, 16384, area},
                          Case{16000, 16000, area}, Case{8193, 8192, area}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Only the header is needed: the refusal comes before the image data is looked at.
        try {
            DecodePngFile(write(TinyPng(c.w, c.h)));
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).ends_with("is too large to show: " + std::to_string(c.w) + " by " +
                                                        std::to_string(c.h) + " pixels " + c.limit))
                << e.what();
        }
    }
}

}  // namespace
