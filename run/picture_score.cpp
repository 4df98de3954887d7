#include "run/picture_score.h"

#include <algorithm>
#include <cstdlib>

namespace velinto {

namespace {

// A colour laid over white, packed as 0x00RRGGBB.
std::vector<uint32_t> OverWhite(const DecodedPicture& picture) {
    const size_t count = size_t{picture.width} * picture.height;
    std::vector<uint32_t> colours(count);
    const unsigned char* p = picture.rgba.data();
    for (size_t i = 0; i < count; ++i, p += 4) {
        const unsigned alpha = p[3];
        uint32_t packed = 0;
        for (int c = 0; c < 3; ++c) {
            // c * a + 255 * (255 - a), divided by 255 and rounded.
            const unsigned v = (p[c] * alpha + 255u * (255u - alpha) + 127u) / 255u;
            packed = (packed << 8) | v;
        }
        colours[i] = packed;
    }
    return colours;
}

bool Near(uint32_t a, uint32_t b) {
    if (a == b) return true;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > kColourTolerance) return false;
    }
    return true;
}

// Whether `colour` lies between the darkest and the lightest colours of the
// 3 by 3 block of `image` around (x, y), on each channel, within the tolerance.
bool AmongNeighbours(const std::vector<uint32_t>& image, uint32_t width, uint32_t height, uint32_t x, uint32_t y,
                     uint32_t colour) {
    const uint32_t x0 = x > 0 ? x - 1 : 0, x1 = std::min(x + 1, width - 1);
    const uint32_t y0 = y > 0 ? y - 1 : 0, y1 = std::min(y + 1, height - 1);
    for (int shift = 0; shift < 24; shift += 8) {
        int low = 255, high = 0;
        for (uint32_t yy = y0; yy <= y1; ++yy) {
            for (uint32_t xx = x0; xx <= x1; ++xx) {
                const int v = static_cast<int>((image[size_t{yy} * width + xx] >> shift) & 0xFF);
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        const int v = static_cast<int>((colour >> shift) & 0xFF);
        if (v < low - kColourTolerance || v > high + kColourTolerance) return false;
    }
    return true;
}

std::string Size(uint32_t width, uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

int PictureScore::Percent() const {
    if (!sameSize) return 0;
    if (pixels == 0) return 100;
    return static_cast<int>(matching * 100 / pixels);
}

std::string PictureScore::Sentence() const {
    if (!sameSize)
        return "0 % matches: the target is " + Size(targetWidth, targetHeight) + " pixels, this picture is " +
               Size(width, height);
    if (FullMatch()) return "The picture matches the target";
    return std::to_string(Percent()) + " % of the picture matches";
}

PictureScore ScorePicture(const DecodedPicture& picture, const DecodedPicture& target,
                          std::vector<PixelMatch>* matches) {
    PictureScore score;
    score.width = picture.width;
    score.height = picture.height;
    score.targetWidth = target.width;
    score.targetHeight = target.height;
    score.sameSize = picture.width == target.width && picture.height == target.height;
    if (matches) matches->clear();
    if (!score.sameSize) return score;
    const uint32_t width = picture.width, height = picture.height;
    score.pixels = uint64_t{width} * height;
    const std::vector<uint32_t> mine = OverWhite(picture), theirs = OverWhite(target);
    if (matches) matches->resize(score.pixels);
    uint64_t matching = 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t i = size_t{y} * width + x;
            PixelMatch match = PixelMatch::Same;
            if (!Near(mine[i], theirs[i]))
                match = AmongNeighbours(theirs, width, height, x, y, mine[i]) &&
                                AmongNeighbours(mine, width, height, x, y, theirs[i])
                            ? PixelMatch::Edge
                            : PixelMatch::Different;
            if (match != PixelMatch::Different) ++matching;
            if (matches) (*matches)[i] = match;
        }
    }
    score.matching = matching;
    return score;
}

}  // namespace velinto
