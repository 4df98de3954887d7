#include "app/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/safe_file.h"

namespace velinto {

std::string CannotOpenMessage(const std::string& path, int error) {
    return "Cannot open file \"" + path + "\". " + std::strerror(error);
}

std::string CannotCreateMessage(const std::string& path, int error) {
    return "Cannot create file \"" + path + "\". " + std::strerror(error);
}

std::string ReadFileBytes(const std::string& path) {
    return ReadRegularFile(path, kMaxScriptBytes);
}

namespace {

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
    // Write through a symbolic link to the file it names, so the link survives.
    // A dangling link gets the file it names.
    const std::string target = LinkTargetPath(path);
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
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

}  // namespace velinto
