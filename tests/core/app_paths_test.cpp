/*
 * Tests DeriveAppPaths, which builds the program's folders with trailing slashes from the
 * executable's path, and DeleteTree. A fixture builds a tree with hidden entries, links leading
 * out of it and a dangling link. The tests check that nothing outside the tree is removed, that
 * the first failure stops the walk, and that an empty folder differs from a missing one. They also
 * remove folders whose rights were taken away, as an ordinary user.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/app_paths.h"
#include "app/delete_tree.h"
#include "tests/core/unprivileged.h"
#include "tests/support/fresh_directory.h"

using namespace velinto;
namespace fs = std::filesystem;

namespace {

TEST(AppPaths, DeriveFromTheExecutablesDirectory) {
    // The folder name holds a space, a quote and a backslash, and each must come through unchanged
    // in every form.
    const AppPaths p = DeriveAppPaths("/opt/my draw/it's\\x/velinto");
    EXPECT_EQ(p.FAppDir, "/opt/my draw/it's\\x/");
    EXPECT_EQ(p.FAppDirFwd, "/opt/my draw/it's\\x/");  // a backslash is an ordinary character
    EXPECT_EQ(p.FPhpDir, "/opt/my draw/it's\\x/php/");
    EXPECT_EQ(p.FPhpDirFwd, "/opt/my draw/it's\\x/php/");
    EXPECT_EQ(p.FTmpDir, "/opt/my draw/it's\\x/tmp/");
    EXPECT_EQ(p.FTmpDirFwd, "/opt/my draw/it's\\x/tmp/");

    // With the executable at the root, the folder is "/" itself, and the others are not doubled to
    // "//".
    const AppPaths root = DeriveAppPaths("/velinto");
    EXPECT_EQ(root.FAppDir, "/");
    EXPECT_EQ(root.FPhpDir, "/php/");
    EXPECT_EQ(root.FTmpDir, "/tmp/");
}

class DeleteTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = velinto::test::FreshDirectory("velinto-tree");
        tmp = base / "tmp";
        fs::create_directories(tmp / "a" / "b" / "c");
        touch(tmp / ".hidden");
        touch(tmp / "a" / "b" / "c" / "deep.png");
        touch(tmp / "a" / ".also hidden");
        fs::create_directories(base / "outside" / "keep");
        touch(base / "outside" / "keep" / "precious.php");
        // These links are traps: a walk that followed either would reach precious.php.
        fs::create_directory_symlink(base / "outside", tmp / "link-to-outside");
        fs::create_symlink(base / "outside" / "keep" / "precious.php", tmp / "a" / "file-link");
        fs::create_symlink(base / "nowhere", tmp / "dangling");
    }
    void TearDown() override { fs::remove_all(base); }
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    fs::path base, tmp;
};

TEST_F(DeleteTreeTest, RemovesEverythingBelowButNeverFollowsALink) {
    EXPECT_TRUE(DeleteTree(tmp.string() + "/"));  // as the window hands it in, with its separator
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
    EXPECT_TRUE(fs::exists(base / "outside" / "keep" / "precious.php"));
}

TEST_F(DeleteTreeTest, AnEntryThatCannotBeRemovedStopsTheWalk) {
    std::vector<std::string> tried;
    // Replaces the removal of each entry and records every name it is given, failing only for
    // ".also hidden".
    auto refuseHidden = [&](int dirFd, const char* name) {
        tried.push_back(name);
        return tried.back() == ".also hidden" ? -1 : ::unlinkat(dirFd, name, 0);
    };
    EXPECT_FALSE(DeleteTree(tmp.string(), refuseHidden));
    ASSERT_FALSE(tried.empty());
    EXPECT_EQ(tried.back(), ".also hidden");  // nothing was tried after the failure
    EXPECT_TRUE(fs::exists(tmp / "a" / ".also hidden"));
    EXPECT_TRUE(fs::exists(tmp));  // no enclosing directory goes either
    EXPECT_TRUE(fs::exists(base / "outside" / "keep" / "precious.php"));
}

TEST_F(DeleteTreeTest, EmptyAndMissingDirectories) {
    fs::create_directory(base / "empty");
    EXPECT_TRUE(DeleteTree((base / "empty").string()));
    // Removing an empty folder succeeds, but a folder that is not there counts as a failure.
    EXPECT_FALSE(DeleteTree((base / "missing").string()));
}

// A script may take its own folder's rights away (chmod 0500 keeps its
// entries; chmod 0 hides them too); the folder goes all the same, and so does
// one below it. Checked as an ordinary user, whom the modes bind.
TEST_F(DeleteTreeTest, AFolderWhoseRightsWereTakenAwayIsRemovedAllTheSame) {
    struct Row {
        const char* name;
        mode_t top, inner;  // of tmp/ and of tmp/a/b
    };
    const Row rows[] = {
        {"tmp/ 0500", 0500, 0755},
        {"tmp/ 0", 0, 0755},
        {"tmp/ 0100 (no reading)", 0100, 0755},
        {"a folder inside 0500", 0755, 0500},
        {"a folder inside 0", 0755, 0},
        {"both 0300", 0300, 0300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(tmp);
        fs::create_directories(tmp / "a" / "b");
        touch(tmp / "a" / "b" / "deep.png");
        touch(tmp / "temp.png");
        fs::create_symlink(base / "outside" / "keep", tmp / "a" / "b" / "link");
        // As the superuser, gives every entry, links themselves included through lchown, to
        // another owner so that the modes below bind the unprivileged deletion.
        if (::geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(base))
                ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
        }
        ::chmod((tmp / "a" / "b").c_str(), row.inner);
        ::chmod(tmp.c_str(), row.top);
        EXPECT_TRUE(velinto::test::Unprivileged(
            base, [&] { return DeleteTree(tmp.string() + "/") && !fs::exists(fs::symlink_status(tmp)); }));
        EXPECT_TRUE(fs::exists(base / "outside" / "keep" / "precious.php"));
        // The link target keeps its parent's rights, so no chmod made during the deletion reached
        // through the link.
        EXPECT_EQ(fs::status(base / "outside" / "keep").permissions(), fs::status(base / "outside").permissions());
    }
}

}  // namespace
