#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/safe_file.h"

namespace velinto {

// A decoded picture: 8-bit RGBA rows, top to bottom.
struct DecodedPicture {
    uint32_t width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

inline constexpr uint32_t kMaxPictureSide = 16384;
inline constexpr uint64_t kMaxPictureBytes = 256ull << 20;

// Reads and decodes a PNG file, checking its signature and header before the
// rest and reading no more than the picture needs. A file that cannot be
// opened (a link, no regular file) throws EFileError
// "Cannot open file ..."; a damaged file throws std::runtime_error with the
// decoder's own message; a picture over the size limits is refused before
// anything is allocated for it.
DecodedPicture DecodePngFile(const FileAt& file);

}  // namespace velinto
