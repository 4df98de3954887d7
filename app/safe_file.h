#pragma once
// Files and folders are hostile until checked: any name may be a link, a FIFO,
// a device or gigabytes long. These helpers open only what they mean to open,
// never block on it and never read without a bound.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace velinto {

// A file named relative to an open folder (`dir`, AT_FDCWD for a plain path),
// and the path that messages show for it. A folder held open keeps leading to
// the folder it was, whatever is planted under its path later.
struct FileAt {
    int dir = AT_FDCWD;
    std::string name;  // relative to `dir`
    std::string path;  // as messages show it
    FileAt(int folder, std::string nameInFolder, std::string shownPath)
        : dir(folder), name(std::move(nameInFolder)), path(std::move(shownPath)) {}
    FileAt(const std::string& plainPath) : name(plainPath), path(plainPath) {}  // NOLINT: a path is a file too
    FileAt(const char* plainPath) : FileAt(std::string(plainPath)) {}           // NOLINT
};

// Writes all of `bytes` to the descriptor; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);

// Opens a regular file for reading without blocking on whatever lies under the
// name (a FIFO with no writer, a device). With `followLink` false a link under
// the name is refused too. Returns the descriptor (closed on exec).
// Throws EFileError "Cannot open file "<path>". <reason>"; the reason is
// "Not a regular file" for a FIFO, a socket or a device.
int OpenRegularFile(const FileAt& file, bool followLink = true);

// Reads a regular file whole (as OpenRegularFile opens it), at most `maxBytes`:
// a longer file throws "Cannot open file "<path>". File too large", and one
// that does not fit in memory "... Cannot allocate memory".
std::string ReadRegularFile(const FileAt& file, size_t maxBytes, bool followLink = true);

// Replaces whatever lies under the name (a file, a link, a FIFO) by a new
// regular file without following a link: removes the name, then creates the
// file exclusively. A failed write removes the partial file again.
// Throws EFileError "Cannot create file "<path>". <reason>".
void WriteFreshFile(const FileAt& file, std::string_view bytes);

// The path that a chain of symbolic links ends at, also when that file does
// not exist yet (a dangling link); the path itself when it is no link.
std::string LinkTargetPath(const std::string& path);

// What lies under the name of a directory that the program means to use as
// its own (made when missing, one level).
struct OwnDirectory {
    bool exists = false;  // something lies under the name, made now or before
    bool own = false;     // a real directory (no link) of this user's, not a shared sticky one
    int reason = 0;       // errno-style reason when not `own`: the making's, or ELOOP, ENOTDIR, EACCES
};
OwnDirectory PrepareOwnDirectory(const std::string& dir);

// The same without making anything.
OwnDirectory InspectOwnDirectory(const std::string& dir);

// A world-writable directory with the sticky bit (as the system's /tmp): it
// holds other users' files, so the program never empties it.
bool IsSharedStickyMode(unsigned mode);

// Why a directory is not the user's own real directory (a link: ELOOP, no
// directory: ENOTDIR, another user's or a shared sticky one: EACCES), or 0.
int ForeignReason(const struct stat& st);

}  // namespace velinto
