/*
 * Checks that SavePlaceOf sorts a script path into the installation's temporary, examples or
 * exercises folder, or into Free for anywhere else, following symbolic links on either side. It
 * also checks that SavePlaceFolder gives the temporary folder's path. A throwaway tree under a
 * fresh directory holds an installation whose examples folder is a link, plus a home folder with
 * links into the installation, so each case meets real links.
 */
#include "app/save_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fresh_directory.h"

using namespace velinto;
namespace fs = std::filesystem;

namespace {

TEST(SavePlace, TheInstallationsOwnFoldersAreFoundThroughAnyLink) {
    const fs::path dir = test::FreshDirectory("velinto-save-place");
    // The installation is dir/velinto; home holds links into it; built-examples is the real folder
    // behind its examples link.
    const fs::path app = dir / "velinto", home = dir / "home", built = dir / "built-examples";
    fs::create_directories(app / "tmp" / "1234");
    fs::create_directories(app / "exercises");
    fs::create_directories(built);
    fs::create_directory_symlink(built, app / "examples");  // installed as a link
    fs::create_directories(home / "real");
    fs::create_directory_symlink(app / "tmp", home / "to-tmp");
    fs::create_directory_symlink(app, home / "to-app");
    // The file this link leads to is never made, so the case needs the link followed even though
    // its target does not exist.
    fs::create_symlink(app / "tmp" / "1234" / "x.php", home / "link.php");  // a file that leads into tmp/
    std::ofstream(home / "real" / "mine.php") << "<?php\n";
    // appDir ends in a slash, so the temporary folder expected below is appDir with "tmp" appended
    // directly.
    const std::string appDir = app.string() + "/";
    // ".." is resolved as a path step, so tmp/../x.php is Free. A folder named "tmpfiles" is Free
    // too, because only a whole folder name matches.
    struct Case {
        fs::path path;
        SavePlace place;
    } cases[] = {
        {app / "tmp" / "my_drawing.php", SavePlace::Temporary},
        {app / "tmp" / "1234" / "sub" / "new" / "x.php", SavePlace::Temporary},  // folders not there yet
        {home / "to-tmp" / "x.php", SavePlace::Temporary},
        {home / "to-app" / "tmp" / "x.php", SavePlace::Temporary},
        {home / "link.php", SavePlace::Temporary},
        {app / "examples" / "x.php", SavePlace::Examples},
        {built / "x.php", SavePlace::Examples},  // where the link leads
        {app / "exercises" / "x.php", SavePlace::Exercises},
        {home / "to-app" / "exercises" / "x.php", SavePlace::Exercises},
        {home / "real" / "mine.php", SavePlace::Free},
        {app / "x.php", SavePlace::Free},
        {app / "tmpfiles" / "x.php", SavePlace::Free},
        {app / "tmp" / ".." / "x.php", SavePlace::Free},
        {home / "to-tmp" / ".." / "x.php", SavePlace::Free},  // the link's parent: the installation itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(SavePlaceOf(c.path.string(), appDir), c.place);
    }
    EXPECT_EQ(SavePlaceFolder(SavePlace::Temporary, appDir), appDir + "tmp");
    // Free has no folder of its own, so its folder is the empty string.
    EXPECT_EQ(SavePlaceFolder(SavePlace::Free, appDir), "");
    // A temporary folder already gone still counts.
    fs::remove_all(app / "tmp");
    // With tmp deleted, the path still counts as Temporary, so the sorting must not require the
    // folder to exist.
    EXPECT_EQ(SavePlaceOf((app / "tmp" / "x.php").string(), appDir), SavePlace::Temporary);
    fs::remove_all(dir);
}

}  // namespace
