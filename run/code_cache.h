// The compiled runtime that F9's runs share: PHP's opcache keeps the
// runtime's files compiled in a folder of this instance's own
// (InstanceFolder::Subfolder(kCodeCacheFolder)), so that only an instance's
// first run compiles them. php.ini turns the cache on only when the run's
// environment names that folder (CodeCacheFolder::Variables); every other run
// (the sandboxed ones: the live picture, its questions, grading) has the
// cache off, and no sandbox is ever given that folder writable: what a run
// there planted would be loaded as the runtime of the next F9 run.
//
// The run reaches the folder by a descriptor it is given (kCodeCacheFd, as
// /proc/self/fd/3), never by its path: a script that moves the folder, or
// replaces a folder above it by a link, leads no compiled file elsewhere.
//
// A file is cached only once it is more than 2 seconds old
// (opcache.file_update_protection), and found again only while its
// modification time is the one it was cached with: the temporary script,
// written just before each run, is never cached, and a file the learner
// edits again is compiled again.
#pragma once
#include <string>
#include <vector>

namespace velinto {

inline constexpr const char* kCodeCacheFolder = "code-cache";
// The descriptor the run has the folder open as.
inline constexpr int kCodeCacheFd = 3;

// The folder opened for one run, and closed again when this goes.
class CodeCacheFolder {
public:
    // `folder`: the user's own real directory (not a link); empty, or one
    // that cannot be opened so, gives no cache. A folder holding anything but
    // folders and files of the user's (a link a run planted) is emptied first.
    explicit CodeCacheFolder(const std::string& folder);
    ~CodeCacheFolder();
    CodeCacheFolder(const CodeCacheFolder&) = delete;
    CodeCacheFolder& operator=(const CodeCacheFolder&) = delete;

    // The descriptor to give the run as kCodeCacheFd (SupervisorHooks::keptFd),
    // or -1 for none.
    int Descriptor() const { return fd_; }
    // The variables that turn the cache on ("NAME=value" entries), or none
    // without a descriptor: a run given them must get it as kCodeCacheFd, or
    // its interpreter does not start.
    std::vector<std::string> Variables() const;

private:
    int fd_ = -1;
};

// True for an environment entry ("NAME=value") of one of those variables:
// a run is given them by the program, never from the environment the
// program itself was started in.
bool IsCodeCacheVariable(const char* entry);

}  // namespace velinto
