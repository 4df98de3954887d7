/*
 * Checks how the program reads its arguments. CommandLineFile takes the first argument that is not
 * an option and resolves it against a given directory into a normalised path.
 * CommandLineInformation returns the help or version text when either option is present, and
 * nothing otherwise. The last test starts the built binary through RunWithoutDisplay, which forks
 * with the display variables stripped from the environment and collects stdout and stderr over
 * pipes until both close or a minute passes. It then compares what was printed with
 * CommandLineInformation's text.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "app/version.h"

// The process environment, copied entry by entry in RunWithoutDisplay to build the child's own.
extern char** environ;

using namespace velinto;

namespace {

// A relative name is joined to "/pics/ana" with "." and ".." collapsed, and only the first file
// counts. "--" makes the next argument a file even when it starts with "-", and no file or an
// empty one gives "".
TEST(CommandLineFile, TheFirstNonOptionAsAFullPath) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{}, ""},
        {{"pic.php"}, "/pics/ana/pic.php"},
        {{"./sub/../pic.php"}, "/pics/ana/pic.php"},
        {{"/abs/my pic.php", "second.php"}, "/abs/my pic.php"},
        {{"--some-option", "pic.php"}, "/pics/ana/pic.php"},
        {{"--", "-dash.php"}, "/pics/ana/-dash.php"},
        {{"-x", ""}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandLineFile(c.args, "/pics/ana"), c.expected) << c.expected;
}

// Help or version is found at any position, even after an option's value, but an argument after
// "--" is a file name and asks for nothing.
TEST(CommandLineInformation, HelpAndVersionAmongTheOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* starts;  // nullptr: no information asked
    } cases[] = {
        {{}, nullptr},
        {{"pic.php"}, nullptr},
        {{"--help"}, "usage: velinto [FILE.php]\n"},
        {{"-h", "pic.php"}, "usage: velinto [FILE.php]\n"},
        {{"pic.php", "--version"}, "Velinto "},
        {{"--grade", "t.png", "--help"}, "usage: velinto [FILE.php]\n"},
        {{"--", "--help"}, nullptr},  // a file of that name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        const std::optional<std::string> text = CommandLineInformation(c.args);
        EXPECT_EQ(text.has_value(), c.starts != nullptr);
        // The prefix is checked only when both sides have text, since a mismatch in presence is
        // already reported by the line above.
        if (text && c.starts) {
            EXPECT_TRUE(text->starts_with(c.starts)) << *text;
        }
    }
    // The usage text must mention each of these five options.
    const std::string usage = CommandLineInformation({"--help"}).value();
    for (const char* option : {"--grade", "--csv", "--time-limit", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The version answer is exactly "Velinto ", the version constant and a newline.
    EXPECT_EQ(CommandLineInformation({"--version"}), std::string("Velinto ") + kVersion + "\n");
}

// The built program, started without any display: what it printed on each
// stream and its exit status (-1 when it did not end within a minute).
struct Ended {
    std::string out, err;
    int status = -1;
};

Ended RunWithoutDisplay(const std::vector<std::string>& args) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Entries that name a display or a Qt platform are dropped, so the child starts with none
        // to use.
        const bool display = entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") ||
                             entry.starts_with("QT_QPA_PLATFORM=");
        if (!display) environment.push_back(entry);
    }
    std::vector<std::string> argv = {std::string(VELINTO_DIST_DIR) + "/velinto"};
    argv.insert(argv.end(), args.begin(), args.end());
    // Builds the null-terminated char* array execve wants; the pointers go into the strings
    // themselves, so argv and environment must stay alive and unchanged until execve.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> p;
        for (std::string& s : strings) p.push_back(s.data());
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argp = pointers(argv), envp = pointers(environment);
    int out[2], err[2];
    // If a pipe cannot be made, the result keeps status -1, the same as a run that did not end.
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    // In the child, stdout and stderr become the pipes' write ends; exit status 127 reports that
    // execve itself failed.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Ended ended;
    // The parent closed its write ends, so each read end reaches end-of-file once the child and
    // anything holding its copies let go.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&ended.out, &ended.err};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        // The 100 ms timeout brings the loop back to the deadline check even when the child prints
        // nothing; a zero or failed poll just loops again.
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is taken too so the final read can see end-of-file; a stream set to -1 is
            // finished and poll ignores it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            // A read of 0 (end-of-file) or -1 closes that stream and counts it down.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, size_t(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    // Only a run that outlived the minute is killed, so the waitpid below cannot block forever.
    if (open > 0) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The status is kept only when both streams ended, so a timed-out run stays at -1.
    if (open == 0) ended.status = status;
    return ended;
}

TEST(CommandLineInformation, TheProgramAnswersWithoutADisplay) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const Ended ended = RunWithoutDisplay({option});
        // The raw wait status and stderr are printed when the run did not exit with 0.
        EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.status << ended.err;
        EXPECT_EQ(ended.out, CommandLineInformation({option}).value());
        EXPECT_EQ(ended.err, "");
    }
}

}  // namespace
