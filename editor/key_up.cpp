#include "editor/key_up.h"

namespace velinto {

std::optional<KeyUp> KeyUpTracker::Press(int id, std::uint64_t time, bool flagged) {
    if (pending_ && pending_->id == id) {  // release and press of a repeat
        pending_.reset();
        return std::nullopt;
    }
    const std::optional<KeyUp> up = pending_ ? Decide() : std::nullopt;  // another key went down
    if (flagged) return up;
    const bool lateRepeat = decided_ && decided_->id == id && time != 0 && decided_->time == time;
    if (lateRepeat)
        reportedId_ = id;  // the repeat's release was taken for real: the hold has had its release
    else if (reportedId_ == id)
        reportedId_.reset();  // a new hold
    return up;
}

std::optional<KeyUp> KeyUpTracker::Release(int id, const KeyUp& up, std::uint64_t time, bool flagged) {
    if (flagged) return std::nullopt;
    const std::optional<KeyUp> earlier = pending_ ? Decide() : std::nullopt;
    pending_ = Held{id, up, time};
    return earlier;
}

std::optional<KeyUp> KeyUpTracker::Idle() {
    return pending_ ? Decide() : std::nullopt;
}

std::optional<KeyUp> KeyUpTracker::Decide() {
    decided_ = pending_;
    pending_.reset();
    if (reportedId_ == decided_->id) return std::nullopt;
    return decided_->up;
}

}  // namespace velinto
