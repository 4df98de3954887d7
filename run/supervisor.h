#pragma once
#include <functional>
#include <string>
#include <vector>

namespace velinto {

// How the supervisor talks to its caller while the child runs.
struct SupervisorHooks {
    std::function<void()> pumpMessages;  // dispatches the window's waiting events
    std::function<bool()> running;       // false once the run was stopped
    std::function<void(int)> started = {};  // the child's process id, once it runs
};

// The environment of a run's interpreter: this process's, with the
// interpreter's scan for extra ini files turned off, so that it starts with
// only the extensions its own ini file names.
std::vector<char*> ChildEnvironment();

// Starts argv[0] with the arguments (no shell) in its own process group, with
// its standard streams on /dev/null, killed when this process dies. Polls it:
// test the child, pump messages, test `running`, wait at most 50 ms (woken
// early by the child's end). Returns the child's exit code when it ended by
// itself, -1 when it was stopped (its whole process group is killed and the
// child reaped) and -1 at once when it cannot be started. This process becomes
// the subreaper of its runs, and whatever the run left behind, also outside
// its process group, is killed when the child ends or is stopped.
int SuperviseChild(const std::vector<std::string>& argv, const SupervisorHooks& hooks);

}  // namespace velinto
