#include "app/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace velinto {

std::string CannotOpenMessage(const std::string& path, int error) {
    return "Cannot open file \"" + path + "\". " + std::strerror(error);
}

std::string CannotCreateMessage(const std::string& path, int error) {
    return "Cannot create file \"" + path + "\". " + std::strerror(error);
}

std::string ReadFileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFileError(CannotOpenMessage(path, errno));
    std::string bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw EFileError(CannotOpenMessage(path, error));
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return bytes;
}

namespace {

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

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
    // Write through a symbolic link to the file it names, so the link survives.
    std::string target = path;
    struct stat st;
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved)) target = resolved;
        exists = ::stat(target.c_str(), &st) == 0;
    }
    if (exists && S_ISDIR(st.st_mode)) throw EFileError(CannotCreateMessage(path, EISDIR));
    // Replacing the file by renaming would get around its read-only mode: honour it.
    if (exists && ::access(target.c_str(), W_OK) != 0) throw EFileError(CannotCreateMessage(path, errno));

    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
    std::string temp = dir + ".velinto-save-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw EFileError(CannotCreateMessage(path, errno));
    const mode_t mode = exists ? (st.st_mode & 07777) : NewFileMode();
    if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Keeping the owner is best effort: only a privileged user can give a file away.
    }
    int error = 0;
    if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        throw EFileError(CannotCreateMessage(path, error));
    }
}

void WriteFilePlain(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw EFileError(CannotCreateMessage(path, errno));
    int error = WriteAll(fd, bytes) ? 0 : errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (error) throw EFileError(CannotCreateMessage(path, error));
}

void CreateDirectoryIfMissing(const std::string& dir) {
    ::mkdir(dir.c_str(), 0777);  // fails, changing nothing, when the name exists
}

}  // namespace velinto
