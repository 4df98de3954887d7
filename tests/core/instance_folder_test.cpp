/*
 * Tests InstanceFolder, which gives each running instance its own folder directly inside a shared
 * tmp/ folder, with a trailing slash, and removes tmp/ once the last instance is out. The fixture
 * supplies a fresh base folder and Tmp() with the trailing slash InstanceFolder takes. The tests
 * call Prepare before Path or Subfolder and end with Remove. They fork a child that exits without
 * Remove, lock folders with chmod 0, swap a folder for a link to a victim, and run one case as an
 * ordinary user, then check what survives.
 */
#include "app/instance_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/file_io.h"
#include "tests/core/unprivileged.h"
#include "tests/support/fresh_directory.h"

using namespace velinto;
namespace fs = std::filesystem;

namespace {

class InstanceFolderTest : public ::testing::Test {
protected:
    void SetUp() override { base = test::FreshDirectory("velinto-instances"); }
    void TearDown() override { fs::remove_all(base); }
    // "<base>/tmp/", with the trailing slash that InstanceFolder takes.
    std::string Tmp() const { return (base / "tmp").string() + "/"; }
    // The names directly inside tmp/; iterating throws if tmp/ is missing, so only call it while
    // an instance holds it.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(base / "tmp")) names.insert(e.path().filename().string());
        return names;
    }
    fs::path base;
};

TEST_F(InstanceFolderTest, TwoInstancesHaveFoldersOfTheirOwnAndTheLastOutRemovesTmp) {
    InstanceFolder first(Tmp()), second(Tmp());
    first.Prepare();
    second.Prepare();
    ASSERT_NE(first.Path(), second.Path());
    for (const InstanceFolder* f : {&first, &second}) {
        // Path ends with "/", so its first parent_path is the instance's folder itself and the
        // second is tmp.
        EXPECT_EQ(fs::path(f->Path()).parent_path().parent_path(), base / "tmp");
        EXPECT_TRUE(fs::is_directory(f->Path()));
    }
    std::ofstream(second.Path() + "temp.png") << "second's picture";
    first.Remove();
    EXPECT_FALSE(fs::exists(first.Path()));
    EXPECT_TRUE(fs::exists(second.Path() + "temp.png"));
    // A stray file in tmp/, belonging to no instance, must not keep the last instance from
    // removing tmp/.
    std::ofstream(base / "tmp" / "left by an older version") << "x";
    second.Remove();
    EXPECT_FALSE(fs::exists(base / "tmp"));
}

// A killed instance leaves its folder: the next instance that prepares or
// ends removes it. An entry that is no instance's folder waits for the last one out.
TEST_F(InstanceFolderTest, FoldersOfEndedInstancesGoOthersStay) {
    // The child prepares a folder and leaves through _exit, which skips destructors, so Remove
    // never runs and the folder stays.
    const pid_t gone = ::fork();
    if (gone == 0) {
        InstanceFolder killed(Tmp());
        killed.Prepare();
        std::ofstream(killed.Path() + "temp.png") << "x";
        ::_exit(0);  // without Remove, as kill -9 would
    }
    ::waitpid(gone, nullptr, 0);
    fs::create_directory(base / "tmp" / "notes");
    // The dead child's folder and "notes", before any new instance prepares.
    ASSERT_EQ(Entries().size(), 2u);
    InstanceFolder now(Tmp());
    now.Prepare();
    // After Prepare the dead instance's folder is gone, while "notes" stays beside the new
    // instance's own folder.
    EXPECT_EQ(Entries(), (std::set<std::string>{"notes", fs::path(now.Path()).parent_path().filename().string()}));
    now.Remove();
    EXPECT_FALSE(fs::exists(base / "tmp"));
}

TEST_F(InstanceFolderTest, FoldersAScriptLockedOrReplacedAreRepairedOrMadeAnew) {
    InstanceFolder folder(Tmp());
    folder.Prepare();
    // The instance's folder without its trailing slash; it is locked before tmp/, since once tmp/
    // is mode 0 an ordinary user could not reach inside it.
    const std::string own = fs::path(folder.Path()).parent_path().string();
    ::chmod(own.c_str(), 0);
    ::chmod(Tmp().c_str(), 0);
    // The second Prepare must give the owner read, write and search rights back on both folders,
    // as the two checks after it show.
    folder.Prepare();
    EXPECT_EQ(fs::status(Tmp()).permissions() & fs::perms::owner_all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(own).permissions() & fs::perms::owner_all, fs::perms::owner_all);

    const fs::path victim = base / "victim";
    fs::create_directory(victim);
    std::ofstream(victim / "precious.php") << "<?php";
    fs::remove_all(own);
    // The instance's folder is replaced by a link to the victim; Prepare must put a real folder
    // there, and neither Prepare nor Remove may touch the victim's file.
    fs::create_directory_symlink(victim, own);
    folder.Prepare();
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(own)));
    EXPECT_TRUE(fs::exists(victim / "precious.php"));
    folder.Remove();
    EXPECT_TRUE(fs::exists(victim / "precious.php"));
}

// The owner's rights taken from tmp/ would lock an ordinary user out of it
// for good (the superuser passes anyway).
TEST_F(InstanceFolderTest, AnOrdinaryUserGetsALockedTmpBack) {
    fs::create_directory(base / "tmp");
    ::chmod(base.c_str(), 0755);
    // Unprivileged runs the lambda and its boolean comes back as ok; everything that must hold is
    // folded into that one value.
    const bool ok = test::Unprivileged(base, [&] {
        ::chmod(Tmp().c_str(), 0);
        InstanceFolder folder(Tmp());
        folder.Prepare();
        const bool made = fs::is_directory(folder.Path());
        folder.Remove();
        // The folder must be made despite tmp/ being mode 0, and tmp/ must be gone after Remove.
        return made && !fs::exists(base / "tmp");
    });
    EXPECT_TRUE(ok);
}

TEST_F(InstanceFolderTest, ATmpThatIsNotOursIsNeitherUsedNorRemoved) {
    const fs::path victim = base / "victim";
    fs::create_directory(victim);
    fs::create_directory_symlink(victim, base / "tmp");
    InstanceFolder folder(Tmp());
    try {
        folder.Prepare();
        ADD_FAILURE() << "a link was used";
    } catch (const EFileError& e) {
        // Prepare must throw, naming tmp/ with the ELOOP text, instead of working through the
        // link.
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + Tmp() + "\". Too many levels of symbolic links");
    }
    // Remove after a failed Prepare must leave the link in place and the victim empty.
    folder.Remove();
    EXPECT_TRUE(fs::is_symlink(base / "tmp"));
    EXPECT_TRUE(fs::is_empty(victim));
}

TEST_F(InstanceFolderTest, ASubfolderIsMadeInsideTheInstancesFolder) {
    InstanceFolder folder(Tmp());
    // Before Prepare there is no folder to put it in, and an empty string is returned.
    EXPECT_EQ(folder.Subfolder("live"), "");  // not prepared yet
    folder.Prepare();
    const std::string live = folder.Subfolder("live");
    EXPECT_EQ(live, folder.Path() + "live/");
    EXPECT_TRUE(fs::is_directory(live));
    // A second call for the same name returns the same path.
    EXPECT_EQ(folder.Subfolder("live"), live);
    folder.Remove();
    EXPECT_FALSE(fs::exists(base / "tmp"));
}

}  // namespace
