/*
 * Checks RecoveryStore, which keeps one recovery copy of a document for each running instance in a
 * per-user state directory and hands the copy of an ended instance to exactly one later instance.
 * Each fixture test gets a fresh base directory and a state path three levels below it. Nothing in
 * the fixture creates that path, so the first store constructed there must make it. An ended
 * instance is played by letting a store go out of scope after Write without calling Remove.
 * ClaimOrphan, DropClaimedOrphan and the destructor then decide whether a copy is offered, deleted
 * or offered again, and planted links, pipes and damaged files check what the store throws away.
 */
#include "app/recovery_store.h"
#include "tests/support/fresh_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

using namespace velinto;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

TEST(StateDirectoryPath, FromTheEnvironment) {
    struct Case {
        const char *xdg, *home, *expected;
    } cases[] = {
        {"/x/state", "/home/ana", "/x/state/velinto/"},
        {"/x/state/", "/home/ana", "/x/state/velinto/"},
        {"relative/state", "/home/ana", "/home/ana/.local/state/velinto/"},  // only an absolute path counts
        {"", "/home/ana/", "/home/ana/.local/state/velinto/"},
        {nullptr, "/home/ana", "/home/ana/.local/state/velinto/"},
        {nullptr, "/", "/.local/state/velinto/"},
        {nullptr, nullptr, ""},
        {nullptr, "nowhere", ""},
    };
    // From the table: an absolute first value gets "velinto/" appended after a single slash. An
    // empty, null or relative one falls back to the second value plus ".local/state/velinto/". If
    // that second value is null or relative, the result is empty. The streamed value names the
    // failing case, with "-" for null.
    for (const Case& c : cases) EXPECT_EQ(StateDirectoryPath(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "-");
}

class RecoveryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = velinto::test::FreshDirectory("velinto-state");
        // The trailing slash matches the form StateDirectoryPath returns, and that form is what
        // each store is given.
        state = (base / "deep" / "er" / "velinto").string() + "/";
    }
    void TearDown() override { fs::remove_all(base); }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(state)) names.insert(e.path().filename().string());
        return names;
    }
    // An instance that wrote a copy and then ended without removing it.
    std::string endedWith(const RecoveryCopy& copy) {
        // The store is destroyed on return without Remove, which is what these tests treat as an
        // instance that ended; the returned name lets callers find its file afterwards.
        RecoveryStore ended(state);
        EXPECT_TRUE(ended.Write(copy));
        return ended.copyName();
    }
    fs::path base;
    std::string state;
};

// Every byte a document can hold comes back, with a file name of any bytes.
const RecoveryCopy kAwkward{"/home/ana/pics/line\nbreak é.php",
                            "<?php\r\n\xff\xfe invalid UTF-8, a NUL \0 here\r\nlast"s};

