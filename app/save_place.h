// Folders of the installation where a learner's script must not be saved:
// the temporary folder, emptied when the program closes, and the installed
// examples and exercises, which an update replaces.
#pragma once
#include <string>

namespace velinto {

enum class SavePlace { Free, Temporary, Examples, Exercises };

// Where the file at the full path `path` would be saved, for the installation
// in `appDir` (ending in '/'): in its "tmp", "examples" or "exercises" folder
// or a folder below one, or elsewhere (Free). Both sides are compared with
// their links resolved, so a path that reaches such a folder through a link,
// or a file that is a link into one, is found out.
SavePlace SavePlaceOf(const std::string& path, const std::string& appDir);

// The folder of the installation that `place` stands for, as `appDir` names
// it, without a final '/'; empty for Free.
std::string SavePlaceFolder(SavePlace place, const std::string& appDir);

}  // namespace velinto
