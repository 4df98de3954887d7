// Starting a background interpreter: in a process group of its own, with
// signals as a new program has them and no descriptor of ours but the
// standard streams it is given.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "run/process_start.h"

namespace velinto {

// What a background child gets besides its arguments and streams.
struct GroupStartExtras {
    int keptFd = -1;  // a descriptor of ours it gets as `keptAs`, open across the exec
    int keptAs = -1;
    std::vector<ResourceLimit> limits = {};
    int deathSignal = 0;      // sent to it when the thread that started it ends; 0 none
    bool ownSession = false;  // its group is a session of its own, without a controlling terminal
};

// Starts `args` (an absolute program path first) with ChildEnvironment(
// `extraEnvironment`), in a new process group led by it. Its standard input
// and output are `input` and `output` where given (>= 0), /dev/null
// otherwise; its standard error is /dev/null. Returns its process id, or -1
// when it could not start.
pid_t SpawnInOwnGroup(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                      int input = -1, int output = -1, const GroupStartExtras& extras = {});

}  // namespace velinto
