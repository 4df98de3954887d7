// The size step of font zoom for each key release.
#include "editor/zoom.h"

#include <gtest/gtest.h>

namespace velinto {
namespace {

TEST(Zoom, StepForEachKeyAndModifierCombination) {
    constexpr auto none = std::nullopt;
    struct Case {
        int size;
        ZoomKey key;
        bool ctrl, shift;
        std::optional<int> expected;
    } cases[] = {
        {10, ZoomKey::Plus, true, true, 11},
        {40, ZoomKey::Plus, true, true, 41},     // no upper limit
        {10, ZoomKey::Plus, true, false, none},  // growing needs Shift
        {10, ZoomKey::Plus, false, true, none},  // Ctrl released first
        {12, ZoomKey::Minus, true, false, 11},
        {12, ZoomKey::Minus, true, true, 11},  // Shift does not matter
        {11, ZoomKey::Minus, true, false, 10},
        {10, ZoomKey::Minus, true, false, 10},  // at the floor: still a step (the gutter follows)
        {12, ZoomKey::Minus, false, false, none},
        {12, ZoomKey::Other, true, true, none},
        {12, ZoomKey::Other, true, false, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomedPointSize(c.size, c.key, c.ctrl, c.shift), c.expected)
            << c.size << " key " << static_cast<int>(c.key) << " ctrl " << c.ctrl << " shift " << c.shift;
    }
}

}  // namespace
}  // namespace velinto

namespace velinto {
namespace {

TEST(Zoom, MenuStepsAreTheKeysStepsAndNormalIsTheStart) {
    EXPECT_EQ(SteppedPointSize(10, ZoomStep::In), 11);
    EXPECT_EQ(SteppedPointSize(12, ZoomStep::Out), 11);
    EXPECT_EQ(SteppedPointSize(10, ZoomStep::Out), 10);  // the floor of the keys
    EXPECT_EQ(SteppedPointSize(23, ZoomStep::Normal), kStartPointSize);
    EXPECT_EQ(SteppedPointSize(10, ZoomStep::Normal), kStartPointSize);
}

}  // namespace
}  // namespace velinto
