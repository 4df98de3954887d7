#pragma once
// PNG files made byte by byte, for the tests of the picture reader.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace velinto::test {

inline uint32_t Crc32(const std::string& bytes) {
    return static_cast<uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

inline std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string Chunk(const std::string& type, const std::string& data) {
    return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
}

inline const std::string kSignature = "\x89PNG\r\n\x1a\n";

// A 2 by 1 RGBA picture: one red pixel, one half-transparent blue one;
// `beforeData` (whole chunks) goes between its header and its image data.
inline std::string TinyPng(uint32_t width = 2, uint32_t height = 1, const std::string& beforeData = {}) {
    using namespace std::string_literals;
    const std::string ihdr = Be32(width) + Be32(height) + "\x08\x06\x00\x00\x00"s;
    // zlib stream, stored block: the filter byte and two pixels.
    const std::string raw = "\x00\xff\x00\x00\xff\x00\x00\xff\x80"s;
    std::string zlib =
        "\x78\x01\x01"s + static_cast<char>(raw.size()) + '\0' + static_cast<char>(~raw.size()) + '\xff' + raw;
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    zlib += Be32((b << 16) | a);
    return kSignature + Chunk("IHDR", ihdr) + beforeData + Chunk("IDAT", zlib) + Chunk("IEND", "");
}

}  // namespace velinto::test
