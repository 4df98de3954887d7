#include "run/run_folder_lock.h"

#include <sys/file.h>

#include <cerrno>

namespace velinto {

RunFolderLock::~RunFolderLock() {
    if (locked_) ::flock(folder_->Descriptor(), LOCK_UN);
}

bool RunFolderLock::TryTake() {
    if (held_) return true;
    if (::flock(folder_->Descriptor(), LOCK_EX | LOCK_NB) == 0) {
        held_ = locked_ = true;
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
        held_ = true;  // no locks there (ENOLCK): the run goes on unordered, as it always could
    }
    return held_;
}

}  // namespace velinto
