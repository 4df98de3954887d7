#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace velinto {

// What a recovery copy keeps: the editor's text, byte for byte, and the full
// path of the document's file (empty for an untitled document).
struct RecoveryCopy {
    std::string fileName;
    std::string text;
    bool operator==(const RecoveryCopy&) const = default;
};

// The largest copy that is written or read back, header included.
inline constexpr size_t kMaxRecoveryBytes = 64u << 20;

// Velinto's state directory, ending in '/': $XDG_STATE_HOME/velinto/ when that
// variable holds an absolute path, else <home>/.local/state/velinto/. Empty
// when neither gives a place.
std::string StateDirectoryPath(const char* xdgStateHome, const char* home);
std::string StateDirectoryPath();  // from the environment (the user database when HOME is unset)

// The recovery copies of running and ended instances in the state directory.
// Each instance keeps its own copy under a name of its own and holds a lock on
// that name for as long as it runs: two instances never write the same copy,
// and a running instance's copy is never offered to another one. Nothing here
// follows a link, and only regular files are read.
class RecoveryStore {
public:
    // Opens the state directory, making it (mode 0700, parents too) when
    // missing. When it cannot be made, is not a real directory of this user,
    // or the lock cannot be taken, the store is unusable and does nothing.
    explicit RecoveryStore(const std::string& stateDir);
    // Releases the lock; a copy that was not removed stays for a later start.
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    bool usable() const { return FDirFd >= 0 && FLockFd >= 0; }
    // The name of this instance's copy inside the state directory.
    std::string copyName() const { return FToken + ".copy"; }

    // Replaces this instance's copy atomically (a new file renamed over the
    // old one). With `flush`, the copy is on the disk when this returns, so it
    // survives a power cut too; that costs milliseconds. Returns false,
    // leaving the old copy, on any failure.
    bool Write(const RecoveryCopy& copy, bool flush = true);
    // Removes this instance's copy, if any.
    void Remove();

    // The newest copy left by an instance that has ended, locked against other
    // instances starting at the same time. Copies of ended instances that
    // cannot be read back are removed on the way, with the locks of ended
    // instances that left no copy. Other ended copies stay for a later start.
    std::optional<RecoveryCopy> ClaimOrphan();
    // Removes the claimed copy (restored into this instance's own, or refused).
    void DropClaimedOrphan();

private:
    void ReleaseClaim();

    int FDirFd = -1;
    int FLockFd = -1;
    std::string FToken;
    int FClaimFd = -1;  // the lock of the claimed orphan
    std::string FClaimToken;
};

}  // namespace velinto
