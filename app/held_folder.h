// A folder opened once and held open: the files in it are created, read and
// removed relative to the open folder, never again by its path, so a link
// planted under that path later leads none of it elsewhere.
#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "app/file_io.h"
#include "app/safe_file.h"

namespace velinto {

// A folder that cannot be opened (or is not the user's own), with the reason.
class EFolderError : public EFileError {
public:
    EFolderError(const std::string& path, int why) : EFileError(CannotCreateMessage(path, why)), reason(why) {}
    int reason;  // errno-style
};

class HeldFolder {
public:
    // Opens the folder `name` in the open folder `parent` (AT_FDCWD: `name`
    // is a path); `path` is how messages name it, ending in a separator.
    // With `own` set it must be the user's own real directory, no link and
    // no shared sticky one, as the open folder shows it; it is made when
    // missing. Without, any directory will do, reached through links too (a
    // folder of the user's). Throws EFolderError "Cannot create file "<path>".
    // <reason>" when it cannot be opened or is not the user's own.
    HeldFolder(int parent, const std::string& name, std::string path, bool own);
    // The same for a folder given by its path alone.
    HeldFolder(std::string path, bool own);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    FileAt File(const std::string& name) const { return {fd_, name, path_ + name}; }

    // Whether something lies under `name` in the folder (a link counts as itself).
    bool Exists(const std::string& name) const;
    // Removes the entry `name` (a link as a link): 0, also when nothing was
    // there, or why not (a folder under the name, a read-only folder).
    int Remove(const std::string& name) const;
    // WriteFreshFile in the folder.
    void WriteFresh(const std::string& name, std::string_view bytes) const;

    // Whether `st` describes this very folder.
    bool Is(const struct stat& st) const;
    // Whether the folder's path still leads to it: false once it was moved,
    // removed or replaced, by a link say. What other programs wrote by that
    // path since has not landed in it.
    bool StillAtPath() const;

private:
    std::string path_;
    int fd_ = -1;
    bool own_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace velinto
