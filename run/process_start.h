// The one way the program starts another: a clone of this process that
// shares its memory until the exec, the way posix_spawn does it (a fork of a
// large window process costs milliseconds), and sets up in between what
// posix_spawn cannot: the namespaces of the child's own, the maps of its user
// and group there, its death signal, resource limits, and the one descriptor
// beyond the standard streams it keeps.
#pragma once
#include <sys/types.h>

#include <cstdint>

namespace velinto {

// One resource limit the child starts with, soft and hard alike: it can lower
// it further, never raise it.
struct ResourceLimit {
    int resource;  // RLIMIT_...
    uint64_t value;
};

// What the child is and gets. Everything it points to must outlive the start.
struct ProcessStart {
    char* const* args = nullptr;  // argv, an absolute program first; null: only set up and end (a probe)
    char* const* environment = nullptr;
    int streams[3] = {-1, -1, -1};  // the child's standard input, output and error; /dev/null where -1
    bool ownGroup = true;           // leads a process group of its own
    bool ownSession = false;        // leads a session (and group) of its own: no controlling terminal
    int deathSignal = 0;            // sent to it when this process (the thread that starts it) dies; 0 none
    // The parent it must still have: the child ends with 127 when the program
    // died before its death signal was asked for. `parentFd` is a process
    // descriptor of it (OwnProcessFd()), which tells also in a PID namespace
    // where the parent's number reads as 0; -1 without one.
    pid_t parent = 0;
    int parentFd = -1;
    const char* uidMap = nullptr;  // in a user namespace of the child's own:
    const char* gidMap = nullptr;  // the one-line maps of its user and group
    int keptFd = -1;               // a descriptor of ours the child gets as `keptAs`,
    int keptAs = -1;               // open across the exec
    const ResourceLimit* limits = nullptr;
    int limitCount = 0;
    // A seccomp program (struct sock_fprog) the child runs its program under,
    // with no new privileges; where the kernel refuses it, without.
    const void* filter = nullptr;
};

// A process descriptor of this process, or -1 where the kernel has none.
int OwnProcessFd();

// Starts the child with the extra clone flags (CLONE_NEW...) and returns once
// it has run its program: its process id, or -1 with errno set when it could
// not be made or its program could not start (then it is reaped already).
// Every signal handler of ours is the default again in the child, its signal
// mask is empty, and no descriptor of ours but those it is given is open in
// it. A probe (no args) is returned unreaped, its exit code telling whether
// the set-up worked.
pid_t StartProcess(const ProcessStart& start, int cloneFlags = 0);

}  // namespace velinto
