#include "ui/recovery_keeper.h"

using namespace velinto;

TRecoveryKeeper::TRecoveryKeeper(std::function<std::optional<RecoveryCopy>()> current, QObject* parent)
    : QObject(parent), FStore(StateDirectoryPath()), FCurrent(std::move(current)) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(kDelayMs);
    connect(&FTimer, &QTimer::timeout, this, &TRecoveryKeeper::KeepNow);
}

void TRecoveryKeeper::TextChanged() {
    if (!FTimer.isActive()) FTimer.start();  // not restarted: steady typing still gets a copy
}

void TRecoveryKeeper::KeepNow() {
    FTimer.stop();
    if (const std::optional<RecoveryCopy> copy = FCurrent())
        FStore.Write(*copy);  // a failure keeps the older copy; nothing to tell the user mid-typing
    else
        FStore.Remove();
}

void TRecoveryKeeper::Discard() {
    FTimer.stop();
    FStore.Remove();
}
