// The compiled runtime that F9's runs share: PHP's opcache keeps the
// runtime's files compiled in a folder of this instance's own
// (InstanceFolder::Subfolder(kCodeCacheFolder)), so that only an instance's
// first run compiles them. php.ini turns the cache on only when the run's
// environment names that folder (CodeCacheVariables); every other run (the
// sandboxed ones: the live picture, its questions, grading) has the cache
// off, and no sandbox is ever given that folder writable: what a run there
// planted would be loaded as the runtime of the next F9 run.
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

// The variables that turn the cache on in `folder` (an absolute path), as
// "NAME=value" entries; none for an empty folder (one that could not be
// made), which runs without.
std::vector<std::string> CodeCacheVariables(const std::string& folder);

// True for an environment entry ("NAME=value") of one of those variables:
// a run is given them by the program, never from the environment the
// program itself was started in.
bool IsCodeCacheVariable(const char* entry);

}  // namespace velinto
