// Which key releases are real, from the press/release sequences a key's
// taps and holds produce.
#include "editor/key_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velinto {
namespace {

// One input: a press ('P') or release ('R') of key `id` at `time` (0 when
// unknown), with or without the toolkit's repeat flag, or the event loop
// going idle ('.').
struct Input {
    char kind;
    int id = 0;
    std::uint64_t time = 0;
    bool flagged = false;
};

Input P(int id, std::uint64_t time, bool flagged = false) {
    return {'P', id, time, flagged};
}
Input R(int id, std::uint64_t time, bool flagged = false) {
    return {'R', id, time, flagged};
}
const Input Idle{'.'};

// The trace: each idle as '.', each reported release as its key's number,
// in the order they happen.
std::string Trace(const std::vector<Input>& inputs) {
    KeyUpTracker tracker;
    std::string trace;
    for (const Input& in : inputs) {
        std::optional<KeyUp> up;
        if (in.kind == 'P') up = tracker.Press(in.id, in.time, in.flagged);
        if (in.kind == 'R') up = tracker.Release(in.id, KeyUp{in.id, 0}, in.time, in.flagged);
        if (in.kind == '.') {
            trace += '.';
            up = tracker.Idle();
        }
        if (up) trace += std::to_string(up->key);
    }
    return trace;
}

TEST(KeyUp, ReleasesReportedForTapsAndHolds) {
    struct Case {
        const char* name;
        std::vector<Input> inputs;
        std::string trace;
    } cases[] = {
        {"tap", {P(1, 100), R(1, 200), Idle}, ".1"},
        {"two taps", {P(1, 100), R(1, 200), Idle, P(1, 300), R(1, 400), Idle}, ".1.1"},
        {"two taps without timestamps", {P(1, 0), R(1, 0), Idle, P(1, 0), R(1, 0), Idle}, ".1.1"},
        {"hold, repeats flagged",
         {P(1, 100), R(1, 600, true), P(1, 600, true), R(1, 640, true), P(1, 640, true), R(1, 900), Idle},
         ".1"},
        {"hold, unflagged repeats arriving together",
         {P(1, 100), R(1, 600), P(1, 600), R(1, 640), P(1, 640), R(1, 900), Idle},
         ".1"},
        {"hold, unflagged repeats without timestamps",
         {P(1, 0), R(1, 0), P(1, 0), R(1, 0), P(1, 0), R(1, 0), Idle},
         ".1"},
        // The loop went idle inside each repeat: the first repeat's release
        // counts, its press (same timestamp) marks the hold as counted.
        {"hold, loop idle inside each repeat",
         {P(1, 100), R(1, 600), Idle, P(1, 600), R(1, 640), Idle, P(1, 640), R(1, 900), Idle},
         ".1.."},
        {"a new hold after such a hold",
         {P(1, 100), R(1, 600), Idle, P(1, 600), R(1, 900), Idle, P(1, 2000), R(1, 2100), Idle},
         ".1..1"},
        {"another key's press makes a release real at once", {P(1, 100), R(1, 200), P(2, 210), R(2, 300), Idle}, "1.2"},
        {"two keys released together", {P(1, 100), P(2, 110), R(1, 300), R(2, 310), Idle}, "1.2"},
        {"a counted hold stays counted while another key is tapped",
         {P(1, 100), R(1, 600), Idle, P(1, 600), P(2, 700), R(2, 750), Idle, R(1, 900), Idle},
         ".1.2."},
    };
    for (const Case& c : cases) EXPECT_EQ(Trace(c.inputs), c.trace) << c.name;
}

TEST(KeyUp, AReleaseKeepsTheModifiersItCameWith) {
    KeyUpTracker tracker;
    tracker.Press(7, 100, false);
    EXPECT_FALSE(tracker.Release(7, KeyUp{43, 0x06000000}, 200, false));
    EXPECT_TRUE(tracker.Pending());
    EXPECT_EQ(tracker.Idle(), (KeyUp{43, 0x06000000}));
    EXPECT_FALSE(tracker.Pending());
    EXPECT_FALSE(tracker.Idle());
}

}  // namespace
}  // namespace velinto
