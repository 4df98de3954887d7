// Looking at processes by the numbers a test was given, never by name: a
// name would also find the programs of tests running beside this one.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace velinto::test {

// A run has a PID namespace of its own, where getmypid() and a shell's $$
// give numbers that only mean something inside. /proc is the system's, so
// there a process finds the number that the test knows it by: the PHP
// expression, and the shell statement that sets $p.
inline const std::string kPhpSystemPid = "(int)readlink('/proc/self')";
inline const std::string kShellReadSystemPid = "read p x < /proc/self/stat";

// Alive, that is, neither gone nor a zombie waiting for its parent to reap it.
inline bool ProcessAlive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    return pid > 0 && stat >> pidText >> name >> state && state != "Z";
}

// Whether the process has ended within `patience`; a killed process takes a
// moment to go.
inline bool ProcessEnds(pid_t pid, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (ProcessAlive(pid)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Processes whose parent is this test, zombies included: a run must leave none behind.
inline int ChildProcesses() {
    int count = 0;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state, ppid;
        if (stat >> pid >> name >> state >> ppid && ppid == self) ++count;
    }
    return count;
}

}  // namespace velinto::test
