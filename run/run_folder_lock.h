// Runs in one folder take turns: two windows whose scripts lie in the same
// folder would otherwise write the temporary script and the error log there
// both, and one would report the other's warnings. The lock is the folder's
// own (flock(2) on its descriptor), so it holds between the windows of one
// program and between programs alike, also in a read-only folder.
#pragma once
#include <memory>

#include "app/held_folder.h"

namespace velinto {

class RunFolderLock {
public:
    explicit RunFolderLock(std::shared_ptr<const HeldFolder> folder) : folder_(std::move(folder)) {}
    ~RunFolderLock();  // gives the turn back
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;

    // Takes the turn without waiting; true once it is this run's. A folder
    // whose file system keeps no locks is this run's at once: nothing orders
    // the runs there.
    bool TryTake();
    bool Held() const { return held_; }
    const std::shared_ptr<const HeldFolder>& folder() const { return folder_; }

private:
    std::shared_ptr<const HeldFolder> folder_;
    bool held_ = false;
    bool locked_ = false;  // the kernel holds the lock (not merely let through)
};

}  // namespace velinto
