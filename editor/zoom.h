// Font zoom from the keyboard: the step one key release makes.
#pragma once

#include <optional>

namespace velinto {

// The keys zoom looks at, both on the main keyboard (the keypad's plus and
// minus keys are Other).
enum class ZoomKey {
    Other,
    Plus,   // the "=" / "+" key
    Minus,  // the "-" / "_" key
};

inline constexpr int kMinZoomPointSize = 10;

// The editor font's new size in points after `key` was released with Ctrl
// and Shift down as given, or nothing when the release does not zoom.
// Ctrl+Shift with Plus grows by one point without limit; Ctrl with Minus
// (Shift or not) shrinks by one point, but not below 10. Alt plays no part.
std::optional<int> ZoomedPointSize(int pointSize, ZoomKey key, bool ctrl, bool shift);

// The steps of the View menu's zoom items: In and Out make the steps of the
// keys (Ctrl+Shift+Plus, Ctrl+Minus); Normal goes back to the sizes the
// editor starts with.
enum class ZoomStep { In, Out, Normal };

inline constexpr int kStartPointSize = 10;       // the text
inline constexpr int kGutterStartPointSize = 8;  // the line numbers, until the first step

// The text's new size after `step`.
int SteppedPointSize(int pointSize, ZoomStep step);

}  // namespace velinto
