/*
 * Scores a decoded picture against a target of the same size in two passes. The first marks each
 * pixel Same or Different by comparing the colours both show over white. Only when something
 * differs does the second pass build RowRanges, a three-row ring of horizontal minima and maxima
 * for both pictures. It turns a Different pixel into Edge when every channel of each picture lies
 * within the other's 3 by 3 range, widened by the tolerance; PictureScore then turns the Same and
 * Edge count into a percentage and a sentence.
 */
#include "run/picture_score.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace velinto {

namespace {

// A channel of a pixel as it shows over white.
inline int Seen(const unsigned char* pixel, int c) {
    // Opaque pixels skip the blend; otherwise the channel is mixed with white by alpha, so alpha 0
    // always gives 255, and 0 at alpha 128 gives (255 * 127 + 127) / 255 = 127.
    const unsigned alpha = pixel[3];
    if (alpha == 255) return pixel[c];
    return static_cast<int>((pixel[c] * alpha + 255u * (255u - alpha) + 127u) / 255u);  // rounded
}

inline int Min3(int a, int b, int c) {
    const int ab = a < b ? a : b;
    return ab < c ? ab : c;
}

inline int Max3(int a, int b, int c) {
    const int ab = a > b ? a : b;
    return ab > c ? ab : c;
}

// The smallest and the largest value of each three pixels side by side, per
// channel of both pictures as they show over white, three rows kept at a time.
class RowRanges {
public:
    // Each of the three row slots holds six runs of `width` bytes, laid out as picture * 3 +
    // channel.
    RowRanges(const DecodedPicture& mine, const DecodedPicture& theirs) : width_(mine.width) {
        pictures_[0] = &mine;
        pictures_[1] = &theirs;
        for (auto& slot : low_) slot.resize(size_t{6} * width_);
        for (auto& slot : high_) slot.resize(size_t{6} * width_);
    }
    // Row `y`'s ranges of channel `c` of picture `p` (0 mine, 1 the target).
    const uint8_t* Low(uint32_t y, int p, int c) { return Slot(y, low_) + size_t(p * 3 + c) * width_; }
    const uint8_t* High(uint32_t y, int p, int c) { return Slot(y, high_) + size_t(p * 3 + c) * width_; }

private:
    // A row is computed on first request and kept until a row with the same remainder mod 3
    // replaces it; rows y - 1, y and y + 1 always take different slots, so the pointers taken for
    // one row stay valid together.
    const uint8_t* Slot(uint32_t y, std::array<std::vector<uint8_t>, 3>& slots) {
        if (row_[y % 3] != y) Fill(y);
        return slots[y % 3].data();
    }
    void Fill(uint32_t y) {
        const size_t slot = y % 3;
        row_[slot] = y;
        for (int p = 0; p < 2; ++p) {
            const unsigned char* in = pictures_[p]->rgba.data() + size_t{y} * width_ * 4;
            for (int c = 0; c < 3; ++c) {
                uint8_t* lo = low_[slot].data() + size_t(p * 3 + c) * width_;
                uint8_t* hi = high_[slot].data() + size_t(p * 3 + c) * width_;
                // At the ends the missing neighbour is the pixel itself: `left` starts as `here`,
                // and the last pixel reuses `here` as `right`.
                int left = Seen(in, c), here = left;
                for (uint32_t x = 0; x < width_; ++x) {
                    const int right = x + 1 < width_ ? Seen(in + (x + 1) * 4, c) : here;
                    lo[x] = static_cast<uint8_t>(Min3(left, here, right));
                    hi[x] = static_cast<uint8_t>(Max3(left, here, right));
                    left = here;
                    here = right;
                }
            }
        }
    }

    uint32_t width_;
    const DecodedPicture* pictures_[2];
    std::array<std::vector<uint8_t>, 3> low_, high_;
    std::array<uint32_t, 3> row_{UINT32_MAX, UINT32_MAX, UINT32_MAX};
};

// With a tolerance of 24, a range of 40 to 60 accepts values from 16 to 84.
bool Within(int value, int low, int high) {
    return value >= low - kColourTolerance && value <= high + kColourTolerance;
}

std::string Size(uint32_t width, uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

// Rounds down: 999 matching of 1000 gives 99, so 100 needs every pixel; a 0 by 0 picture of the
// target's size gives 100.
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
    std::vector<PixelMatch> own;
    std::vector<PixelMatch>& verdicts = matches ? *matches : own;
    verdicts.clear();
    if (!score.sameSize) return score;
    const uint32_t width = picture.width, height = picture.height;
    const size_t count = size_t{width} * height;
    score.pixels = count;
    verdicts.resize(count);

    const unsigned char* const mine = picture.rgba.data();
    const unsigned char* const theirs = target.rgba.data();
    size_t differing = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char *m = mine + i * 4, *t = theirs + i * 4;
        // Identical bytes match without blending; otherwise shown colours are compared, so two
        // fully transparent pixels of different colour match, both showing white.
        bool same = std::memcmp(m, t, 4) == 0;
        if (!same) {
            same = true;
            for (int c = 0; c < 3; ++c) same = same && std::abs(Seen(m, c) - Seen(t, c)) <= kColourTolerance;
        }
        verdicts[i] = same ? PixelMatch::Same : PixelMatch::Different;
        differing += !same;
    }
    if (differing > 0) {
        // Forgiven as smoothing: each colour lies between the other picture's
        // colours in the 3 by 3 block around it.
        RowRanges ranges(picture, target);
        for (uint32_t y = 0; y < height; ++y) {
            PixelMatch* row = verdicts.data() + size_t{y} * width;
            // PixelMatch is one byte, so memchr tells whether the row holds any Different pixel;
            // rows without one skip the range lookup.
            if (std::memchr(row, static_cast<int>(PixelMatch::Different), width) == nullptr) continue;
            // At the top and bottom the missing row is the row itself, as RowRanges does for
            // columns.
            const uint32_t rows[3] = {y > 0 ? y - 1 : y, y, y + 1 < height ? y + 1 : y};
            const uint8_t* low[2][3][3];  // picture, channel, row above, this one, below
            const uint8_t* high[2][3][3];
            for (int p = 0; p < 2; ++p)
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 3; ++r) {
                        low[p][c][r] = ranges.Low(rows[r], p, c);
                        high[p][c][r] = ranges.High(rows[r], p, c);
                    }
            for (uint32_t x = 0; x < width; ++x) {
                if (row[x] == PixelMatch::Same) continue;
                const unsigned char* pixels[2] = {mine + (size_t{y} * width + x) * 4,
                                                  theirs + (size_t{y} * width + x) * 4};
                bool edge = true;
                // Both directions must pass on every channel: mine 100 against a target block from
                // 0 to 60 exceeds 60 + 24, so that pixel stays Different.
                for (int c = 0; c < 3 && edge; ++c) {
                    for (int p = 0; p < 2 && edge; ++p) {
                        const int o = 1 - p;  // the colour of one picture, the block of the other
                        const int lo = Min3(low[o][c][0][x], low[o][c][1][x], low[o][c][2][x]);
                        const int hi = Max3(high[o][c][0][x], high[o][c][1][x], high[o][c][2][x]);
                        edge = Within(Seen(pixels[p], c), lo, hi);
                    }
                }
                if (edge) {
                    row[x] = PixelMatch::Edge;
                    --differing;
                }
            }
        }
    }
    // Edge pixels were taken off `differing`, so `matching` counts Same and Edge together.
    score.matching = count - differing;
    return score;
}

}  // namespace velinto
