// The compiled runtime that F9's runs share (run/code_cache.h): what its
// folder holds after runs, that every script is compiled afresh, and that
// only the variables a run is given turn it on.
#include "run/code_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "run/supervisor.h"
#include "runtime_fixture.h"
#include "tests/support/eventually.h"

namespace fs = std::filesystem;
using namespace velinto;
using namespace velinto::test;

namespace {

class CodeCacheTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        cache_ = base_ / "code-cache";
        fs::create_directory(cache_);
    }

    // A run of `script` as F9 starts it, with the cache's variables and its folder, or without.
    RunResult RunWith(const std::string& script, const CodeCacheFolder* cache) {
        const RunFiles files = Files();
        const ScriptRun run(files, cache ? cache->Variables() : std::vector<std::string>{});
        run.WriteScript(script, "");
        SupervisorHooks hooks{[] {}, [] { return true; }};
        if (cache) {
            hooks.keptFd = cache->Descriptor();
            hooks.keptAs = kCodeCacheFd;
        }
        EXPECT_EQ(run.Supervise(hooks, [] { return std::string(); }), 0);
        RunResult result;
        RunOutcome outcome = run.Collect();
        if (outcome.kind == RunOutcome::Kind::Picture) result.picture = std::move(outcome.picture);
        result.output = outcome.output.bytes;
        if (outcome.kind != RunOutcome::Kind::Picture) result.log = outcome.message;
        return result;
    }

    // The files the cache holds, by the path of the file each was compiled from.
    std::vector<std::string> Cached() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(cache_))
            if (entry.is_regular_file()) found.push_back(entry.path().string());
        return found;
    }

    fs::path cache_;
};

// PHP caches a file once it is more than 2 seconds old: the build may have
// copied the runtime just now.
bool RuntimeOldEnough() {
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::recursive_directory_iterator(kPhpDir + "inc"))
        if (entry.is_regular_file() && now - entry.last_write_time() < std::chrono::milliseconds(2500)) return false;
    return true;
}

bool AnyEndsWith(const std::vector<std::string>& paths, const std::string& end) {
    for (const std::string& path : paths)
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0) return true;
    return false;
}

}  // namespace

// Two scripts run one right after the other, within the same second: each
// draws and prints its own (the temporary script is compiled every time), and
// the runtime's files are what the folder keeps, nothing of the run's folder.
TEST_F(CodeCacheTest, TheRuntimeIsKeptCompiledAndEveryScriptIsCompiledAfresh) {
    ASSERT_TRUE(Eventually(RuntimeOldEnough, 10000));
    const struct {
        const char* script;
        Rgb colour;
        const char* output;
    } rows[] = {
        {"<?php size(20, 20); background('red'); echo 'first';", {255, 0, 0}, "first"},
        {"<?php size(20, 20); background('blue'); echo 'second';", {0, 0, 255}, "second"},
        {"<?php size(20, 20); background('lime'); echo 'third';", {0, 255, 0}, "third"},
    };
    const CodeCacheFolder cache(cache_.string());
    ASSERT_GE(cache.Descriptor(), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        const RunResult run = RunWith(row.script, &cache);
        ASSERT_TRUE(run.picture) << run.log.value_or("");
        EXPECT_TRUE(Near(run.At(10, 10), row.colour, 0));
        EXPECT_EQ(run.output, row.output);
    }
    const std::vector<std::string> cached = Cached();
    EXPECT_TRUE(AnyEndsWith(cached, "/inc/kavo_prefix.php.bin"));
    EXPECT_TRUE(AnyEndsWith(cached, "/inc/kavo/core.php.bin"));
    for (const std::string& path : cached) EXPECT_EQ(path.find(runDir_.string()), std::string::npos) << path;
}

