// Real key releases among the press/release pairs of auto-repeat.
#pragma once

#include <cstdint>
#include <optional>

namespace velinto {

// A key release that the user made.
struct KeyUp {
    int key = 0;
    int modifiers = 0;
    bool operator==(const KeyUp&) const = default;
};

// Tells the release that ends a key's hold from the releases of auto-repeat.
// An X server repeats a held key as release/press pairs with one timestamp;
// the toolkit flags them as repeats only when it sees both at once, so under
// load a pair can come in unflagged. A release is therefore held back: a
// press of the same key that follows before the event loop goes idle, or one
// with the release's own timestamp, makes it a repeat. Each hold of a key
// gives one release at most, however its repeats arrived.
//
// `id` identifies the physical key (it stays the same while modifiers
// change); `time` is the event's timestamp in milliseconds, 0 when unknown;
// `flagged` is the toolkit's own auto-repeat flag. Each call returns the
// release it has just found to be real, if any.
class KeyUpTracker {
public:
    std::optional<KeyUp> Press(int id, std::uint64_t time, bool flagged);
    std::optional<KeyUp> Release(int id, const KeyUp& up, std::uint64_t time, bool flagged);
    // The event loop has handled the events queued so far.
    std::optional<KeyUp> Idle();
    bool Pending() const { return pending_.has_value(); }

private:
    struct Held {
        int id;
        KeyUp up;
        std::uint64_t time;
    };
    std::optional<KeyUp> Decide();

    std::optional<Held> pending_;    // a release not yet known to be real
    std::optional<Held> decided_;    // the last release decided on
    std::optional<int> reportedId_;  // a key whose hold has given its release
};

}  // namespace velinto
