#include "app/save_place.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace velinto {

namespace fs = std::filesystem;

namespace {

// The path with every link of the part that exists resolved, and a link at
// its end followed also when what it names is not there (yet): a save writes
// through it.
fs::path Resolved(fs::path path) {
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++hops) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : resolved;
}

bool Within(const fs::path& path, const fs::path& folder) {
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return f == folder.end();
}

}  // namespace

std::string SavePlaceFolder(SavePlace place, const std::string& appDir) {
    switch (place) {
        case SavePlace::Temporary:
            return appDir + "tmp";
        case SavePlace::Examples:
            return appDir + "examples";
        case SavePlace::Exercises:
            return appDir + "exercises";
        case SavePlace::Free:
            break;
    }
    return {};
}

SavePlace SavePlaceOf(const std::string& path, const std::string& appDir) {
    const fs::path file = Resolved(path);
    for (const SavePlace place : {SavePlace::Temporary, SavePlace::Examples, SavePlace::Exercises}) {
        const std::string folder = SavePlaceFolder(place, appDir);
        // Its own path and the one its links lead to: the folder may be gone
        // (tmp/ after the program closed) or a link itself.
        for (const fs::path& candidate : {fs::path(folder).lexically_normal(), Resolved(folder)})
            if (Within(file, candidate) || Within(fs::path(path).lexically_normal(), candidate)) return place;
    }
    return SavePlace::Free;
}

}  // namespace velinto
