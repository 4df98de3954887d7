// Looking at processes by the numbers a test was given, never by name: a
// name would also find the programs of tests running beside this one.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/process_stat.h"

namespace velinto::test {

// A run has a PID namespace of its own, where getmypid() and a shell's $$
// give numbers that only mean something inside. /proc is the system's, so
// there a process finds the number that the test knows it by: the PHP
// expression, and the shell statement that sets $p.
inline const std::string kPhpSystemPid = "(int)readlink('/proc/self')";
inline const std::string kShellReadSystemPid = "read p x < /proc/self/stat";

// A file of /proc, read at most `most` bytes of it; empty when its process
// went meanwhile (a stream would throw then).
inline std::string ReadProcFile(const std::filesystem::path& path, size_t most = 65536) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[4096];
    ssize_t got;
    while (text.size() < most && (got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return text;
}

// Alive, that is, neither gone nor a zombie waiting for its parent to reap it.
inline bool ProcessAlive(pid_t pid) {
    ProcessStat stat;
    return pid > 0 && ReadProcessStat(pid, stat) && stat.state != 'Z';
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
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessStat stat;
        if (ReadProcessStat(static_cast<pid_t>(std::stol(name)), stat) && stat.ppid == ::getpid()) ++count;
    }
    return count;
}

// A process below this test: its number, its number in the innermost PID
// namespace it is in, whether it is a zombie, and its command line.
struct Descendant {
    pid_t pid = 0;
    pid_t innerPid = 0;
    bool zombie = false;
    std::string command;
};

inline std::vector<Descendant> Descendants() {
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, Descendant> all;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::istringstream status(ReadProcFile(entry.path() / "status"));
        Descendant process;
        pid_t parent = 0;
        for (std::string line; std::getline(status, line);) {
            std::istringstream fields(line);
            std::string key;
            fields >> key;
            if (key == "State:") {
                std::string state;
                fields >> state;
                process.zombie = state == "Z";
            } else if (key == "Pid:") {
                fields >> process.pid;
            } else if (key == "PPid:") {
                fields >> parent;
            } else if (key == "NSpid:") {
                for (pid_t pid; fields >> pid;) process.innerPid = pid;
            }
        }
        if (process.pid <= 0) continue;
        process.command = ReadProcFile(entry.path() / "cmdline");
        parents[process.pid] = parent;
        all[process.pid] = process;
    }
    std::vector<Descendant> below;
    const pid_t self = ::getpid();
    for (const auto& [pid, process] : all) {
        pid_t up = parents[pid];
        for (int steps = 0; up > 1 && up != self && steps < 64; ++steps) up = parents.count(up) ? parents[up] : 0;
        if (up == self) below.push_back(process);
    }
    return below;
}

// The live server below this test: the process of the server's program that
// is second in its sandbox (its first is the sandbox's own); 0 when none is.
inline pid_t LiveServerProcess() {
    for (const Descendant& process : Descendants())
        if (process.innerPid == 2 && process.command.find("KavoLiveServer::serve") != std::string::npos)
            return process.pid;
    return 0;
}

// The processes alive in the sandboxes below this test but their first
// processes and the live server: a server's runs, and what they left.
inline int SandboxedRunProcesses() {
    int count = 0;
    for (const Descendant& process : Descendants())
        if (!process.zombie && process.innerPid > 2 && process.innerPid != process.pid) ++count;
    return count;
}

}  // namespace velinto::test
