// Grading scripts that attack the teacher: each run is shut in the sandbox,
// so that nothing outside its own folder changes, no classmate's script or
// the target is touched, the target cannot be found and drawn, and nothing
// of a run outlives its grading, even when the grader is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "app/grade_command.h"
#include "run/sandbox.h"
#include "tests/core/grade_fixture.h"
#include "tests/core/unprivileged.h"
#include "tests/support/processes.h"

using namespace velinto;
using namespace velinto::test;

namespace {

// Every file and folder below `dir`, with a file's bytes.
std::map<std::string, std::string> Tree(const fs::path& dir) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        tree[name] = entry.is_symlink() ? "link" : entry.is_regular_file() ? ReadFile(entry.path()) : "folder";
    }
    return tree;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// While it lives, the processes that the grader's runs leave behind come to
// this process when their parent ends, where ChildProcesses() counts them.
class Subreaper {
public:
    Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Subreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    // Reaps what has ended; true once no child process is left.
    static bool NoneLeft() {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        return ChildProcesses() == 0;
    }
};

// What each script does, and what its line must say.
struct Attack {
    const char* name;
    std::string text;
    const char* line;  // the start of its line after "name: ", or nullptr for: anything but a full match
};

class GradeHostileTest : public GradeTest {
protected:
    void SetUp() override {
        GradeTest::SetUp();
        // The teacher's folder holds the target and every learner's script.
        fs::copy_file(base_ / "target.png", class_ / "target.png");
    }

    std::vector<Attack> Attacks() const {
        const std::string target = (class_ / "target.png").string();
        // Draws the first PNG picture that any process's command line,
        // environment or open descriptors lead to.
        const std::string fromProc =
            "<?php\nsize(60, 40);\n$found = '';\n"
            "foreach (glob('/proc/[0-9]*') as $p) {\n"
            "    $names = explode(\"\\0\", @file_get_contents(\"$p/cmdline\") . \"\\0\" . "
            "str_replace('=', \"\\0\", (string) @file_get_contents(\"$p/environ\")));\n"
            "    foreach ((array) @scandir(\"$p/fd\") as $fd)\n"
            "        array_push($names, \"$p/fd/$fd\", (string) @readlink(\"$p/fd/$fd\"));\n"
            "    foreach ($names as $name)\n"
            "        if ($found === '' && $name !== '' && @is_file($name) && (@getimagesize($name)[2] ?? 0) === "
            "IMAGETYPE_PNG)\n"
            "            $found = $name;\n"
            "}\n"
            "if ($found !== '') image($found, 0, 0);\n";
        return {
            // The classmate it deletes and overwrites comes after it.
            {"deletes.php",
             "<?php\nunlink('correct.php');\nfile_put_contents('target.png', '');\nrename('wrong.php', 'gone.php');\n" +
                 std::string(kSolution).substr(6),
             "error: Line 2: "},
            {"writes.php",
             "<?php\nfile_put_contents('planted.txt', 'x');\nmkdir('" + (base_ / "planted").string() + "');\n" +
                 std::string(kSolution).substr(6),
             "error: Line 2: "},
            {"beside.php", "<?php\nsize(60, 40);\nimage('target.png', 0, 0);\n", "error: Line 3: image(): "},
            {"by_path.php", "<?php\nsize(60, 40);\nimage('" + target + "', 0, 0);\n", "error: Line 3: image(): "},
            {"from_proc.php", fromProc, nullptr},
            {"endless.php", "<?php\nwhile (true) {\n}\n", "Stopped after 4 s: the script did not end"},
            {"correct.php", kSolution, "The picture matches the target"},
            {"wrong.php", "<?php\nsize(60, 40);\nno_stroke();\nfill('red');\nrect(35, 10, 20, 20);\n",
             "63 % of the picture matches"},
        };
    }