TEST_F(RecoveryStoreTest, AnEndedInstancesCopyComesBackExactlyOnceAndOnlyToOneInstance) {
    const std::string name = endedWith(kAwkward);
    // Masking with perms::all drops the set-id and sticky bits, so the directory must be exactly
    // 0700 and the copy exactly 0600.
    EXPECT_EQ(fs::status(state).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(fs::path(state) / name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    auto first = std::make_unique<RecoveryStore>(state);
    const auto claimed = first->ClaimOrphan();
    ASSERT_TRUE(claimed);
    EXPECT_EQ(*claimed, kAwkward);
    // kAwkward is built with the s suffix, so the NUL and everything after it belong to the text;
    // this check proves the equality above really covered bytes past the NUL.
    EXPECT_NE(claimed->text.find('\0'), std::string::npos);

    // Another instance starting while the first one asks finds nothing to offer.
    RecoveryStore second(state);
    EXPECT_FALSE(second.ClaimOrphan());
    // Until the first one ends without deciding: then the copy is offered again.
    first.reset();
    RecoveryStore third(state);
    ASSERT_TRUE(third.ClaimOrphan());
    third.DropClaimedOrphan();
    EXPECT_FALSE(fs::exists(fs::path(state) / name));
    // After the drop the file is gone for good, so second, which earlier saw it held, still finds
    // nothing.
    EXPECT_FALSE(second.ClaimOrphan());
}

TEST_F(RecoveryStoreTest, RunningInstancesKeepCopiesOfTheirOwnAndNeverSeeEachOthers) {
    RecoveryStore a(state), b(state);
    ASSERT_TRUE(a.usable() && b.usable());
    // Each live instance gets its own copy name. A later Write by a replaces its own copy, and no
    // store, old or new, claims a copy whose instance is still running.
    EXPECT_NE(a.copyName(), b.copyName());
    EXPECT_TRUE(a.Write({"", "text of a"}));
    EXPECT_TRUE(b.Write({"/b.php", "text of b"}));
    EXPECT_TRUE(a.Write({"", "text of a, later"}));
    EXPECT_FALSE(a.ClaimOrphan());
    EXPECT_FALSE(b.ClaimOrphan());
    RecoveryStore c(state);
    EXPECT_FALSE(c.ClaimOrphan());

    b.Remove();  // b's document became clean
    EXPECT_FALSE(fs::exists(fs::path(state) / b.copyName()));
    std::ifstream in(fs::path(state) / a.copyName(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // find rather than equality, because the file holds a header before the text; only a's latest
    // text has to be there.
    EXPECT_NE(bytes.find("text of a, later"), std::string::npos);
}

TEST_F(RecoveryStoreTest, AnInstanceThatEndsWithoutACopyLeavesNothingBehind) {
    {
        RecoveryStore store(state);
        store.Write({"", "x"});
        store.Remove();
    }
    // Not even a lock file may remain once a store has removed its copy and been destroyed.
    EXPECT_TRUE(entries().empty());
}

TEST_F(RecoveryStoreTest, TheNewestEndedCopyIsOfferedAndTheOthersWait) {
    const std::string older = endedWith({"", "older"});
    const std::string newer = endedWith({"", "newer"});
    const auto past = fs::last_write_time(fs::path(state) / newer) - std::chrono::hours(1);
    // Both copies were written moments apart, so moving the older one an hour back keeps the order
    // from depending on the file system's timestamp resolution.
    fs::last_write_time(fs::path(state) / older, past);

    RecoveryStore store(state);
    auto claimed = store.ClaimOrphan();
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->text, "newer");
    store.DropClaimedOrphan();
    // The same store can claim again after dropping, and it then gets the next newest copy.
    claimed = store.ClaimOrphan();
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->text, "older");
}

TEST_F(RecoveryStoreTest, WhatIsNotACopyOfOursIsNeitherFollowedNorReadNorKept) {
    const fs::path dir(state);
    const std::string good = endedWith({"/x.php", "kept"});
    const fs::path outside = base / "outside.copy";
    fs::copy_file(dir / good, outside);
    // A link to a valid copy outside the directory must be deleted rather than followed; its
    // target is checked below to still exist.
    fs::create_symlink(outside, dir / "1-link.copy");
    // Opening a pipe for reading would block with no writer, so the test would hang if the store
    // tried to read it.
    ASSERT_EQ(::mkfifo((dir / "2-fifo.copy").c_str(), 0600), 0);
    std::ofstream(dir / "3-garbage.copy") << "not a copy at all";
    std::ofstream(dir / "4-cut.copy") << "VELINTO RECOVERY 1\n999\nshort";
    {
        std::ofstream big(dir / "5-big.copy", std::ios::binary);
        big << "VELINTO RECOVERY 1\n0\n";
    }
    // One byte over kMaxRecoveryBytes, behind a well-formed header, so only the size makes it
    // unacceptable.
    fs::resize_file(dir / "5-big.copy", kMaxRecoveryBytes + 1);
    std::ofstream(dir / "6-stale.lock") << "";   // an ended instance that left no copy
    std::ofstream(dir / "notes.txt") << "mine";  // not a name of ours
    // The damaged ones are newer, so they are tried first.
    const struct timespec older[2] = {{1, 0}, {1, 0}};
    // A time one second after the epoch makes every planted file newer than the good copy, so each
    // is examined and discarded before the good one is reached.
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / good).c_str(), older, 0), 0);

    RecoveryStore store(state);
    const auto claimed = store.ClaimOrphan();
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->text, "kept");
    for (const char* gone :
         {"1-link.copy", "2-fifo.copy", "3-garbage.copy", "4-cut.copy", "5-big.copy", "6-stale.lock"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / gone))) << gone;
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
}

TEST_F(RecoveryStoreTest, AStateDirectoryThatIsALinkOrMissingMakesTheStoreDoNothing) {
    fs::create_directories(base / "elsewhere");
    fs::create_directories(base / "linked");
    fs::create_directory_symlink(base / "elsewhere", base / "linked" / "velinto");
    for (const std::string& dir : {(base / "linked" / "velinto").string() + "/", std::string()}) {
        RecoveryStore store(dir);
        EXPECT_FALSE(store.usable());
        EXPECT_FALSE(store.Write({"", "x"}));
        EXPECT_FALSE(store.ClaimOrphan());
    }
    // Nothing may have been written through the link into the directory it points to.
    EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
}

TEST_F(RecoveryStoreTest, ACopyOverTheLimitIsNotWrittenAndTheOldOneStays) {
    RecoveryStore store(state);
    ASSERT_TRUE(store.Write({"", "small"}));
    // Even a text of exactly kMaxRecoveryBytes is refused.
    EXPECT_FALSE(store.Write({"", std::string(kMaxRecoveryBytes, 'x')}));
    std::ifstream in(fs::path(state) / store.copyName(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // The failed Write left the earlier copy intact, with its text still at the end of the file.
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "small");
}

}  // namespace
