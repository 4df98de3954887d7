// What /proc/<pid>/stat says of one process.
#pragma once
#include <sys/types.h>

namespace velinto {

struct ProcessStat {
    pid_t pid = 0, ppid = 0, pgid = 0;
    char state = 0;                // 'Z' for a zombie
    unsigned long long start = 0;  // clock ticks since boot
};

// Reads the process's line; false when it is gone or the line is not
// understood.
bool ReadProcessStat(pid_t pid, ProcessStat& stat);

}  // namespace velinto
