#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "app/recovery_store.h"

// Keeps a recovery copy of the document while it has unsaved changes: written
// a few seconds after the text changes (however long the typing goes on) and
// whenever asked, removed once the document is clean again. A copy already
// written is not written again.
class TRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{3000};

    // `current` gives the copy to keep, or nothing while the document is clean.
    TRecoveryKeeper(std::function<std::optional<velinto::RecoveryCopy>()> current, QObject* parent);

    // How soon a change reaches the copy (kDefaultDelay); a copy already due
    // is due after the new delay.
    void SetDelay(std::chrono::milliseconds delay) { FTimer.setInterval(delay); }

    // The text changed: the copy follows within the delay.
    void TextChanged();
    // Writes the copy to the disk, or removes it for a clean document, at once.
    void KeepNow();
    // The same without waiting for the disk (a program that dies still leaves
    // it; a power cut may not): the copy reaches the disk within the delay.
    void KeepQuickly();
    // Removes the copy: the program ends normally, its changes dealt with.
    void Discard();

    // A copy left by an instance that ended without removing it (see
    // RecoveryStore), and its removal once restored or refused.
    std::optional<velinto::RecoveryCopy> ClaimOrphan() { return FStore.ClaimOrphan(); }
    void DropClaimedOrphan() { FStore.DropClaimedOrphan(); }

private:
    void Keep(bool flush);

    velinto::RecoveryStore FStore;
    QTimer FTimer;
    std::function<std::optional<velinto::RecoveryCopy>()> FCurrent;
    std::optional<velinto::RecoveryCopy> FWritten;  // what the copy on disk holds
    bool FFlushed = false;                          // and whether it reached the disk
};
