#pragma once
#include <sys/types.h>

namespace velinto {

// Makes this process the subreaper of its descendants: a process whose parent
// ends comes back to this process instead of to init, so nothing that a run
// starts can slip away by leaving its process group (setsid, a double fork).
void BecomeSubreaper();

// Ends everything that the run led by `leader` left running: the leader's
// process group, every descendant of the leader, and the run's processes that
// came back to this process (its children that started since the leader, in
// a process group other than this process's own), with everything below them.
// The leader itself is left to its caller to reap. The killed processes that
// are this process's children are reaped once they have died; it waits about
// a tenth of a second at most for them, and those still dying then are reaped
// by a later call. It never reaps any other child of this process.
void EndRunProcesses(pid_t leader);

}  // namespace velinto
