// How close a picture is to the target picture of an exercise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "run/png_picture.h"

namespace velinto {

// The most two colours may differ on each of red, green and blue (0 to 255),
// after both are laid over white, and still count as the same colour.
inline constexpr int kColourTolerance = 24;

// What the comparison found at one pixel.
enum class PixelMatch : uint8_t {
    Same,  // the same colour, within kColourTolerance
    Edge,  // differs, but only as smoothing at an edge does
    Different,
};

struct PictureScore {
    bool sameSize = false;
    uint32_t width = 0, height = 0;              // the picture's size
    uint32_t targetWidth = 0, targetHeight = 0;  // the target's size
    uint64_t pixels = 0;                         // of the picture, when it has the target's size
    uint64_t matching = 0;                       // Same or Edge

    // The share of matching pixels, rounded down: 100 only for a full match;
    // 0 for a picture of another size.
    int Percent() const;
    bool FullMatch() const { return sameSize && matching == pixels; }
    // One sentence for the learner: "87 % of the picture matches", a full
    // match, or the size the target has.
    std::string Sentence() const;
};

// Compares the picture with the target pixel by pixel. Colours are laid over
// white first (a see-through pixel counts as the colour it shows), then a
// pixel matches when its colour is within kColourTolerance of the target's.
// A pixel that does not is still forgiven as smoothing at an edge when each
// picture's colour there lies between the colours the other picture has
// within one pixel of it (in the 3 by 3 block around it, on each channel,
// within the tolerance): an edge smoothed differently, or a shape drawn one
// pixel off, matches; a shape two pixels off, or a missing line, does not.
// With `matches` given, it receives one PixelMatch per pixel, row by row
// (nothing for another size).
PictureScore ScorePicture(const DecodedPicture& picture, const DecodedPicture& target,
                          std::vector<PixelMatch>* matches = nullptr);

}  // namespace velinto