// The program's own environment cannot turn the cache on for a run that was
// not given it (a probe's, a grading's): such a run compiles as before.
TEST_F(CodeCacheTest, OnlyARunsOwnVariablesTurnItOn) {
    ASSERT_TRUE(Eventually(RuntimeOldEnough, 10000));
    const std::vector<std::string> variables = {"VELINTO_CODE_CACHE_ON=1", "VELINTO_CODE_CACHE=" + cache_.string()};
    for (const std::string& variable : variables) ::putenv(const_cast<char*>(variable.c_str()));
    const RunResult run = RunWith("<?php size(20, 20); background('red');", nullptr);
    const std::vector<char*> environment = ChildEnvironment();
    for (const std::string& variable : variables) ::unsetenv(variable.substr(0, variable.find('=')).c_str());
    ASSERT_TRUE(run.picture) << run.log.value_or("");
    EXPECT_TRUE(Cached().empty());
    for (const char* const* e = environment.data(); *e != nullptr; ++e) EXPECT_FALSE(IsCodeCacheVariable(*e)) << *e;

    const std::vector<char*> given = ChildEnvironment(variables);
    size_t found = 0;
    for (const char* const* e = given.data(); *e != nullptr; ++e) found += IsCodeCacheVariable(*e);
    EXPECT_EQ(found, variables.size());
    EXPECT_TRUE(CodeCacheFolder("").Variables().empty());  // no folder, no cache
    fs::create_directory_symlink(cache_, base_ / "link");
    EXPECT_TRUE(CodeCacheFolder((base_ / "link").string()).Variables().empty());  // nor through a link
}

// The script moves the folder of its run (here also the cache's) away and
// puts a link to another folder in its place: the runtime compiled after
// that still goes into the cache's own folder, nothing where the link leads.
TEST_F(CodeCacheTest, AFolderMovedDuringTheRunLeadsNothingElsewhere) {
    ASSERT_TRUE(Eventually(RuntimeOldEnough, 10000));
    const fs::path victim = base_ / "victim";
    fs::create_directory(victim);
    UseRunDir(base_ / "run");
    cache_ = runDir_ / "code-cache";
    fs::create_directory(cache_);
    const CodeCacheFolder cache(cache_.string());
    const std::string run = runDir_.string();
    const std::string script = "<?php rename('" + run + "', '" + run + "-old'); symlink('" + victim.string() + "', '" +
                               run + "');\nsize(20, 20);";
    const RunResult result = RunWith(script, &cache);
    EXPECT_TRUE(fs::is_empty(victim));
    cache_ = base_ / "run-old" / "code-cache";
    EXPECT_TRUE(AnyEndsWith(Cached(), "/inc/kavo_suffix.php.bin"));  // compiled after the move
}

// What a run planted in the folder (a link, at any depth, that the next run's
// PHP would follow to write its compiled files there) empties the folder
// before the next run; the compiled files of the runtime alone stay.
TEST_F(CodeCacheTest, APlantedLinkEmptiesTheFolderBeforeTheNextRun) {
    const fs::path victim = base_ / "victim";
    fs::create_directory(victim);
    WriteFile(victim / "precious.php", "<?php // mine");
    fs::create_directories(cache_ / "build" / "inc");
    WriteFile(cache_ / "build" / "inc" / "core.php.bin", "compiled");
    {
        const CodeCacheFolder cache(cache_.string());
        EXPECT_GE(cache.Descriptor(), 0);
        EXPECT_EQ(ReadFile(cache_ / "build" / "inc" / "core.php.bin"), "compiled");  // nothing to fear: kept
    }
    for (const fs::path& link : {cache_ / "build", cache_ / "build" / "inc" / "kavo"}) {
        SCOPED_TRACE(link.string());
        fs::remove_all(link);
        fs::create_directories(link.parent_path());
        fs::create_directory_symlink(victim, link);
        const CodeCacheFolder cache(cache_.string());
        EXPECT_GE(cache.Descriptor(), 0);
        EXPECT_EQ(cache.Variables().size(), 2u);
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(cache_)));
        EXPECT_TRUE(fs::is_empty(cache_));
        EXPECT_EQ(ReadFile(victim / "precious.php"), "<?php // mine");
    }
}
