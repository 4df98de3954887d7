#pragma once
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/recovery_store.h"

// Keeps a recovery copy of the document while it has unsaved changes: written
// a few seconds after the text changes (however long the typing goes on) and
// whenever asked, removed once the document is clean again.
class TRecoveryKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 3000;

    // `current` gives the copy to keep, or nothing while the document is clean.
    TRecoveryKeeper(std::function<std::optional<velinto::RecoveryCopy>()> current, QObject* parent);

    // The text changed: the copy follows within kDelayMs.
    void TextChanged();
    // Writes the copy, or removes it for a clean document, at once.
    void KeepNow();
    // Removes the copy: the program ends normally, its changes dealt with.
    void Discard();

    // A copy left by an instance that ended without removing it (see
    // RecoveryStore), and its removal once restored or refused.
    std::optional<velinto::RecoveryCopy> ClaimOrphan() { return FStore.ClaimOrphan(); }
    void DropClaimedOrphan() { FStore.DropClaimedOrphan(); }

private:
    velinto::RecoveryStore FStore;
    QTimer FTimer;
    std::function<std::optional<velinto::RecoveryCopy>()> FCurrent;
};