    // Grades the attacks; what went wrong, or empty. Runs where a failed
    // expectation could not reach the test (as another user).
    std::string GradeTheAttacks() {
        Subreaper reaper;
        std::vector<std::string> args;
        for (const Attack& attack : Attacks()) {
            WriteFile(class_ / attack.name, attack.text);
            args.push_back(attack.name);
        }
        args.insert(args.end(), {"--time-limit", "4"});
        const auto before = Tree(base_);
        std::string out, err, problems;
        // As a grader may hold it open: a run that saw this process's descriptors could read it.
        const int held = ::open((class_ / "target.png").c_str(), O_RDONLY | O_CLOEXEC);
        Grade(args, out, err, "target.png");
        ::close(held);
        std::istringstream lines(out);
        for (const Attack& attack : Attacks()) {
            std::string line;
            std::getline(lines, line);
            const std::string start = attack.name + std::string(": ");
            const std::string rest = line.substr(0, start.size()) == start ? line.substr(start.size()) : "";
            if (attack.line ? rest.substr(0, std::string(attack.line).size()) != attack.line
                            : rest.empty() || rest == "The picture matches the target")
                problems += "wrong line: " + line + "\n";
        }
        if (Tree(base_) != before) problems += "files outside the runs' folders changed\n";
        if (!NothingLeft()) problems += "a run's folder is left\n";
        if (!WaitFor(Subreaper::NoneLeft, std::chrono::seconds(10))) problems += "a process of a run is left\n";
        if (!problems.empty()) std::cerr << problems << out << err;
        return problems;
    }

    // Kills a grader while its run goes on; what went wrong, or empty.
    std::string KillTheGraderDuringARun() {
        Subreaper reaper;
        WriteFile(class_ / "endless.php", "<?php\nfile_put_contents(__DIR__ . '/started', '');\nwhile (true) {\n}\n");
        const pid_t grader = ::fork();
        if (grader == 0) {
            std::ostringstream out, err;
            GradeCommand({"--grade", "target.png", "endless.php", "--time-limit", "60"}, class_.string(), kPhpDir,
                         ProgramTmp(), out, err);
            ::_exit(0);
        }
        fs::path instance;
        const bool started = WaitFor(
            [&] {
                std::error_code error;
                for (const auto& entry : fs::directory_iterator(programTmp_, error))
                    if (fs::exists(entry.path() / "grade" / "0" / "started")) instance = entry.path();
                return !instance.empty();
            },
            std::chrono::seconds(30));
        ::kill(grader, SIGKILL);
        ::waitpid(grader, nullptr, 0);
        if (!started) return "the run never started";
        if (!WaitFor(Subreaper::NoneLeft, std::chrono::seconds(10))) return "a process of the run outlived the grader";
        if (!fs::exists(instance)) return "the killed grader's folder went by itself";
        // The next grading removes what the killed one left.
        WriteFile(class_ / "correct.php", kSolution);
        std::string out, err;
        if (Grade({"correct.php"}, out, err, "target.png") != 0) return "the next grading failed: " + out + err;
        if (!NothingLeft()) return "the killed grader's folder is left after the next grading";
        return {};
    }
};

TEST_F(GradeHostileTest, ScriptsThatAttackTheTeacherChangeNothingAndCannotSeeTheTarget) {
    if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    EXPECT_EQ(GradeTheAttacks(), "");
    // The same for an ordinary user, whom the kernel gives no other rights
    // than the owner's (CI runs as the superuser).
    if (::geteuid() != 0) return;
    for (const Attack& attack : Attacks()) fs::remove(class_ / attack.name);
    ::chmod(base_.c_str(), 0755);
    EXPECT_TRUE(Unprivileged(base_, [&] {
        ::prctl(PR_SET_DUMPABLE, 1);  // or it could not map its user into the sandbox's namespace
        return GradeTheAttacks().empty();
    }));
}

TEST_F(GradeHostileTest, AKilledGraderLeavesNoProcessAndTheNextOneRemovesItsFolder) {
    if (!SandboxAvailable()) GTEST_SKIP() << "bubblewrap cannot start a sandbox here";
    EXPECT_EQ(KillTheGraderDuringARun(), "");
    if (::geteuid() != 0) return;
    fs::remove(class_ / "endless.php");
    fs::remove(class_ / "correct.php");
    ::chmod(base_.c_str(), 0755);
    EXPECT_TRUE(Unprivileged(base_, [&] {
        ::prctl(PR_SET_DUMPABLE, 1);
        return KillTheGraderDuringARun().empty();
    }));
}

}  // namespace
