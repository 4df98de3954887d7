#include "run/run_leftovers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <cinttypes>
#include <cstdio>

#include "app/recovery_store.h"
#include "app/safe_file.h"
#include "run/run_files.h"

namespace velinto {

namespace {

// Identities remembered at most: a window's runs leave one or two files at a time.
constexpr size_t kKnownMost = 32;
// How much of an error log is read to know it: PHP names the script in its first entry.
constexpr size_t kHeadBytes = 64 << 10;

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

std::string RunLeftovers::MarkName(const FileIdentity& identity) {
    char name[128];
    std::snprintf(name, sizeof name, "%" PRIxMAX "-%" PRIxMAX "-%" PRIxMAX "-%" PRIxMAX ".mark",
                  static_cast<uintmax_t>(identity.device), static_cast<uintmax_t>(identity.inode),
                  static_cast<uintmax_t>(identity.size), static_cast<uintmax_t>(identity.modifiedNs));
    return name;
}

std::shared_ptr<const HeldFolder> RunLeftovers::Marks(bool make) const {
    if (marksFolder_.empty()) return nullptr;
    try {
        if (make) {
            const std::string parent = DirectoryPart(marksFolder_.substr(0, marksFolder_.size() - 1));
            if (!PrepareOwnDirectory(parent).own || !PrepareOwnDirectory(marksFolder_).own) return nullptr;
        }
        return std::make_shared<const HeldFolder>(marksFolder_, true);
    } catch (const std::exception&) {
        return nullptr;  // missing, a link, or not the user's: no marks
    }
}

void RunLeftovers::Remember(const HeldFolder& dir, const std::string& name) {
    const std::optional<FileIdentity> identity = RegularFileIdentityAt(dir.Descriptor(), name);
    if (!identity) return;
    if (known_.size() >= kKnownMost) known_.erase(known_.begin());
    known_.push_back(*identity);
    if (name != kTempScriptName) return;
    if (const auto marks = Marks(true)) {
        const int fd = ::openat(marks->Descriptor(), MarkName(*identity).c_str(),
                                O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd >= 0) ::close(fd);
    }
}

int RunLeftovers::RemoveRunFile(const HeldFolder& dir, const std::string& name) const {
    const std::optional<FileIdentity> identity = RegularFileIdentityAt(dir.Descriptor(), name);
    const int error = dir.Remove(name);
    if (!error && identity && name == kTempScriptName)
        if (const auto marks = Marks(false)) marks->Remove(MarkName(*identity));
    return error;
}

bool RunLeftovers::IsLearners(const HeldFolder& dir, const std::string& name, const std::string& tempScriptPath) const {
    const std::optional<FileIdentity> now = RegularFileIdentityAt(dir.Descriptor(), name);
    if (!now) return false;
    for (const FileIdentity& known : known_)
        if (known == *now) return false;
    if (name == kTempScriptName) {
        // Left by a run of a program that was killed: its mark goes with it.
        const auto marks = Marks(false);
        const std::string mark = MarkName(*now);
        if (marks && RegularFileIdentityAt(marks->Descriptor(), mark)) {
            marks->Remove(mark);
            return false;
        }
    }
    return !(name == kErrorLogName && IsRunErrorLog(Head(dir, name), tempScriptPath));
}

void RunLeftovers::CheckRunNames(const HeldFolder& dir, const std::string& dirPath) const {
    const std::string tempScript = dirPath + kTempScriptName;
    for (const char* name : {kTempScriptName, kErrorLogName})
        if (IsLearners(dir, name, tempScript)) throw ELearnersFile(dirPath + name);
}

std::string RunMarksFolder() {
    const std::string state = StateDirectoryPath();
    return state.empty() ? std::string() : state + "runs/";
}

bool IsRunErrorLog(std::string_view head, const std::string& tempScriptPath) {
    // "[18-Dec-2026 04:38:16 UTC] PHP Warning:  ..."
    const size_t lineEnd = std::min(head.find('\n'), head.size());
    const size_t close = head.find("] PHP ");
    return head.size() > 1 && head[0] == '[' && close != std::string_view::npos && close < lineEnd &&
           head.find(tempScriptPath) != std::string_view::npos;
}

}  // namespace velinto
