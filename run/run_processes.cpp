#include "run/run_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "app/process_stat.h"

namespace velinto {

namespace {

std::vector<ProcessStat> ListProcesses() {
    std::vector<ProcessStat> table;
    DIR* proc = ::opendir("/proc");
    if (!proc) return table;
    while (const struct dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        ProcessStat process;
        if (pid > 0 && *end == '\0' && ReadProcessStat(static_cast<pid_t>(pid), process)) table.push_back(process);
    }
    ::closedir(proc);
    return table;
}

// Killed children of this process, with their process descriptors, until
// they are reaped (an unreaped child keeps its number).
std::map<pid_t, int>& Dying() {
    static std::map<pid_t, int> dying;
    return dying;
}

void ReapDead() {
    auto& dying = Dying();
    for (auto it = dying.begin(); it != dying.end();) {
        siginfo_t info{};
        const int rc =
            ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(it->second), &info, WEXITED | WNOHANG);
        if (rc == 0 && info.si_pid == 0) {
            ++it;  // still dying
            continue;
        }
        ::close(it->second);
        it = dying.erase(it);
    }
}

// Kills the process if it is still the one that was listed, and remembers it
// to be reaped when it is a child of this process. Returns whether it still
// needs looking after: alive, or dead but not yet a child of this process
// (its parent is dying, then it comes back here).
bool Kill(const ProcessStat& process, pid_t self) {
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, process.pid, 0));
    if (fd < 0) return false;
    ProcessStat now;
    if (!ReadProcessStat(process.pid, now) || now.start != process.start) {
        ::close(fd);  // gone, and its number given to another process
        return false;
    }
    if (now.state != 'Z') ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
    if (now.ppid != self || !Dying().emplace(process.pid, fd).second) ::close(fd);
    return now.state != 'Z' || now.ppid != self;
}

}  // namespace

void BecomeSubreaper() {
    ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

void EndRunProcesses(pid_t leader) {
    const pid_t self = ::getpid();
    const pid_t ownGroup = ::getpgrp();
    ProcessStat leaderEntry;
    if (!ReadProcessStat(leader, leaderEntry)) return;
    ::kill(-leader, SIGKILL);
    // Killing a process hands its children to its parent's subreaper, this
    // process: look again until nothing of the run is left alive.
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<ProcessStat> table = ListProcesses();
        std::multimap<pid_t, const ProcessStat*> children;
        for (const auto& p : table) children.emplace(p.ppid, &p);
        std::vector<const ProcessStat*> doomed;
        for (const auto& p : table) {
            const bool cameBack =
                p.ppid == self && p.pid != leader && p.start >= leaderEntry.start && p.pgid != ownGroup;
            if (p.ppid == leader || cameBack) doomed.push_back(&p);
        }
        for (size_t i = 0; i < doomed.size(); ++i) {
            auto [from, to] = children.equal_range(doomed[i]->pid);
            for (auto it = from; it != to; ++it) doomed.push_back(it->second);
        }
        std::set<pid_t> killed;
        ProcessStat now;
        bool unsettled = ReadProcessStat(leader, now) && now.state != 'Z';  // its children come back once it died
        for (const ProcessStat* p : doomed)
            if (killed.insert(p->pid).second) unsettled = Kill(*p, self) || unsettled;
        ReapDead();
        if (!unsettled) break;
        ::poll(nullptr, 0, 1);  // a killed process dies within moments; the rounds bound the wait
    }
}

}  // namespace velinto
