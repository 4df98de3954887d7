#include "app/instance_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "app/delete_tree.h"
#include "app/file_io.h"
#include "app/process_stat.h"
#include "app/safe_file.h"
#include "app/trailing_slashes.h"

namespace velinto {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// When the process started, in clock ticks since boot; 0 when it is gone.
unsigned long long StartTime(pid_t pid) {
    ProcessStat stat;
    return ReadProcessStat(pid, stat) ? stat.start : 0;
}

// Parses "<digits>" up to `stop` (or the end); false when anything else is there.
bool ParseNumber(const char*& p, const char* end, char stop, unsigned long long& value) {
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc() || next == p) return false;
    p = next;
    if (stop == '\0') return p == end;
    if (p == end || *p != stop) return false;
    ++p;
    return true;
}

// Whether the directory under `name` in `dirFd` is the user's own real
// directory, with the owner's rights given back when a script took them.
bool OwnDirectoryAt(int dirFd, const char* name, struct stat& st) {
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || ForeignReason(st) != 0) return false;
    if ((st.st_mode & S_IRWXU) != S_IRWXU) ::fchmodat(dirFd, name, (st.st_mode & 07777) | S_IRWXU, 0);
    return true;
}

// Whose an entry of tmp/ is: not an instance's folder at all, or the folder
// of an instance that is still running or has ended (its name tells a
// process that is gone or has been started since).
enum class Owner { None, Live, Ended };

Owner OwnerOf(const std::string& entryName) {
    const char* p = entryName.data();
    const char* end = p + entryName.size();
    unsigned long long pid = 0, start = 0, number = 0;
    if (!ParseNumber(p, end, '.', pid) || !ParseNumber(p, end, '.', start) || !ParseNumber(p, end, '\0', number))
        return Owner::None;
    const bool live = pid > 0 && pid <= 4194304 && StartTime(static_cast<pid_t>(pid)) == start;
    return live ? Owner::Live : Owner::Ended;
}

// Calls `visit` with the name of every entry of the open directory, from a
// descriptor of its own (one from dup() would share the reading position).
template <typename Visit>
void ForEachEntry(int dirFd, Visit visit) {
    const int fd = ::openat(dirFd, ".", kDirectoryFlags);
    DIR* search = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!search) {
        if (fd >= 0) ::close(fd);
        return;
    }
    while (const struct dirent* entry = ::readdir(search)) visit(std::string(entry->d_name));
    ::closedir(search);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

InstanceFolder::InstanceFolder(std::string sharedDir) : shared_(std::move(sharedDir)) {
    static std::atomic<unsigned> count{0};
    const pid_t self = ::getpid();
    name_ = std::to_string(self) + "." + std::to_string(StartTime(self)) + "." + std::to_string(count++);
    path_ = shared_ + name_ + "/";
}

InstanceFolder::~InstanceFolder() = default;

template <typename Step>
int InstanceFolder::Locked(bool make, Step step) {
    const std::string dir = WithoutTrailingSlashes(shared_);
    // Another instance may remove tmp/ while this one waits for the lock:
    // then it is made anew.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (make && ::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return errno;
        struct stat st;
        if (!OwnDirectoryAt(AT_FDCWD, dir.c_str(), st)) {
            const OwnDirectory found = InspectOwnDirectory(dir);
            return found.reason ? found.reason : EACCES;
        }
        const int fd = ::open(dir.c_str(), kDirectoryFlags);
        if (fd < 0) return errno;
        struct stat opened;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd, &opened) != 0 || !SameFile(st, opened) || opened.st_nlink == 0) {
            ::close(fd);  // removed or replaced meanwhile
            if (!make) return ENOENT;
            continue;
        }
        step(fd);
        ::close(fd);  // and with it the lock
        return 0;
    }
    return EAGAIN;
}

void InstanceFolder::RemoveEndedInstances(int sharedFd) {
    ForEachEntry(sharedFd, [&](const std::string& name) {
        if (OwnerOf(name) == Owner::Ended) DeleteTree(shared_ + name);
    });
}

void InstanceFolder::Prepare() {
    int folderError = 0;
    const int sharedError = Locked(true, [&](int sharedFd) {
        RemoveEndedInstances(sharedFd);
        struct stat now;
        if (held_) {
            if (OwnDirectoryAt(sharedFd, name_.c_str(), now) && held_->Is(now)) return;
            // Gone, or something else stands under its name: that goes (a
            // link as a link), and the folder is made anew.
            held_.reset();
            if (::unlinkat(sharedFd, name_.c_str(), 0) != 0 && errno == EISDIR) DeleteTree(path_);
        }
        if (::mkdirat(sharedFd, name_.c_str(), 0700) != 0 && errno != EEXIST) {
            folderError = errno;
            return;
        }
        OwnDirectoryAt(sharedFd, name_.c_str(), now);  // the owner's rights back, when a script took them
        try {
            held_ = std::make_shared<const HeldFolder>(sharedFd, name_, path_, true);
        } catch (const EFolderError& e) {
            folderError = e.reason;
        }
    });
    if (sharedError) throw EFileError(CannotCreateMessage(shared_, sharedError));
    if (folderError) throw EFileError(CannotCreateMessage(path_, folderError));
}

std::string InstanceFolder::Subfolder(const std::string& name) {
    struct stat st;
    if (!held_ || (::mkdirat(held_->Descriptor(), name.c_str(), 0700) != 0 && errno != EEXIST) ||
        !OwnDirectoryAt(held_->Descriptor(), name.c_str(), st))
        return {};
    return path_ + name + "/";
}

void InstanceFolder::Remove() {
    const bool wasMade = held_ != nullptr;
    held_.reset();
    const bool done =
        Locked(false, [&](int sharedFd) {
            DeleteTree(path_);
            RemoveEndedInstances(sharedFd);
            bool othersLive = false;
            ForEachEntry(sharedFd, [&](const std::string& name) { othersLive |= OwnerOf(name) == Owner::Live; });
            // The last instance out: tmp/ goes with whatever else it holds.
            if (!othersLive) DeleteTree(shared_);
        }) == 0;
    // A link planted in place of the tmp/ this instance used goes as a link.
    struct stat st;
    const std::string dir = WithoutTrailingSlashes(shared_);
    if (!done && wasMade && ::lstat(dir.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(dir.c_str());
}

}  // namespace velinto
