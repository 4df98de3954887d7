#include "ui/run_turn.h"

#include <utility>

namespace {

// How often a waiting run looks whether its folder is free.
constexpr int kTryEveryMs = 20;

}  // namespace

TRunTurn::TRunTurn(QObject* parent) : QObject(parent) {
    timer_.setInterval(kTryEveryMs);
    connect(&timer_, &QTimer::timeout, this, &TRunTurn::Try);
}

void TRunTurn::Wait(std::unique_ptr<velinto::RunFolderLock> lock, std::function<bool()> wanted, Go go) {
    lock_ = std::move(lock);
    wanted_ = std::move(wanted);
    go_ = std::move(go);
    Try();
}

void TRunTurn::Try() {
    if (!lock_) return;
    if (wanted_() && !lock_->TryTake()) {
        if (!timer_.isActive()) timer_.start();
        return;
    }
    timer_.stop();
    // Taken from here first: `go` may wait for the next run itself.
    std::unique_ptr<velinto::RunFolderLock> lock = std::move(lock_);
    const Go go = std::move(go_);
    wanted_ = nullptr;
    if (lock->Held()) go(std::move(lock));
}
