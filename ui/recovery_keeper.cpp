#include "ui/recovery_keeper.h"

using namespace velinto;

TRecoveryKeeper::TRecoveryKeeper(std::function<std::optional<RecoveryCopy>()> current, QObject* parent)
    : QObject(parent), FStore(StateDirectoryPath()), FCurrent(std::move(current)) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(kDefaultDelay);
    connect(&FTimer, &QTimer::timeout, this, &TRecoveryKeeper::KeepNow);
}

void TRecoveryKeeper::TextChanged() {
    if (!FTimer.isActive()) FTimer.start();  // not restarted: steady typing still gets a copy
}

void TRecoveryKeeper::KeepNow() {
    FTimer.stop();
    Keep(true);
}

void TRecoveryKeeper::KeepQuickly() {
    Keep(false);
    if (FWritten && !FFlushed && !FTimer.isActive()) FTimer.start();
}

void TRecoveryKeeper::Keep(bool flush) {
    std::optional<RecoveryCopy> copy = FCurrent();
    if (!copy) {
        Discard();
        return;
    }
    if (copy == FWritten && (FFlushed || !flush)) return;
    // A failure keeps the older copy; there is nothing to tell the user mid-typing.
    if (FStore.Write(*copy, flush)) {
        FWritten = std::move(copy);
        FFlushed = flush;
    }
}

void TRecoveryKeeper::Discard() {
    FTimer.stop();
    if (FWritten) FStore.Remove();
    FWritten.reset();
}
