/*
 * Keeps crash-recovery copies of the editor's text in a per-user state directory, each instance
 * under a random token of its own. The constructor opens the directory and holds a flock on
 * "<token>.lock" for the instance's life, which tells other instances that it still runs. Write
 * replaces "<token>.copy" by writing "<token>.copy.new" and renaming it over the old one.
 * ClaimOrphan tries the other tokens' copies newest first, keeps the lock of the first it can lock
 * and read, and removes what ended instances left unreadable or without a copy. DropClaimedOrphan
 * and the destructor then remove or keep names while their locks are still held.
 */
#include "app/recovery_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/safe_file.h"
#include "app/trailing_slashes.h"

namespace velinto {

namespace {

// A copy is the header, the length of the file name in decimal and a line
// break, the file name, then the text up to the end of the file.
constexpr std::string_view kMagic = "VELINTO RECOVERY 1\n";
// The decimal length field may have up to 6 digits (999999), so Parse checks the parsed length
// against this limit separately.
constexpr size_t kMaxNameBytes = 1 << 16;

// The names an instance keeps in the state directory, all "<token><suffix>".
constexpr std::string_view kCopy = ".copy";
constexpr std::string_view kCopyNew = ".copy.new";  // being written
constexpr std::string_view kLock = ".lock";         // locked while the instance runs
constexpr std::string_view kLocking = ".locking";   // locked before it takes its final name

// The name's length comes first, so the name needs no terminator and the text may hold anything:
// fileName "/a.php" and text "x" give the header, then "6\n/a.php" and then "x".
std::string Serialize(const RecoveryCopy& copy) {
    std::string bytes(kMagic);
    bytes += std::to_string(copy.fileName.size());
    bytes += '\n';
    bytes += copy.fileName;
    bytes += copy.text;
    return bytes;
}

// A missing line break gives npos, which is more than 6 and fails. Whatever follows the name is
// the text, possibly empty. A name with a NUL byte cannot be passed to system calls as a path, so
// it is refused.
std::optional<RecoveryCopy> Parse(std::string_view bytes) {
    if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    bytes.remove_prefix(kMagic.size());
    const size_t eol = bytes.find('\n');
    if (eol == 0 || eol > 6) return std::nullopt;
    size_t length = 0;
    for (char c : bytes.substr(0, eol)) {
        if (c < '0' || c > '9') return std::nullopt;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    bytes.remove_prefix(eol + 1);
    if (length > kMaxNameBytes || length > bytes.size()) return std::nullopt;
    RecoveryCopy copy{std::string(bytes.substr(0, length)), std::string(bytes.substr(length))};
    if (copy.fileName.find('\0') != std::string::npos) return std::nullopt;
    return copy;
}

// Reads a copy without following a link or blocking on anything but a
// regular file, and no further than the size limit.
std::optional<RecoveryCopy> ReadCopy(int dirFd, const std::string& name) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOFOLLOW makes the open
    // fail on a link.
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::string bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxRecoveryBytes;
    if (ok) {
        // One byte more than the size is asked for, so a file that grew since fstat shows it: one
        // at exactly kMaxRecoveryBytes that grew by a byte reads kMaxRecoveryBytes + 1 and fails
        // the check after the loop.
        bytes.resize(static_cast<size_t>(st.st_size) + 1);
        size_t have = 0;
        while (have < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
            if (got < 0 && errno == EINTR) continue;
            // A read of 0 is the end of the file and keeps ok; any error other than EINTR makes
            // the read fail.
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            have += static_cast<size_t>(got);
        }
        ok = ok && have <= kMaxRecoveryBytes;
        bytes.resize(have);
    }
    ::close(fd);
    return ok ? Parse(bytes) : std::nullopt;
}

// Opens and locks a name for this process; -1 when another process holds it.
int LockName(int dirFd, const std::string& name, int createFlags) {
    // LOCK_NB makes flock fail at once when another open file holds the lock. The lock lasts as
    // long as the returned descriptor. With no create flag, a missing name fails in openat and
    // leaves errno at ENOENT, which ClaimOrphan tests.
    const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | createFlags, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Errors are ignored, so names that are already missing are fine.
void RemoveNames(int dirFd, const std::string& token) {
    for (std::string_view suffix : {kCopy, kCopyNew, kLock})
        ::unlinkat(dirFd, (token + std::string(suffix)).c_str(), 0);
}

// Gives "<pid>-" and 16 hex digits, e.g. "1234-" then the digits. The token holds no dot, so
// ClaimOrphan can split names at their first dot. When getrandom cannot fill all 8 bytes, the
// bytes of the steady clock's count are used instead.
std::string NewToken() {
    unsigned char random[8];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(now >> (8 * i));
    }
    std::string token = std::to_string(::getpid()) + "-";
    char hex[3];
    for (unsigned char byte : random) {
        std::snprintf(hex, sizeof hex, "%02x", byte);
        token += hex;
    }
    return token;
}

// Every directory of the path, made with mode 0700 where missing.
void MakeDirectories(const std::string& path) {
    // The search starts at 1, so a leading '/' yields no empty mkdir: "/a/b" makes "/a" and then
    // "/a/b". Errors are ignored, and the constructor's open and owner check decide whether the
    // result is usable.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

}  // namespace

// A relative XDG_STATE_HOME is ignored. Trailing slashes are stripped, so home "/home/u/" gives
// "/home/u/.local/state/velinto/" and an XDG value of "/s//" gives "/s/velinto/".
std::string StateDirectoryPath(const char* xdgStateHome, const char* home) {
    std::string base;
    if (xdgStateHome && xdgStateHome[0] == '/') {
        base = xdgStateHome;
    } else if (home && home[0] == '/') {
        base = std::string(home);
        while (!base.empty() && base.back() == '/') base.pop_back();
        base += "/.local/state";
    } else {
        return {};
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/velinto/";
}

std::string StateDirectoryPath() {
    const char* home = std::getenv("HOME");
    // The user database is asked, by effective uid, only when HOME is unset or relative.
    if (!home || home[0] != '/') {
        if (const struct passwd* user = ::getpwuid(::geteuid())) home = user->pw_dir;
    }
    return StateDirectoryPath(std::getenv("XDG_STATE_HOME"), home);
}

RecoveryStore::RecoveryStore(const std::string& stateDir) {
    const std::string dir = WithoutTrailingSlashes(stateDir);  // or the last name's link would be followed
    // A relative or empty path leaves FDirFd at -1, so usable() is false and every method does
    // nothing.
    if (dir.empty() || dir[0] != '/') return;
    MakeDirectories(dir);
    FDirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    // A directory owned by another user is closed, and the store becomes unusable.
    if (FDirFd >= 0 && (::fstat(FDirFd, &st) != 0 || st.st_uid != ::geteuid())) {
        ::close(FDirFd);
        FDirFd = -1;
    }
    if (FDirFd < 0) return;
    // The lock is taken under a name no other instance looks at, and only then
    // given its final name: an instance starting meanwhile never finds the
    // name unlocked and takes this one for ended.
    FToken = NewToken();
    const std::string locking = FToken + std::string(kLocking);
    FLockFd = LockName(FDirFd, locking, O_CREAT | O_EXCL);
    // When the rename fails, the ".locking" name is removed and FLockFd goes back to -1, so the
    // store is unusable.
    if (FLockFd >= 0 && ::renameat(FDirFd, locking.c_str(), FDirFd, (FToken + std::string(kLock)).c_str()) != 0) {
        ::unlinkat(FDirFd, locking.c_str(), 0);
        ::close(FLockFd);
        FLockFd = -1;
    }
}

// The lock name is removed only when this instance has no copy. A copy that is left keeps its lock
// name, now unlocked, so a later ClaimOrphan can lock it and offer the copy.
RecoveryStore::~RecoveryStore() {
    ReleaseClaim();
    if (FLockFd >= 0) {
        struct stat st;
        if (::fstatat(FDirFd, copyName().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            ::unlinkat(FDirFd, (FToken + std::string(kLock)).c_str(), 0);
        ::close(FLockFd);
    }
    if (FDirFd >= 0) ::close(FDirFd);
}

bool RecoveryStore::Write(const RecoveryCopy& copy, bool flush) {
    if (!usable()) return false;
    const std::string bytes = Serialize(copy);
    // A copy that is too large is refused before the disk is touched, so the old copy stays.
    if (bytes.size() > kMaxRecoveryBytes) return false;
    const std::string temp = FToken + std::string(kCopyNew);
    ::unlinkat(FDirFd, temp.c_str(), 0);
    const int fd = ::openat(FDirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && (!flush || ::fsync(fd) == 0);
    // An error from close counts too, since written data can fail to reach the file only then.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(FDirFd, temp.c_str(), FDirFd, copyName().c_str()) == 0;
    if (!ok) {
        ::unlinkat(FDirFd, temp.c_str(), 0);
        return false;
    }
    if (flush) ::fsync(FDirFd);  // the rename itself survives a power cut
    return true;
}

void RecoveryStore::Remove() {
    // The lock stays held; the destructor then removes the lock name, since no copy is left.
    if (usable()) ::unlinkat(FDirFd, copyName().c_str(), 0);
}

std::optional<RecoveryCopy> RecoveryStore::ClaimOrphan() {
    // A second call gives up the previous claim and its lock before searching again.
    ReleaseClaim();
    if (!usable()) return std::nullopt;

    struct Candidate {
        std::string token;
        struct timespec modified;
    };
    std::vector<Candidate> copies;
    std::vector<std::string> others;  // tokens seen only by their lock or a copy being written
    // The dup shares FDirFd's reading position, which rewinddir resets before the listing.
    const int listFd = ::dup(FDirFd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        return std::nullopt;
    }
    ::rewinddir(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        const size_t dot = name.find('.');
        // Entries with no dot, or a dot first (".", ".."), are skipped. "1234-ab.copy.new" gives
        // token "1234-ab" and suffix ".copy.new". ".locking" names fall into neither list.
        if (dot == 0 || dot == std::string_view::npos) continue;
        const std::string token(name.substr(0, dot));
        const std::string_view suffix = name.substr(dot);
        if (token == FToken) continue;
        struct stat st;
        if (suffix == kCopy && ::fstatat(FDirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            copies.push_back({token, st.st_mtim});
        else if (suffix == kLock || suffix == kCopyNew)
            others.push_back(token);
    }
    ::closedir(dir);

    // Newest first, comparing seconds and then nanoseconds.
    std::sort(copies.begin(), copies.end(), [](const Candidate& a, const Candidate& b) {
        return a.modified.tv_sec != b.modified.tv_sec ? a.modified.tv_sec > b.modified.tv_sec
                                                      : a.modified.tv_nsec > b.modified.tv_nsec;
    });
    std::optional<RecoveryCopy> found;
    for (const Candidate& candidate : copies) {
        // O_CREAT also locks a copy whose lock name is gone. A failed lock means the instance
        // still holds it.
        const int lock = LockName(FDirFd, candidate.token + std::string(kLock), O_CREAT);
        if (lock < 0) continue;  // its instance still runs
        if ((found = ReadCopy(FDirFd, candidate.token + std::string(kCopy)))) {
            // The lock stays held in FClaimFd, so an instance starting at the same time cannot
            // claim this copy too.
            FClaimFd = lock;
            FClaimToken = candidate.token;
            break;
        }
        // The names of an unreadable copy are removed while its lock is still held, and only then
        // is the lock closed.
        RemoveNames(FDirFd, candidate.token);
        ::close(lock);
    }
    // What ended instances left without a copy goes.
    for (const std::string& token : others) {
        if (token == FClaimToken) continue;
        // Tokens with a copy were tried above, or were passed over because they are locked.
        if (std::any_of(copies.begin(), copies.end(), [&](const Candidate& c) { return c.token == token; })) continue;
        const int lock = LockName(FDirFd, token + std::string(kLock), 0);
        // ENOENT means no lock name exists (only a ".copy.new" was seen), so the names still go;
        // any other failure means the token is held.
        if (lock < 0 && errno != ENOENT) continue;
        RemoveNames(FDirFd, token);
        if (lock >= 0) ::close(lock);
    }
    return found;
}

void RecoveryStore::DropClaimedOrphan() {
    if (FClaimFd < 0) return;
    // The names go while the claim's lock is still held.
    RemoveNames(FDirFd, FClaimToken);
    ReleaseClaim();
}

void RecoveryStore::ReleaseClaim() {
    if (FClaimFd >= 0) ::close(FClaimFd);
    // Closing the descriptor releases the flock on the claimed lock name.
    FClaimFd = -1;
    FClaimToken.clear();
}

}  // namespace velinto
