// Starting a background interpreter: in a process group of its own, with
// signals as a new program has them and no descriptor of ours but the
// standard streams it is given.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace velinto {

// Starts `args` (an absolute program path first) with ChildEnvironment(
// `extraEnvironment`), in a new process group led by it. Its standard input
// and output are `input` and `output` where given (>= 0), /dev/null
// otherwise; its standard error is /dev/null. Returns its process id, or -1
// when it could not start.
pid_t SpawnInOwnGroup(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment,
                      int input = -1, int output = -1);

}  // namespace velinto
