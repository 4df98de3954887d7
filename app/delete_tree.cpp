#include "app/delete_tree.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace velinto {

namespace {

bool IsRealDirectory(const struct dirent* entry, const std::string& path) {
    if (entry->d_type == DT_DIR) return true;
    if (entry->d_type != DT_UNKNOWN) return false;
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool DeleteTree(const std::string& dir, const std::function<int(const char*)>& unlinkEntry) {
    bool ok = true;
    if (DIR* search = ::opendir(dir.c_str())) {
        while (ok) {
            const struct dirent* entry = ::readdir(search);
            if (!entry) break;
            const std::string path = dir + "/" + entry->d_name;
            if (IsRealDirectory(entry, path)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ok = DeleteTree(path, unlinkEntry);
            } else {
                ok = (unlinkEntry ? unlinkEntry(path.c_str()) : ::unlink(path.c_str())) == 0;
            }
        }
        ::closedir(search);
    }
    if (ok) ok = ::rmdir(dir.c_str()) == 0;
    return ok;
}

}  // namespace velinto
