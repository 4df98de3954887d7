#include "run/sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/sandboxed_wait.h"
#include "tests/core/unprivileged.h"
#include "tests/support/fresh_directory.h"

using namespace velinto;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A sandbox starts as the program starts it (its filter and limits given).
int RunSandboxed(const std::string& shellCommand, const std::string& writableDir) {
    return test::WaitForSandboxed(
        StartSandboxed(SandboxedArguments({"/bin/sh", "-c", shellCommand}, {writableDir, {}, {}})));
}

TEST(Sandbox, TheInterpretersArgumentsComeLastAndUnchanged) {
    const std::vector<std::string> interpreter{"/my dir/php/php", "-c", "/my dir/php/", "-r", "echo '--';"};
    const auto args = SandboxedArguments(interpreter, {"/w/", {}, {}});
    ASSERT_GT(args.size(), interpreter.size() + 1);
    EXPECT_EQ(args[args.size() - interpreter.size() - 1], "--");
    EXPECT_TRUE(std::equal(interpreter.begin(), interpreter.end(), args.end() - interpreter.size()));
}

// Only the one folder can be written, there is no network but the loopback,
// and the run has a PID namespace of its own.
TEST(Sandbox, ReadOnlyRunsWriteOnlyTheirFolderAndHaveNoNetwork) {
    if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    const fs::path dir = test::FreshDirectory("velinto-sandbox");
    const fs::path writable = dir / "writable", outside = dir / "outside";
    fs::create_directory(writable);
    fs::create_directory(outside);
    const std::string script = "echo $$ > '" + writable.string() + "/pid'; echo no > '" + outside.string() +
                               "/file'; grep -c : /proc/net/dev > '" + writable.string() + "/interfaces'; exit 0";
    EXPECT_EQ(RunSandboxed(script, writable), 0);
    EXPECT_FALSE(fs::exists(outside / "file"));
    EXPECT_EQ(ReadAll(writable / "interfaces"), "1\n");  // lo alone
    EXPECT_LE(std::stoi(ReadAll(writable / "pid")), 2);  // a fresh PID namespace
    fs::remove_all(dir);
}

// CI runs as the superuser; the sandbox must work for an ordinary user too.
TEST(Sandbox, AnOrdinaryUserCanWriteItsFolder) {
    if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    const fs::path dir = test::FreshDirectory("velinto-sandbox");
    ::chmod(dir.c_str(), 0755);
    const bool ok = test::Unprivileged(dir, [&] {
        return RunSandboxed("echo yes > '" + (dir / "mine").string() + "'", dir) == 0 &&
               ReadAll(dir / "mine") == "yes\n";
    });
    EXPECT_TRUE(ok);
    fs::remove_all(dir);
}

}  // namespace
