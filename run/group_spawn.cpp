/*
 * Turns the argument and environment strings into null-terminated pointer arrays and hands them,
 * with the given streams and extras, to StartProcess, returning what it returns.
 */
#include "run/group_spawn.h"

#include "run/supervisor.h"

namespace velinto {

pid_t SpawnInOwnGroup(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment, int input,
                      int output, const GroupStartExtras& extras) {
    // No program to start: -1, the same as a failed start.
    if (args.empty()) return -1;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The pointers point into `args`, so `args` must outlive the StartProcess call.
    argv.push_back(nullptr);
    const std::vector<char*> environment = ChildEnvironment(extraEnvironment);
    ProcessStart start;
    start.args = argv.data();
    start.environment = environment.data();
    start.streams[0] = input;
    start.streams[1] = output;
    start.deathSignal = extras.deathSignal;
    start.ownSession = extras.ownSession;
    start.keptFd = extras.keptFd;
    start.keptAs = extras.keptAs;
    // Points into `extras.limits`, which stays alive for the call.
    start.limits = extras.limits.data();
    start.limitCount = static_cast<int>(extras.limits.size());
    return StartProcess(start);
}

}  // namespace velinto
