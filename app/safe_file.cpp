/*
 * File helpers for the rest of the program: writing a buffer whole, checking that a directory
 * really belongs to the effective user, opening and reading only regular files within a size
 * limit, replacing a file with a freshly created one, following a chain of links, and inspecting
 * or making an own directory. Failures are thrown as EFileError with a message built from errno,
 * or returned as errno values in OwnDirectory.reason.
 */
#include "app/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <new>

#include "app/app_paths.h"
#include "app/file_io.h"
#include "app/trailing_slashes.h"

namespace velinto {

namespace {

// Closes the descriptor at the end of its scope, so ReadRegularFile's throws leave no descriptor
// open.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// Loops over short writes and retries on EINTR. On any other error it returns false and leaves
// errno from write for the caller, as WriteFreshFile reads it.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// Sticky and writable by everyone, the mode of a directory shared among users, e.g. 01777.
bool IsSharedStickyMode(unsigned mode) {
    return (mode & S_ISVTX) && (mode & S_IWOTH);
}

// Checked in order: a link gives ELOOP, anything but a directory gives ENOTDIR, and another owner
// or a shared sticky mode gives EACCES. An own directory with mode 01777 is refused too.
int ForeignReason(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    if (st.st_uid != ::geteuid() || IsSharedStickyMode(st.st_mode)) return EACCES;
    return 0;
}

int OpenRegularFile(const FileAt& file, bool followLink) {
    const std::string& path = file.path;
    // O_NONBLOCK keeps the open of a FIFO or device from waiting. The type is checked after fstat.
    const int fd = ::openat(file.dir, file.name.c_str(),
                            O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) throw EFileError(CannotOpenMessage(path, errno));
    struct stat st;
    // An fstat failure wins over EISDIR. A directory gets the errno message, and other non-regular
    // files get "Not a regular file".
    int error = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (!error && !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFileError("Cannot open file \"" + path + "\". Not a regular file");
    }
    // A regular file never blocks; reads go on as usual.
    if (!error && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    if (error) {
        ::close(fd);
        throw EFileError(CannotOpenMessage(path, error));
    }
    return fd;
}

std::string ReadRegularFile(const FileAt& file, size_t maxBytes, bool followLink) {
    const std::string& path = file.path;
    const Descriptor fd(OpenRegularFile(file, followLink));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) throw EFileError(CannotOpenMessage(path, errno));
    // The size limit is checked against fstat before anything is read, and the reserve uses the
    // same size.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) throw EFileError(CannotOpenMessage(path, EFBIG));
    std::string bytes;
    try {
        bytes.reserve(static_cast<size_t>(st.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
            // A read of 0 is the end of the file.
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                throw EFileError(CannotOpenMessage(path, errno));
            }
            // A file that grows while it is read (or a kernel file of no size) is still bounded.
            if (static_cast<size_t>(got) > maxBytes - bytes.size()) throw EFileError(CannotOpenMessage(path, EFBIG));
            bytes.append(buffer, static_cast<size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        // A failed reserve or append becomes an ENOMEM message naming the file.
        throw EFileError(CannotOpenMessage(path, ENOMEM));
    }
    return bytes;
}

void WriteFreshFile(const FileAt& file, std::string_view bytes) {
    // Whatever stands under the name goes, links included (never their
    // targets). A directory stays: the exclusive create then says why.
    const char* name = file.name.c_str();
    ::unlinkat(file.dir, name, 0);
    // O_EXCL with O_NOFOLLOW makes the create fail, rather than write through, when something
    // appeared under the name after the unlink. The mode 0666 is narrowed by the umask.
    const int fd = ::openat(file.dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) throw EFileError(CannotCreateMessage(file.path, errno));
    // errno is taken straight after WriteAll, before close can change it.
    int error = WriteAll(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (error) {
        ::unlinkat(file.dir, name, 0);  // a partial file would keep a full disk full
        throw EFileError(CannotCreateMessage(file.path, error));
    }
}

// A relative target is joined to the directory part of the link's own path. The loop stops at a
// path that is missing or not a link, at an empty or over-long target, or after 40 hops.
std::string LinkTargetPath(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {  // a loop of links ends here; the write then fails with its reason
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target) break;
        const std::string next(target, static_cast<size_t>(n));
        current = next.front() == '/' ? next : DirectoryPart(current) + next;
    }
    return current;
}

OwnDirectory InspectOwnDirectory(const std::string& dir) {
    OwnDirectory result;
    struct stat st;
    // lstat, so that a link standing in for the directory is judged as a link. A missing path
    // returns exists false with the errno.
    if (::lstat(WithoutTrailingSlashes(dir).c_str(), &st) != 0) {
        result.reason = errno;
        return result;
    }
    result.exists = true;
    result.reason = ForeignReason(st);
    result.own = result.reason == 0;
    return result;
}

OwnDirectory PrepareOwnDirectory(const std::string& dir) {
    const OwnDirectory found = InspectOwnDirectory(dir);
    // Anything already there, even a foreign one, is returned as it was found and never made anew.
    // The mkdir mode 0777 is narrowed by the umask, and EEXIST from a concurrent create leads to
    // inspecting the path again.
    if (found.exists) return found;
    if (::mkdir(WithoutTrailingSlashes(dir).c_str(), 0777) != 0 && errno != EEXIST) {
        OwnDirectory failed;
        failed.reason = errno;
        return failed;
    }
    return InspectOwnDirectory(dir);
}

}  // namespace velinto
