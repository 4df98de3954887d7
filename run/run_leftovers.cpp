#include "run/run_leftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "app/safe_file.h"
#include "run/run_files.h"

namespace velinto {

namespace {

// Identities remembered at most: a window's runs leave one or two files at a time.
constexpr size_t kKnownMost = 32;
// How much of an error log is read to know it: PHP names the script in its first entry.
constexpr size_t kHeadBytes = 64 << 10;

bool RegularEntry(const HeldFolder& dir, const std::string& name, struct stat& st) {
    return ::fstatat(dir.Descriptor(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// The start of the regular file `name` in `dir`, bounded, never blocking; empty when it cannot be read.
std::string Head(const HeldFolder& dir, const std::string& name) {
    std::string head;
    try {
        const int fd = OpenRegularFile(dir.File(name), false);
        head.resize(kHeadBytes);
        const ssize_t got = ::read(fd, head.data(), head.size());
        ::close(fd);
        head.resize(got > 0 ? static_cast<size_t>(got) : 0);
    } catch (const EFileError&) {
        head.clear();
    }
    return head;
}

}  // namespace

bool RunLeftovers::Identity::operator==(const Identity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

void RunLeftovers::Remember(const HeldFolder& dir, const std::string& name) {
    struct stat st;
    if (!RegularEntry(dir, name, st)) return;
    if (known_.size() >= kKnownMost) known_.erase(known_.begin());
    known_.push_back({st.st_dev, st.st_ino, st.st_size, st.st_mtim});
}

bool RunLeftovers::IsLearners(const HeldFolder& dir, const std::string& name, const std::string& tempScriptPath) const {
    struct stat st;
    if (!RegularEntry(dir, name, st)) return false;
    const Identity now{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
    for (const Identity& known : known_)
        if (known == now) return false;
    return !(name == kErrorLogName && IsRunErrorLog(Head(dir, name), tempScriptPath));
}

void RunLeftovers::CheckRunNames(const HeldFolder& dir, const std::string& dirPath) const {
    const std::string tempScript = dirPath + kTempScriptName;
    for (const char* name : {kTempScriptName, kErrorLogName})
        if (IsLearners(dir, name, tempScript)) throw ELearnersFile(dirPath + name);
}

bool IsRunErrorLog(std::string_view head, const std::string& tempScriptPath) {
    // "[18-Dec-2026 04:38:16 UTC] PHP Warning:  ..."
    const size_t lineEnd = std::min(head.find('\n'), head.size());
    const size_t close = head.find("] PHP ");
    return head.size() > 1 && head[0] == '[' && close != std::string_view::npos && close < lineEnd &&
           head.find(tempScriptPath) != std::string_view::npos;
}

}  // namespace velinto
