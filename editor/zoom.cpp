/*
 * Turns Ctrl key releases and View menu steps into the editor font's new point size.
 */
#include "editor/zoom.h"

#include <algorithm>

namespace velinto {

std::optional<int> ZoomedPointSize(int pointSize, ZoomKey key, bool ctrl, bool shift) {
    if (!ctrl) return std::nullopt;
    // Ctrl+Plus without Shift does not zoom.
    if (shift && key == ZoomKey::Plus) return pointSize + 1;
    // 11 gives 10, 10 stays 10, and a size below 10 is raised to 10.
    if (key == ZoomKey::Minus) return std::max(pointSize - 1, kMinZoomPointSize);
    return std::nullopt;
}

int SteppedPointSize(int pointSize, ZoomStep step) {
    switch (step) {
        case ZoomStep::In:
            // These arguments always yield a size, so the dereference has a value.
            return *ZoomedPointSize(pointSize, ZoomKey::Plus, true, true);
        case ZoomStep::Out:
            return *ZoomedPointSize(pointSize, ZoomKey::Minus, true, false);
        case ZoomStep::Normal:
            break;
    }
    // Normal ignores the current size.
    return kStartPointSize;
}

}  // namespace velinto
