#pragma once
#include <functional>
#include <string>
#include <vector>

namespace velinto {

// How the supervisor talks to its caller while the child runs.
struct SupervisorHooks {
    std::function<void()> pumpMessages;     // dispatches the window's waiting events
    std::function<bool()> running;          // false once the run was stopped
    std::function<void(int)> started = {};  // the child's process id, once it runs
    int keptFd = -1;                        // a descriptor of ours the child gets as `keptAs`,
    int keptAs = -1;                        // open across the exec
};

// The environment of a run's interpreter: this process's with `extra`
// ("NAME=value" entries, which must outlive the result) in place of its
// variables of those names, and with the interpreter's scan for extra ini
// files turned off, so that it starts with only the extensions its own ini
// file names. This process's own variables of the compiled runtime's cache
// (run/code_cache.h) are left out: only `extra` can turn it on.
std::vector<char*> ChildEnvironment(const std::vector<std::string>& extra = {});

// Starts argv[0] with the arguments (no shell) in its own process group, with
// its standard streams on /dev/null, killed when this process dies. Polls it:
// test the child, pump messages, test `running`, wait at most 50 ms (woken
// early by the child's end). Returns the child's exit code when it ended by
// itself, -1 when it was stopped (its whole process group is killed and the
// child reaped) and -1 at once when it cannot be started. This process becomes
// the subreaper of its runs, and whatever the run left behind, also outside
// its process group, is killed when the child ends or is stopped. Where the
// kernel allows it, the child has a PID namespace of its own (in a user
// namespace of its own for an ordinary user, mapped to the same user and
// group): when the child ends, also because this process was killed, the
// kernel ends every process inside. The child then sees itself as process 1.
// It runs with no new privileges under DeathSignalProgram() (see
// run/seccomp_filter.h), where the kernel allows it: its death signal, which
// the namespace hangs on, stays.
// `environment` ("NAME=value" entries) is added to the child's environment,
// The child's environment is ChildEnvironment(environment).
int SuperviseChild(const std::vector<std::string>& argv, const SupervisorHooks& hooks,
                   const std::vector<std::string>& environment = {});

}  // namespace velinto
